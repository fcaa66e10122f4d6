/*
 * Adds up frame time and, when the interval is reached, creates a projectile, plays its sound,
 * parents it under the level, pushes it and raises Thrown. The interval is worked out anew each
 * frame, so a fire-rate bonus acts at once. A callback in the Render stage records whether the
 * object was active, and OnEnable uses that to decide whether the timer starts full.
 */
#include "game/player/PrefabThrower.h"

#include <cstring>

#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/player/Player.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"
#include "services/QVManager.h"
#include "services/SoundManager.h"

namespace douse {

namespace {
// The name table below points to these rows by index, so moving a row changes which sound a
// template gets.
constexpr PrefabThrower::ThrowSound kThrowSounds[] = {
    {"WaterBubble", 0.7f, 1.2f, 1.8f},   // WaterSlice
    {"WeakExplosion", 1.0f, 0.5f, 1.0f}, // ThrowableMaelstrom
    {"ThrowTornado", 0.25f, 0.7f, 1.2f}, // BulletTornado
    {"BigBubble", 0.7f, 0.7f, 1.2f},     // MotherBubbleBouncing
    {"BigBubble", 1.0f, 0.4f, 0.7f},     // BubbleShield
    {"BigBubble", 1.0f, 1.2f, 1.7f},     // DoubleSinus
    {"Bounce", 0.7f, 0.7f, 1.2f},        // WaterBomb
    {"Throw", 0.25f, 0.3f, 2.0f},        // Pufferfish, BouncingFish, Narwhal, FlyFishShoot
    {"Throw", 0.4f, 0.5f, 0.8f},         // Tsunami, Whale: heavier creatures, a lower whoosh
};
struct NamedSound {
    const char* templateName;
    const PrefabThrower::ThrowSound* sound;
};
// Templates may share a row; a name that is not listed is thrown without a sound.
const NamedSound kByName[] = {
    {"WaterSlice", &kThrowSounds[0]},        {"ThrowableMaelstrom", &kThrowSounds[1]},
    {"BulletTornado", &kThrowSounds[2]},     {"MotherBubbleBouncing", &kThrowSounds[3]},
    {"BubbleShield", &kThrowSounds[4]},      {"DoubleSinus", &kThrowSounds[5]},
    {"WaterBomb", &kThrowSounds[6]},         {"Pufferfish", &kThrowSounds[7]},
    {"BouncingFish", &kThrowSounds[7]},      {"Narwhal", &kThrowSounds[7]},
    {"FlyFishShoot", &kThrowSounds[7]},
    {"Tsunami", &kThrowSounds[8]},           {"Whale", &kThrowSounds[8]},
};
}  // namespace

const PrefabThrower::ThrowSound* PrefabThrower::FindThrowSound(const std::string& templateName) {
    for (const NamedSound& n : kByName)
        if (templateName == n.templateName) return n.sound;
    return nullptr;
}

// An interval of 1.5 s with a multiplier of 2 becomes 0.75 s. Requiring a positive multiplier
// avoids a division by zero and a negative interval.
float PrefabThrower::GetTimeToThrowMax() const {
    Player* p = player();
    if (p && p->FireRateBonus() && p->FireRateBonusMultiplier() > 0) return _timeToThrowMax / p->FireRateBonusMultiplier();
    return _timeToThrowMax;
}

void PrefabThrower::Awake() {
    QVBehaviour::Awake();
    _timeToThrow = GetTimeToThrowMax();
    // Whether the object was active is read after everything else in the frame.
    engine::Handle<PrefabThrower> self(this);
    // The runtime holds this callback, so it captures a handle that can be tested rather than a
    // bare pointer, and OnDestroy removes it.
    endOfFrameCallback_ = engine::Runtime::Current().AddStageCallback(engine::Stage::Render, [self] {
        if (PrefabThrower* t = self.get()) t->_wasActivePreviousFrame = t->gameObject().activeInHierarchy();
    });
}

void PrefabThrower::OnDestroy() {
    if (endOfFrameCallback_) engine::Runtime::Current().RemoveStageCallback(endOfFrameCallback_);
    endOfFrameCallback_ = 0;
    QVBehaviour::OnDestroy();
}

void PrefabThrower::OnEnable() {
    QVBehaviour::OnEnable();
    // After a frame spent inactive the timer is filled to the base interval, sparing the first
    // shot the usual wait. Switching off and on within one frame keeps the time counted so far.
    if (!_wasActivePreviousFrame) _timeToThrow = _timeToThrowMax;
}

void PrefabThrower::Update() {
    if (_timeToThrowMax < 0) return;
    _timeToThrow += engine::Time::deltaTime();
    // Time goes on adding up while _canThrow is false, so a full timer throws on the first update
    // after it is allowed again. The reset to zero drops any excess, so a long frame yields one
    // projectile, not several.
    if (_timeToThrow >= GetTimeToThrowMax() && _canThrow) {
        _timeToThrow = 0;
        Throw();
    }
}

engine::GameObject* PrefabThrower::Throw() {
    if (!_prefabToGenerate) return nullptr;
    engine::Transform& t = transform();
    engine::Vector3 offset{0, 0, 0};
    if (_spawnOffset.sqrMagnitude() > 1e-10f)
        offset = t.right() * _spawnOffset.x + t.up() * _spawnOffset.y + t.forward() * _spawnOffset.z;
    engine::GameObject* projectile = engine::Instantiate(_prefabToGenerate, t.position() + offset, t.rotation());
    if (!projectile) return nullptr;
    const std::string& name = _prefabToGenerate->name();
    engine::Log::Debug(name);

    if (const ThrowSound* s = FindThrowSound(name)) {
        float pitch = engine::Random::Range(s->pitchMin, s->pitchMax);
        gearvane::QVManager* qv = qvManager();
        if (gearvane::SoundManager* sound = qv ? qv->soundManager.get() : nullptr)
            sound->PlayEffect(s->effect, s->volume, pitch, "", 0.03f);
    }

    Game* g = game();
    if (Map* level = g ? g->map.get() : nullptr) projectile->transform().SetParent(&level->transform(), true);

    // The speed gained is force divided by mass: 5 on a mass of 2 gives 2.5. A projectile without
    // a body is still kept, announced through Thrown and returned, only without a push.
    if (auto* body = projectile->GetComponent<engine::Rigidbody>())
        body->AddForce(t.forward() * _throwingForce, engine::ForceMode::Impulse);
    else
        engine::Log::Error("[player] " + name + ": a thrown template needs a Rigidbody", this);
    Thrown.Invoke(*projectile);
    return projectile;
}

}  // namespace douse
