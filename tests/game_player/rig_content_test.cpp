/*
 * Builds the shipped player content from its templates and checks it, then checks the catalogue
 * lookup on a list made by hand. The first two tests load a template, instantiate it and read the
 * components of the copy, with the runtime and log of the shared fixture. The last needs no
 * shipped content, so it stands outside the fixture and holds its own runtime, created before the
 * objects that live in it.
 */
#include <gtest/gtest.h>

#include "game/projections/WaterProjection.h"
#include "platform/physics/Rigidbody.h"
#include "tests/game_player/PlayerFixture.h"

namespace douse::test {
namespace {

// The shipped rig: it loads cleanly and its catalogue covers every weapon kind.
TEST_F(PlayerTest, ShippedRigHasACatalogueEntryWithIconAndEmitterForEveryKind) {
    engine::TemplateRef rig = engine::Resources::LoadTemplate("Player/PlayerRig");
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->errorCount(), 0);
    engine::GameObject* g = rig->Instantiate();
    auto* catalogue = g->GetComponent<WeaponDatas>();
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(catalogue->GetData(WaterProjectionType::NONE), nullptr);
    // Counting from 1 up to the kind count makes a new kind fail here until the catalogue has an
    // entry for it, provided the count grows with it.
    for (int k = 1; k < kWaterProjectionTypeCount; ++k) {
        auto kind = static_cast<WaterProjectionType>(k);
        const WeaponData* d = catalogue->GetData(kind);
        ASSERT_NE(d, nullptr) << ToString(kind);
        EXPECT_NE(d->sprite, nullptr) << ToString(kind);
        ASSERT_NE(d->prefab.get(), nullptr) << ToString(kind);
        EXPECT_FALSE(d->prefab->activeSelf()) << ToString(kind);
        auto* thrower = d->prefab->GetComponent<PrefabThrower>();
        if (!thrower) {
            // A stream weapon carries its projection on the weapon object itself.
            EXPECT_NE(d->prefab->GetComponentInChildren<WaterProjection>(true), nullptr) << ToString(kind);
            continue;
        }
        ASSERT_NE(thrower->_prefabToGenerate, nullptr) << ToString(kind);
        // The rigidbody is looked for on a built copy, which is destroyed at once so that no ball
        // outlives its turn of the loop.
        engine::GameObject* ball = engine::Instantiate(thrower->_prefabToGenerate);
        EXPECT_NE(ball->GetComponent<engine::Rigidbody>(), nullptr) << ToString(kind);
        engine::DestroyImmediate(ball);
    }
    auto* p = g->GetComponent<Player>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->headSprites.size(), 3u);
    EXPECT_NE(p->slider.get(), nullptr);
    EXPECT_NE(p->mat, nullptr);
    EXPECT_EQ(log.Count("expected"), 0);
}

// The player's tests see the real creatures: a shipped candle hit hard enough dies.
TEST_F(PlayerTest, AShippedCandleHitHardDies) {
    engine::TemplateRef candle = engine::Resources::LoadTemplate("Enemies/Candle");
    ASSERT_NE(candle, nullptr);
    engine::GameObject* g = candle->Instantiate();
    rt.Tick();
    auto* enemy = g->GetComponent<Enemy>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_FALSE(enemy->IsDead());
    enemy->ReceiveDamage(1000, DamageType::NEUTRAL);
    EXPECT_TRUE(enemy->IsDead());
}

TEST(WeaponCatalogue, FirstEntryOfAKindWins) {
    engine::Runtime rt;
    auto* g = new engine::GameObject("Catalogue");
    auto* a = new engine::GameObject("A");
    auto* b = new engine::GameObject("B");
    auto* c = g->AddComponent<WeaponDatas>();
    // Both entries are FISH, A before B, so the lookup must give A. RAY is not listed and must
    // give null, not some other entry.
    c->_datas = {{WaterProjectionType::FISH, a, nullptr}, {WaterProjectionType::FISH, b, nullptr}};
    ASSERT_NE(c->GetData(WaterProjectionType::FISH), nullptr);
    EXPECT_EQ(c->GetData(WaterProjectionType::FISH)->prefab.get(), a);
    EXPECT_EQ(c->GetData(WaterProjectionType::RAY), nullptr);
}

}  // namespace
}  // namespace douse::test
