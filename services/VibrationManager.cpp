/*
 * Turns requests for haptic feedback into calls on the platform's haptics library. The preset
 * methods, SmartImpact and CustomVibration all end in _VibrationCheck, which first asks the
 * configuration and the player's setting, then the throttle, and only then plays. The throttle
 * state is _vibrations, which maps a key to the time before which that key is refused.
 */
#include "services/VibrationManager.h"

#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/sdk/haptics/Haptics.h"
#include "services/QVDataManager.h"
#include "services/QVManager.h"

namespace gearvane {

using sdk::HapticPreset;

void VibrationManager::Awake() {
    if (QVManager* m = qvManager()) m->vibrationManager = this;
}

// The number becomes a HapticPreset by a cast in _VibrationCheck, so it must agree with the order
// of that enum. The prefix gives each preset its own throttle entry: Success and Warning called
// with key "a" store "Success-a" and "Warning-a", and neither holds back the other.
void VibrationManager::Selection(float d, const std::string& k) { _VibrationCheck(0, d, "Selection-" + k); }
void VibrationManager::Success(float d, const std::string& k) { _VibrationCheck(1, d, "Success-" + k); }
void VibrationManager::Warning(float d, const std::string& k) { _VibrationCheck(2, d, "Warning-" + k); }
void VibrationManager::Failure(float d, const std::string& k) { _VibrationCheck(3, d, "Failure-" + k); }
void VibrationManager::LightImpact(float d, const std::string& k) { _VibrationCheck(4, d, "LightImpact-" + k); }
void VibrationManager::MediumImpact(float d, const std::string& k) { _VibrationCheck(5, d, "MediumImpact-" + k); }
void VibrationManager::HeavyImpact(float d, const std::string& k) { _VibrationCheck(6, d, "HeavyImpact-" + k); }
void VibrationManager::RigidImpact(float d, const std::string& k) { _VibrationCheck(7, d, "RigidImpact-" + k); }
void VibrationManager::SoftImpact(float d, const std::string& k) { _VibrationCheck(8, d, "SoftImpact-" + k); }

// The key gets no prefix here, so custom vibrations that leave it empty share one throttle entry,
// whatever their amplitude or duration.
void VibrationManager::CustomVibration(float amplitude, float frequency, float duration, float delta,
                                       const std::string& key) {
    _VibrationCheck(CUSTOM, delta, key, amplitude, frequency, duration);
}

// The throttle entry follows the chosen strength: 0.7 and then 0.5 under one key use
// "HeavyImpact-" and "MediumImpact-" entries, so the second is not held back by the first. A NaN
// fails both comparisons and plays as light.
void VibrationManager::SmartImpact(float impact, float delta, const std::string& key) {
    if (impact > 0.66f)
        HeavyImpact(delta, key);
    else if (impact > 0.33f)
        MediumImpact(delta, key);
    else
        LightImpact(delta, key);
}

void VibrationManager::_VibrationCheck(int type, float delta, const std::string& key, float amplitude, float frequency,
                                       float duration) {
    QVManager* m = qvManager();
    const QVConfig* config = m ? m->qvConfig.get() : nullptr;
    QVDataManager* data = m ? m->dataManager.get() : nullptr;
    // Returning before the map is touched means a request made while haptics are off does not
    // start a throttle period.
    if (!config || !config->Vibration || !data || !data->GetVibration()) return;
    float now = engine::Time::time();
    auto it = _vibrations.find(key);
    // A refused request leaves the stored time alone, so steady calls cannot postpone the next
    // play. With delta 0.03, a play at 2.00 stores 2.03: a call at 2.02 is dropped and one at 2.05
    // plays.
    if (it != _vibrations.end() && now < it->second) return;
    _vibrations[key] = now + delta;
    // CUSTOM is -1 and no preset, so it must be sorted out before the cast below.
    if (type == CUSTOM)
        sdk::Haptics::PlayConstant(amplitude, frequency, duration);
    else
        sdk::Haptics::PlayPreset(static_cast<HapticPreset>(type));
}

void RegisterVibrationComponents() { engine::ComponentRegistry::Get().Register<VibrationManager>("VibrationManager"); }

}  // namespace gearvane
