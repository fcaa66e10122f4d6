// The aim preview traces the flight the physics world really gives a thrown
// projectile, and the camera's framing keeps the points it is given on screen.
#include <gtest/gtest.h>

#include <cmath>

#include "game/player/AimCamera.h"
#include "game/player/AimPreview.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Components.h"
#include "tests/game_player/PlayerFixture.h"

namespace douse::test {
namespace {

class AimPreviewTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        auto* ground = new engine::GameObject("Ground");
        ground->SetLayer(engine::Layers::NameToLayer("Ground"));
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
        preview = (new engine::GameObject("Preview"))->AddComponent<AimPreview>();
    }

    // An emitter of `projectile` at 1.2 above the ground, pitched `pitch` degrees (up is negative).
    PrefabThrower* Emitter(const std::string& projectile, float force, float pitch) {
        auto* o = new engine::GameObject("Emitter");
        o->SetActive(false);
        o->transform().SetPosition({0, 1.2f, 0});
        o->transform().SetEulerAngles({pitch, 0, 0});
        auto* t = o->AddComponent<PrefabThrower>();
        t->_prefabToGenerate = engine::Resources::LoadTemplate(projectile);
        t->_throwingForce = force;
        t->_spawnOffset = {0, 0, 0.4f};
        return t;
    }

    AimPreview* preview = nullptr;
};

TEST_F(AimPreviewTest, TheRingLiesWhereTheThrownProjectileTouchesTheGround) {
    struct Case {
        const char* projectile;
        float force, pitch;
    } cases[] = {
        {"Projections/WaterBomb", 9, -10},             // double gravity
        {"Projections/WaterBomb", 9, -38},
        {"Projections/Pufferfish", 9, -30},            // a creature's small extra pull
        {"Projections/Narwhal", 10.5f, -20},
        {"Projections/MotherBubbleBouncing", 48, -25}, // four gravities, growing as it flies
        {"Projections/BulletTornado", 12, -35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.projectile) + " at " + std::to_string(c.pitch));
        PrefabThrower* emitter = Emitter(c.projectile, c.force, c.pitch);
        ThrownFlight flight;
        ASSERT_TRUE(preview->FlightOf(*emitter, flight));
        FlightPath path = AimPreview::Trace(flight, 6);
        ASSERT_TRUE(path.lands);
        EXPECT_NEAR(path.landingPoint.y, 0, 1e-3f);

        engine::GameObject* thrown = emitter->Throw();
        ASSERT_TRUE(thrown);
        engine::Handle<engine::GameObject> body(thrown);
        auto* rb = thrown->GetComponent<engine::Rigidbody>();
        // Frame by frame until the body first reaches the ground (its centre one radius
        // up) or bounces off it.
        const float reach = flight.radius + 0.02f;
        engine::Vector3 at = thrown->transform().position();
        int frames = 0;
        bool falling = false;
        while (body && frames < 600 && at.y > reach) {
            rt.Tick();
            ++frames;
            if (!body) break;
            at = rb->position();
            float vy = rb->velocity().y;
            if (falling && vy > 0) break;
            falling = vy < 0;
        }
        ASSERT_LT(frames, 600);
        // Within one physics step's travel of the predicted touch.
        float stepTravel = flight.velocity.magnitude() * engine::Time::fixedDeltaTime() + 0.05f;
        EXPECT_LT(std::hypot(at.x - path.landingCentre.x, at.z - path.landingCentre.z), stepTravel)
            << "predicted z " << path.landingCentre.z << ", thrown z " << at.z;
        EXPECT_NEAR(frames / 60.0f, path.time, 0.05f);
        if (body) engine::DestroyImmediate(body.get());
    }
}

TEST_F(AimPreviewTest, WhatFliesStraightHasNoArc) {
    ThrownFlight flight;
    EXPECT_FALSE(preview->FlightOf(*Emitter("Projections/WaterSlice", 5.2f, -10), flight));
    EXPECT_FALSE(preview->FlightOf(*Emitter("Projections/FlyFishShoot", 4.5f, -10), flight));
    PrefabThrower* off = Emitter("Projections/WaterBomb", 9, -10);
    off->_timeToThrowMax = -1;
    EXPECT_FALSE(preview->FlightOf(*off, flight));
}

TEST_F(AimPreviewTest, FramingKeepsEveryPointInTheBandOrSaysItCannot) {
    engine::Screen::SetSize(540, 1170);
    auto* cam = (new engine::GameObject("Cam"))->AddComponent<render::Camera>();
    cam->fieldOfView = 70;
    const engine::Vector3 eye{0, 4.2f, -3.6f};
    const float top = 0.16f, bottom = 0.72f;
    struct Case {
        std::vector<engine::Vector3> points;
        bool fits;
    } cases[] = {
        {{{0, 0, 10}, {0, 1.7f, 10}}, true},                          // ahead on the ground
        {{{0, 0, 2}, {0, 1.7f, 2}}, true},                            // close to the rig: tilt down
        {{{-2, 0, 6}, {2, 1.7f, 16}, {0, 0, 12}}, true},              // a spread group and a ring
        {{{0, 6, 40}, {0, 7.7f, 40}}, true},                          // a high far step: tilt up
        {{{0, 0, 1}, {0, 10, 60}}, false},                            // too far apart
    };
    for (const Case& c : cases) {
        bool fits = false;
        float pitch = AimCamera::FramingPitch(eye, {0, 0, 1}, c.points, cam->fieldOfView, top, bottom, 8, fits);
        EXPECT_EQ(fits, c.fits) << "pitch " << pitch;
        if (!fits) continue;
        cam->transform().SetPositionAndRotation(eye, engine::Quaternion::Euler(pitch, 0, 0));
        for (engine::Vector3 p : c.points) {
            engine::Vector3 s = cam->WorldToScreenPoint(p);
            float fromTop = 1 - s.y / 1170.0f;
            EXPECT_GE(fromTop, top - 0.01f) << "pitch " << pitch;
            EXPECT_LE(fromTop, bottom + 0.01f) << "pitch " << pitch;
        }
    }
    // Points already in the band leave the preferred tilt alone.
    bool fits = false;
    EXPECT_FLOAT_EQ(AimCamera::FramingPitch(eye, {0, 0, 1}, {{0, 0, 14}}, 70, top, bottom, 8, fits), 8);
}

}  // namespace
}  // namespace douse::test
