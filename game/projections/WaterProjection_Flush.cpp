/*
 * Ties the beam's hit events and its steam sound to the projection's life. Awake subscribes to the
 * beam, whose hits then go to the base class's OnCollision; enabling starts the sound and
 * disabling pauses it.
 */
#include "game/projections/WaterProjection_Flush.h"

#include "services/QVManager.h"
#include "services/SoundManager.h"

namespace douse {

void WaterProjection_Flush::Awake() {
    WaterProjection::Awake();
    if (_abDestruction) return;
    _laserScript = GetComponent<fx::LaserBeam>();
    if (fx::LaserBeam* beam = _laserScript.get())
        beam->onHit.AddListener([this](const fx::LaserHit& hit) { OnLaserCollision(hit); }, this);
}

void WaterProjection_Flush::OnLaserCollision(const fx::LaserHit& hit) {
    // A hit without a collider is dropped here, because OnCollision takes a reference.
    if (hit.collider) OnCollision(*hit.collider, hit.point);
}

void WaterProjection_Flush::OnEnable() {
    WaterProjection::OnEnable();
    gearvane::QVManager* qv = qvManager();
    if (gearvane::SoundManager* s = qv ? qv->soundManager.get() : nullptr)
        s->PlayEffect("LongSteam", 0.7f, 1.0f, &transform(), 50.0f, true, Key(), 0.03f);
}

void WaterProjection_Flush::OnDisable() {
    gearvane::QVManager* qv = qvManager();
    // The id given to PlayEffect is the one appended here: instance 42 pauses "LongSteam42".
    // Changing one without the other would leave the pause looking for a different sound.
    if (gearvane::SoundManager* s = qv ? qv->soundManager.get() : nullptr) s->PauseEffect("LongSteam" + Key());
    WaterProjection::OnDisable();
}

}  // namespace douse
