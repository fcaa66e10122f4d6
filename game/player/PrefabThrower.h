// PrefabThrower: the emitter of the weapons that shoot discrete projectiles.  While its
// object is active it instantiates its projectile template at a fixed rate (faster
// under the player's fire-rate bonus), throws it forward with an impulse, parents it
// under the current level and plays the template's throwing sound.
#pragma once

#include <string>

#include "game/flow/QVBehaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Template.h"

namespace douse {

class PrefabThrower : public QVBehaviour {
public:
    engine::TemplateRef _prefabToGenerate;
    float _timeToThrowMax = 1.5f;  // seconds between throws; negative switches the emitter off
    float _throwingForce = 5;      // impulse along the emitter's forward
    float _timeToThrow = 0;        // time accumulated since the last throw
    engine::Vector3 _spawnOffset{0, 0, 0};  // in the emitter's axes (right, up, forward)
    bool _canThrow = true;
    bool _wasActivePreviousFrame = false;

    float FireRate() const { return _timeToThrow; }
    bool CanThrow() const { return _canThrow; }
    void SetCanThrow(bool value) { _canThrow = value; }

    // Raised with every projectile thrown (the autoplay report counts them).
    static inline engine::Event<engine::GameObject&> Thrown;

    // Emits one projectile now; returns it (null without a template).
    engine::GameObject* Throw();

    // The throwing sound of a template name: effect, volume and pitch range.
    struct ThrowSound {
        const char* effect;
        float volume, pitchMin, pitchMax;
    };
    static const ThrowSound* FindThrowSound(const std::string& templateName);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    float GetTimeToThrowMax() const;
    int endOfFrameCallback_ = 0;
};

}  // namespace douse
