/*
 * Simulates and draws the pieces of a broken object. Smash fills the fragment list, Update ages,
 * moves and drops them, and a drawer registered while the component is enabled turns the list into
 * billboards. Positions are in world space, so flying pieces do not follow the object.
 */
#include "platform/fx/Shatter.h"

#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/render/Components.h"
#include "platform/render/RenderWorld.h"

namespace fx {

void Shatter::OnEnable() {
    auto& rw = engine::Runtime::Current().Service<render::RenderWorld>();
    drawerId_ = rw.AddWorldDrawer([this] {
        auto& world = engine::Runtime::Current().Service<render::RenderWorld>();
        if (world.framesDiscarded) return;  // headless: nobody reads the billboards
        auto& batch = world.world;
        for (auto& f : fragments_) {
            engine::Color c = color;
            // Fades linearly: at age 0.6 of 1.2 the alpha is halved.
            c.a *= 1.0f - f.age / fadeDuration;
            batch.Billboard(f.position, fragmentSize, c, f.rotation);
        }
    });
}

void Shatter::OnDisable() {
    // The drawer captures this, so it must go before the component does; the render world itself
    // may already be gone.
    if (auto* rw = engine::Runtime::Current().FindService<render::RenderWorld>()) rw->RemoveDrawer(drawerId_);
    drawerId_ = 0;
}

void Shatter::Smash() {
    if (hideRenderers)
        for (auto* r : GetComponentsInChildren<render::MeshRenderer>()) r->visible = false;
    engine::Vector3 c = transform().position();
    for (int i = 0; i < fragmentCount; ++i) {
        Fragment f;
        engine::Vector3 dir = engine::Random::onUnitSphere();
        dir.y = std::fabs(dir.y);  // pieces burst up and out
        f.position = c + dir * (fragmentSize * 0.5f);
        // A force of 4 gives speeds from 2 to 4.
        f.velocity = dir * (force * engine::Random::Range(0.5f, 1.0f));
        f.spin = engine::Random::Range(-360.0f, 360.0f);
        fragments_.push_back(f);
    }
    smashed_ = true;
    onSmashed.Invoke();
}

void Shatter::Update() {
    if (fragments_.empty()) return;
    float dt = engine::Time::deltaTime();
    size_t w = 0;
    for (auto& f : fragments_) {
        f.age += dt;
        if (f.age >= fadeDuration) continue;
        f.velocity.y -= gravity * dt;
        f.position += f.velocity * dt;
        f.rotation += f.spin * dt;
        // Survivors are packed to the front in order; w never passes the element being read.
        fragments_[w++] = f;
    }
    fragments_.resize(w);
}

}  // namespace fx
