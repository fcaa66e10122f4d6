// VibrationManager: haptic presets and a constant vibration, each throttled per key and
// played only when the configuration offers haptics and the player allows them.
#pragma once

#include <string>
#include <unordered_map>

#include "services/BaseManager.h"

namespace gearvane {

class VibrationManager : public BaseManager {
public:
    // Preset kinds of the haptics library; -1 is the custom constant vibration.
    static constexpr int CUSTOM = -1;

    void Selection(float delta = 0.03f, const std::string& key = "");
    void Success(float delta = 0.03f, const std::string& key = "");
    void Warning(float delta = 0.03f, const std::string& key = "");
    void Failure(float delta = 0.03f, const std::string& key = "");
    void LightImpact(float delta = 0.03f, const std::string& key = "");
    void MediumImpact(float delta = 0.03f, const std::string& key = "");
    void HeavyImpact(float delta = 0.03f, const std::string& key = "");
    void RigidImpact(float delta = 0.03f, const std::string& key = "");
    void SoftImpact(float delta = 0.03f, const std::string& key = "");
    void CustomVibration(float amplitude, float frequency, float duration, float delta = 0.03f,
                         const std::string& key = "");
    // Heavy above 0.66, medium above 0.33, light otherwise (strict comparisons).
    void SmartImpact(float impact, float delta = 0.03f, const std::string& key = "");

    const std::unordered_map<std::string, float>& vibrations() const { return _vibrations; }

protected:
    void Awake() override;

private:
    void _VibrationCheck(int type, float delta, const std::string& key, float amplitude = 0, float frequency = 0,
                         float duration = 0);
    std::unordered_map<std::string, float> _vibrations;
};

void RegisterVibrationComponents();

}  // namespace gearvane
