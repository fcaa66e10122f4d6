/*
 * Drives two bubbles with chained tweens and turns their trigger contacts into explosion hits.
 * Start sets both swinging with opposite signs and schedules the end of the pair. A bubble finds
 * its pair through its parents and hands contacts to BubbleCollide, which hits the shape and
 * destroys that bubble; the bubble's OnDestroy then plays the burst.
 */
#include "game/projections/WaterProjection_Sinus.h"

#include "game/projections/ProjectionEffects.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Shortcuts.h"
#include "services/QVManager.h"
#include "services/SoundManager.h"

namespace douse {

void WaterProjection_Sinus::Start() {
    Swing(_bubbleRight.get(), 1.0f);
    Swing(_bubbleLeft.get(), -1.0f);
    engine::Destroy(&gameObject(), 9.0f);
}

// Out to half the gap, across to the far side, then back and forth without end.
void WaterProjection_Sinus::Swing(engine::GameObject* bubble, float side) {
    if (!bubble) return;
    engine::Transform& t = bubble->transform();
    // Both bubbles start from the parent's centre, so the sign of side alone makes their paths
    // mirror each other.
    t.SetLocalPosition({0, 0, 0});
    const float time = _timeToReachSide, gap = _gapRadius;
    engine::Handle<engine::GameObject> keep(bubble);
    // With the defaults, the right bubble goes from 0 to 0.5 in 0.4 s, then to -1 in 0.8 s. The
    // bubble may burst between legs, so the callbacks hold a handle and check it before starting
    // the next tween. Time and gap are copied, which keeps the callbacks independent of this
    // object.
    tween::DOLocalMoveX(t, side * gap / 2, time / 2).SetEase(tween::Ease::OutQuad).OnComplete([keep, side, time, gap] {
        engine::GameObject* b = keep.get();
        if (!b) return;
        tween::DOLocalMoveX(b->transform(), -side * gap, time).SetEase(tween::Ease::InOutQuad).OnComplete([keep, side, time, gap] {
            if (engine::GameObject* b2 = keep.get())
                tween::DOLocalMoveX(b2->transform(), side * gap, time).SetEase(tween::Ease::InOutQuad).SetLoops(-1);
        });
    });
}

void WaterProjection_Sinus::BubbleCollide(engine::Transform& center, engine::Collider& collider) {
    // Only the shape that was touched is hit; there is no search for others within
    // _radiusExplosion.
    OnCollisionExplosion(center.position(), collider, _radiusExplosion);
    engine::Destroy(&center.gameObject());
}

void BubbleSinusoid::Awake() {
    QVBehaviour::Awake();
    _waterProjection = GetComponentInParent<WaterProjection_Sinus>();
    if (gearvane::SoundManager* s = ProjectionSound())
        s->PlayEffect("Levitation", 0.8f, engine::Random::Range(0.4f, 0.8f), &transform(), 50.0f, false,
                      std::to_string(GetInstanceID()), 0.03f);
}

void BubbleSinusoid::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().CompareTag("Water")) return;
    if (WaterProjection_Sinus* pair = _waterProjection.get()) pair->BubbleCollide(transform(), other);
}

// Runs for whatever ends the bubble, so the burst also appears when the pair's 9 s run out, not
// just after a contact.
void BubbleSinusoid::OnDestroy() {
    QVBehaviour::OnDestroy();
    SpawnEffect(_vfxExplode, transform().position(), 3.0f);
    if (gearvane::SoundManager* s = ProjectionSound())
        s->PlayEffect("WaterBubble", 0.7f, engine::Random::Range(1.3f, 1.7f), "", 0.03f);
}

}  // namespace douse
