/*
 * Makes the enemy, boss, furnace and spawner classes known to the component registry and connects
 * the level steps to enemies. Shared helpers bind the fields that several classes inherit, and
 * each registration then adds its own. Field names are the strings under which scene data sets the
 * values, so renaming one here must go together with that data. The last part fills in the
 * function table through which Step handles enemies.
 */
#include "game/enemies/Enemies.h"
#include "game/flow/Step.h"
#include "platform/render/Components.h"
#include "platform/render/Registration.h"
#include "platform/tween/TweenAnimation.h"

namespace douse {

namespace {
// Binds a field declared on a base class under the derived component.
template <class T>
struct Fields {
    engine::ComponentBinder<T>& b;
    // F is the field's type and B the class that declares it. Naming an inherited member through T
    // still yields a pointer to a member of the base, so B can differ from T.
    template <class F, class B>
    Fields& Field(const std::string& name, F B::*member) {
        // The cast goes from base member to derived member, for instance from a member of Enemy to
        // one of EnemyLighter, so that the binder for T receives a pointer of its own class.
        b.Field(name, static_cast<F T::*>(member));
        return *this;
    }
};

// A field added to this chain becomes settable on each component whose registration calls this
// helper, directly or through CandleFields. T must have all the listed members accessible from
// here.
template <class T>
void EnemyFields(engine::ComponentBinder<T>& binder) {
    Fields<T>{binder}.Field("grey", &T::grey)
        .Field("_skinMeshRenderer", &T::_skinMeshRenderer)
        .Field("_meshRenderer", &T::_meshRenderer)
        .Field("_tweenAnim", &T::_tweenAnim)
        .Field("_indexMatBody", &T::_indexMatBody)
        .Field("_distToGameOver", &T::_distToGameOver)
        .Field("_lifeMax", &T::_lifeMax)
        .Field("_canBeRevived", &T::_canBeRevived)
        .Field("_speed", &T::_speed)
        .Field("_prefabHealRevive", &T::_prefabHealRevive)
        .Field("_timeToFadeGreyMax", &T::_timeToFadeGreyMax)
        .Field("_timeToFadeColorMax", &T::_timeToFadeColorMax)
        .Field("_lifeLostDuringPhysMod", &T::_lifeLostDuringPhysMod);
}

// Includes the common enemy fields, so a candle registration must not call EnemyFields as well.
template <class T>
void CandleFields(engine::ComponentBinder<T>& binder) {
    EnemyFields(binder);
    Fields<T>{binder}.Field("_fireVFX", &T::_fireVFX)
        .Field("_smokeVFX", &T::_smokeVFX)
        .Field("_firePosTop", &T::_firePosTop)
        .Field("_firePosBot", &T::_firePosBot)
        .Field("_blendWeightMax", &T::_blendWeightMax);
}

// Unlike CandleFields, this binds the boss fields alone and does not pull in EnemyFields.
template <class T>
void BossFields(engine::ComponentBinder<T>& binder) {
    Fields<T>{binder}.Field("_rectHP", &T::_rectHP)
        .Field("_barBlue", &T::_barBlue)
        .Field("_barRed", &T::_barRed)
        .Field("_fx_final_explosion", &T::_fx_final_explosion);
}
}  // namespace

// Must run before templates that use these components are loaded.
void RegisterEnemyComponents() {
    auto& reg = engine::ComponentRegistry::Get();
    auto enemy = reg.Register<Enemy>("Enemy");
    EnemyFields(enemy);
    auto candle = reg.Register<EnemyCandleDefault>("EnemyCandleDefault");
    CandleFields(candle);
    auto small = reg.Register<EnemyQuickSmall>("EnemyQuickSmall");
    CandleFields(small);
    auto big = reg.Register<EnemyBigSlow>("EnemyBigSlow");
    CandleFields(big);
    big.Field("_visual", &EnemyBigSlow::_visual)
        .Field("_deathExplosion", &EnemyBigSlow::_deathExplosion)
        .Field("_deathExplosionRadius", &EnemyBigSlow::_deathExplosionRadius)
        .Field("_deathExplosionDamage", &EnemyBigSlow::_deathExplosionDamage)
        .Field("_deathExplosionForce", &EnemyBigSlow::_deathExplosionForce);
    auto lighter = reg.Register<EnemyLighter>("EnemyLighter");
    // The lighter derives straight from Enemy and declares its own _fireVFX and _smokeVFX, so it
    // takes the common fields and binds those two itself instead of using CandleFields.
    EnemyFields(lighter);
    // Of the three timers, just the limits ending in Max are bound. The running counters and the
    // flags for sparks and fire keep their initial values from the class.
    lighter.Field("_fireVFX", &EnemyLighter::_fireVFX)
        .Field("_smokeVFX", &EnemyLighter::_smokeVFX)
        .Field("_prefabSparks", &EnemyLighter::_prefabSparks)
        .Field("_prefabNova", &EnemyLighter::_prefabNova)
        .Field("_vfxExclamation", &EnemyLighter::_vfxExclamation)
        .Field("_rangeRevive", &EnemyLighter::_rangeRevive)
        .Field("_rangeToStartRevive", &EnemyLighter::_rangeToStartRevive)
        .Field("_rangeCheckForDeadAlly", &EnemyLighter::_rangeCheckForDeadAlly)
        .Field("_speedWhenReachingAlly", &EnemyLighter::_speedWhenReachingAlly)
        .Field("_timeBetweenSparksMax", &EnemyLighter::_timeBetweenSparksMax)
        .Field("_timeFlameDurationMax", &EnemyLighter::_timeFlameDurationMax)
        .Field("_timeToUpdateDestinationMax", &EnemyLighter::_timeToUpdateDestinationMax);
    auto furnace = reg.Register<EnemyFurnace>("EnemyFurnace");
    EnemyFields(furnace);
    // Neither doorState nor _autoDoor is bound, so a furnace begins with its door closed and in
    // manual mode until code calls SetAutoDoor or OpenDoor.
    reg.Register<FurnaceController>("FurnaceController")
        .Field("_fireVFX", &FurnaceController::_fireVFX)
        .Field("_smokeVFX", &FurnaceController::_smokeVFX)
        .Field("_doorPivot", &FurnaceController::_doorPivot)
        .Field("_timerToMoveDoorMax", &FurnaceController::_timerToMoveDoorMax)
        .Field("_timeToOpenDoorMax", &FurnaceController::_timeToOpenDoorMax)
        .Field("_timeToCloseDoorMax", &FurnaceController::_timeToCloseDoorMax);
    reg.Register<EnemySpawner>("EnemySpawner")
        .Field("_prefabsToSpawn", &EnemySpawner::_prefabsToSpawn)
        .Field("_fxPawn", &EnemySpawner::_fxPawn)
        .Field("_radiusSpawn", &EnemySpawner::_radiusSpawn);
    reg.Register<BossFlame>("BossFlame").Field("_bossOwner", &BossFlame::_bossOwner);
    auto chandelier = reg.Register<BossChandelier>("BossChandelier");
    BossFields(chandelier);
    chandelier.Field("_isRotating", &BossChandelier::_isRotating)
        .Field("_topArms", &BossChandelier::_topArms)
        .Field("_lowerArms", &BossChandelier::_lowerArms);
    auto bossFurnace = reg.Register<BossFurnace>("BossFurnace");
    BossFields(bossFurnace);
    reg.Register<EnemyFlame>("EnemyFlame").Field("_enemyOwner", &EnemyFlame::_enemyOwner);

    // These hooks must be in place before a step gathers or activates its enemies. They pass
    // handles rather than bare pointers, and the three that take one test it first, so an enemy
    // that has gone in the meantime is skipped.
    auto& hooks = Step::enemyHooks();
    hooks.collect = [](Step& s) {
        std::vector<engine::Handle<Enemy>> out;
        for (Enemy* e : s.GetComponentsInChildren<Enemy>()) out.emplace_back(e);
        return out;
    };
    hooks.setStep = [](const engine::Handle<Enemy>& e, Step* s) {
        if (e) e->SetHisStep(s);
    };
    hooks.activate = [](const engine::Handle<Enemy>& e) {
        if (e) e->Activation();
    };
    // Gives null for an empty handle, which the caller has to check before using the transform.
    hooks.transformOf = [](const engine::Handle<Enemy>& e) -> engine::Transform* {
        return e ? &e->transform() : nullptr;
    };
}

}  // namespace douse
