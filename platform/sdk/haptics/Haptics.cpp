/*
 * Records every haptic request and, when a controller is open, plays it as rumble on its two
 * motors. OpenDevice and CloseDevice manage the SDL subsystem and the controller, which share one
 * state object with the history. PlayPreset and PlayConstant record first, then either note the
 * absent device or pass strengths and a time to Rumble. Nothing is locked, so calls are expected
 * from one thread.
 */
#include "platform/sdk/haptics/Haptics.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/engine/Log.h"

namespace sdk {
namespace {

// `open` means that the SDL subsystem has been started and CloseDevice must stop it. It can be
// true while `controller` is null, when no controller was found.
struct HapticsState {
    bool open = false;
    SDL_GameController* controller = nullptr;
    std::vector<HapticCall> history;
};

HapticsState& S() {
    static HapticsState s;
    return s;
}

struct Pattern {
    float low, high;  // motor strengths 0..1
    int ms;
};

Pattern PatternOf(HapticPreset p) {
    switch (p) {
        case HapticPreset::Selection: return {0.0f, 0.25f, 15};
        case HapticPreset::Success: return {0.3f, 0.6f, 60};
        case HapticPreset::Warning: return {0.5f, 0.5f, 80};
        case HapticPreset::Failure: return {0.8f, 0.4f, 120};
        case HapticPreset::LightImpact: return {0.15f, 0.35f, 20};
        case HapticPreset::MediumImpact: return {0.4f, 0.5f, 30};
        case HapticPreset::HeavyImpact: return {0.8f, 0.6f, 45};
        case HapticPreset::RigidImpact: return {0.2f, 0.9f, 20};
        case HapticPreset::SoftImpact: return {0.5f, 0.1f, 40};
    }
    // Reached only by a value outside the enum, which gives no vibration.
    return {0, 0, 0};
}

void Remember(const HapticCall& c) {
    auto& h = S().history;
    // At 256 entries the oldest 128 are dropped together, so the remaining ones are shifted once
    // in 128 calls rather than at every call.
    if (h.size() >= 256) h.erase(h.begin(), h.begin() + 128);
    h.push_back(c);
}

void Rumble(float low, float high, int ms) {
    SDL_GameController* gc = S().controller;
    if (!gc) return;
    // Scales 0..1 to SDL's 16-bit range: 0.25 becomes 16383. Clamping first keeps the cast within
    // range.
    auto toMotor = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
    // SDL cancels the running rumble at each call, so a new haptic replaces the previous one. The
    // minimum of 1 ms also stops a negative time from turning into a huge unsigned one.
    SDL_GameControllerRumble(gc, toMotor(low), toMotor(high), static_cast<Uint32>(std::max(ms, 1)));
}

}  // namespace

const char* HapticPresetName(HapticPreset p) {
    switch (p) {
        case HapticPreset::Selection: return "Selection";
        case HapticPreset::Success: return "Success";
        case HapticPreset::Warning: return "Warning";
        case HapticPreset::Failure: return "Failure";
        case HapticPreset::LightImpact: return "LightImpact";
        case HapticPreset::MediumImpact: return "MediumImpact";
        case HapticPreset::HeavyImpact: return "HeavyImpact";
        case HapticPreset::RigidImpact: return "RigidImpact";
        case HapticPreset::SoftImpact: return "SoftImpact";
    }
    return "?";
}

bool Haptics::OpenDevice() {
    HapticsState& s = S();
    if (!s.open) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            engine::Log::Warning(std::string("[haptics] no controller support: ") + SDL_GetError());
            return false;
        }
        s.open = true;
    }
    // A later call scans again if no controller was found, so one plugged in since then can be
    // picked up.
    if (!s.controller) {
        // Takes the first device that both is a game controller and opens; a failed open leaves
        // null and the scan goes on.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_IsGameController(i) && (s.controller = SDL_GameControllerOpen(i))) break;
    }
    return s.controller != nullptr;
}

void Haptics::CloseDevice() {
    HapticsState& s = S();
    // The controller is closed before its subsystem stops. Resetting both fields makes a second
    // call do nothing and lets OpenDevice start afresh.
    if (s.controller) SDL_GameControllerClose(s.controller);
    s.controller = nullptr;
    if (s.open) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    s.open = false;
}

namespace {
// Kills and bursts vibrate many times a minute: without a device the first one is told,
// the rest only recorded.
void NoteNoDevice(const std::string& what) {
    // Lasts for the whole run; closing the device does not reset it.
    static bool told = false;
    if (told) return;
    told = true;
    engine::Log::Debug("[haptics] no rumble device; haptics are recorded only (first: " + what + ")");
}
}  // namespace

void Haptics::PlayPreset(HapticPreset preset) {
    Remember({static_cast<int>(preset), 0, 0, 0});
    if (!S().controller) {
        NoteNoDevice(HapticPresetName(preset));
        return;
    }
    Pattern p = PatternOf(preset);
    Rumble(p.low, p.high, p.ms);
}

void Haptics::PlayConstant(float amplitude, float frequency, float duration) {
    Remember({-1, amplitude, frequency, duration});
    if (!S().controller) {
        NoteNoDevice("constant " + std::to_string(amplitude) + " " + std::to_string(frequency) + " " +
                     std::to_string(duration) + " s");
        return;
    }
    // The frequency shares the amplitude between the motors: 0.8 at 0.25 gives 0.6 low and 0.2
    // high. The history keeps the values as they were passed.
    float f = std::clamp(frequency, 0.0f, 1.0f);
    Rumble(amplitude * (1.0f - f), amplitude * f, static_cast<int>(duration * 1000.0f));
}

// This is the live list, not a copy: a later haptic may move or drop its entries.
const std::vector<HapticCall>& Haptics::History() { return S().history; }
void Haptics::ClearHistory() { S().history.clear(); }

}  // namespace sdk
