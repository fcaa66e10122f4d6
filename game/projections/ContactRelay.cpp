/*
 * Filters the contacts of its object and turns those that pass into a call chosen by `_operation`.
 * Solid and trigger contacts share Relay, and so share one call count and one cooldown.
 */
#include "game/projections/ContactRelay.h"

#include "game/projections/Projection_Maelstrom.h"
#include "game/projections/Projection_Narwhal.h"
#include "game/projections/Projection_PufferFish.h"
#include "game/projections/Projection_Spawner.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"

namespace douse {

void ContactRelay::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.collider) Relay(*collision.collider);
}

void ContactRelay::OnTriggerEnter(engine::Collider& other) { Relay(other); }

void ContactRelay::Relay(engine::Collider& other) {
    if (!_tag.empty() && !other.gameObject().CompareTag(_tag)) return;
    if (!_ignoreTag.empty() && other.gameObject().CompareTag(_ignoreTag)) return;
    if (_maxCalls > 0 && calls_ >= _maxCalls) return;
    const double now = engine::Time::time();
    // `lastCall_` starts far in the past, so the first contact passes. With a cooldown of 0.5 and
    // a call at 10.0, a contact at 10.3 is dropped and one at 10.5 goes through.
    if (_cooldown > 0 && now - lastCall_ < _cooldown) return;
    engine::GameObject& o = gameObject();
    bool called = true;
    if (_operation == "Slap") {
        if (auto* n = o.GetComponent<Projection_Narwhal>()) n->Slap(); else called = false;
    } else if (_operation == "SpawnObject") {
        if (auto* s = o.GetComponent<Projection_Spawner>()) s->SpawnObject(); else called = false;
    } else if (_operation == "CollideWithEnemy") {
        if (auto* m = o.GetComponent<Projection_Maelstrom>()) m->CollideWithEnemy(); else called = false;
    } else if (_operation == "Explode") {
        if (auto* p = o.GetComponent<Projection_PufferFish>()) p->Explode(other); else called = false;
    } else {
        called = false;
    }
    // An unknown operation or a missing component is logged once per relay, not at every contact,
    // and uses up neither the call limit nor the cooldown.
    if (!called) {
        if (!reported_)
            engine::Log::Error("[projections] " + o.name() + ": no component here offers the relayed operation \"" +
                                   _operation + "\"",
                               this);
        reported_ = true;
        return;
    }
    ++calls_;
    lastCall_ = now;
}

}  // namespace douse
