// Haptics: the stand-in for the phone's haptics library.  Plays preset patterns and a
// constant vibration as rumble on a connected game controller (SDL); with no controller,
// or before the device is opened, a call is only a debug log line.  Every call is kept in
// a short history so tests and the debug window can see what was asked.
#pragma once

#include <string>
#include <vector>

namespace sdk {

// The haptics library's preset numbering.
enum class HapticPreset {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
};

const char* HapticPresetName(HapticPreset p);

struct HapticCall {
    int preset = -1;  // -1: constant vibration
    float amplitude = 0, frequency = 0, duration = 0;
};

namespace Haptics {
// Opens the controller subsystem; without it calls only log.  Returns whether a controller is there.
bool OpenDevice();
void CloseDevice();
void PlayPreset(HapticPreset preset);
// amplitude 0..1, frequency 0..1 (low to high motor), duration in seconds.
void PlayConstant(float amplitude, float frequency, float duration);
const std::vector<HapticCall>& History();
void ClearHistory();
}  // namespace Haptics

}  // namespace sdk
