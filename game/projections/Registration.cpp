/*
 * Tells the component registry which C++ type stands behind each component name and which members
 * its template fields fill. Two helper templates, RegisterProjection and RegisterCreature, bind
 * the fields that a whole family inherits and hand back the binder, so each call site adds only
 * what its own class brings. Components outside those families go straight to the registry.
 * RegisterProjectionComponents is the one entry point; it registers the water projections and
 * props itself and calls the two local functions for the rest.
 */
#include "game/projections/Projections.h"
#include "platform/engine/Template.h"

namespace douse {

namespace {
// Binds members inherited from a base class on a binder made for the derived type T. Each Field
// call returns the same object, which is what allows the calls to be chained.
template <class T>
struct Fields {
    // Held by reference, so the fields land on the caller's binder; that binder must outlive this
    // helper, as it does in both functions that use it.
    engine::ComponentBinder<T>& b;
    template <class F, class B>
    Fields& Field(const std::string& name, F B::*member) {
        // A pointer to an inherited member has the base in its type: &Projection::_isAB is a bool
        // Projection::*, and for the narwhal the cast makes it a bool Projection_Narwhal::*. This
        // compiles only when B is T itself or an unambiguous, non-virtual base of it.
        b.Field(name, static_cast<F T::*>(member));
        return *this;
    }
};

// Registers T with the eight fields shared by the water projections. T must be WaterProjection or
// derive from it, or the casts in Fields do not compile. A field added to this list becomes
// available to every type registered through here.
template <class T>
engine::ComponentBinder<T> RegisterProjection(const std::string& name) {
    auto binder = engine::ComponentRegistry::Get().Register<T>(name);
    Fields<T>{binder}
        .Field("_isAB", &WaterProjection::_isAB)
        .Field("_isDifficulty", &WaterProjection::_isDifficulty)
        .Field("_isDifficultyHard", &WaterProjection::_isDifficultyHard)
        .Field("_abName", &WaterProjection::_abName)
        .Field("_collisionForceDeadBodiesMin", &WaterProjection::_collisionForceDeadBodiesMin)
        .Field("_damage", &WaterProjection::_damage)
        .Field("_collisionForce", &WaterProjection::_collisionForce)
        .Field("_damageType", &WaterProjection::_damageType);
    // Returned so that the caller can chain the fields of its own class after the shared ones; a
    // call that ignores the result leaves the type with the shared fields alone.
    return binder;
}

// The curved stream, the sine pair, the slice, the flying fish, the bouncing
// projections and the relays that feed them.
void RegisterStreamAndBouncingProjections() {
    auto& reg = engine::ComponentRegistry::Get();
    // These calls tie a name to a method that takes the collider met. Two of the classes use the
    // name OnRemoteTriggerEnter, each for its own method, so the class given as template argument
    // matters as much as the string.
    RegisterRemoteCall<WaterProjection_FlyFishShoot, engine::Collider>(
        "OnPotentialTargetDetected", &WaterProjection_FlyFishShoot::OnPotentialTargetDetected);
    RegisterRemoteCall<WaterProjection_BouncingBubble, engine::Collider>(
        "OnRemoteTriggerEnter", &WaterProjection_BouncingBubble::OnRemoteTriggerEnter);
    RegisterRemoteCall<WaterProjection_BubbleBouncingChild, engine::Collider>(
        "OnRemoteTriggerEnter", &WaterProjection_BubbleBouncingChild::OnRemoteTriggerEnter);
    RegisterRemoteCall<WaterProjection_BouncingFish, engine::Collider>(
        "OnEnemyEnterTrigger", &WaterProjection_BouncingFish::OnEnemyEnterTrigger);
    // The relays expose only their events as fields. The collision relay has one for entering,
    // while the trigger relay has one for entering and one for leaving.
    reg.Register<RemoteCollider>("RemoteCollider").Field("_eventOnCollisionEnter", &RemoteCollider::_eventOnCollisionEnter);
    reg.Register<RemoteTriggerCollider>("RemoteTriggerCollider")
        .Field("_eventOnTriggerEnter", &RemoteTriggerCollider::_eventOnTriggerEnter)
        .Field("_eventOnTriggerExit", &RemoteTriggerCollider::_eventOnTriggerExit);

    reg.Register<Bouncer>("Bouncer").Field("bounciness", &Bouncer::bounciness);
    RegisterProjection<WaterProjectiion_FlushCurved>("WaterProjectiion_FlushCurved");
    // The shared eight fields come first and these five follow, so a sine pair has thirteen in
    // all.
    RegisterProjection<WaterProjection_Sinus>("WaterProjection_Sinus")
        .Field("_bubbleRight", &WaterProjection_Sinus::_bubbleRight)
        .Field("_bubbleLeft", &WaterProjection_Sinus::_bubbleLeft)
        .Field("_timeToReachSide", &WaterProjection_Sinus::_timeToReachSide)
        .Field("_gapRadius", &WaterProjection_Sinus::_gapRadius)
        .Field("_radiusExplosion", &WaterProjection_Sinus::_radiusExplosion);
    // Registered directly, with its explosion effect as the only field bound here; it gets none of
    // the shared projection fields such as _damage.
    reg.Register<BubbleSinusoid>("BubbleSinusoid").Field("_vfxExplode", &BubbleSinusoid::_vfxExplode);
    RegisterProjection<WaterProjection_Slice>("WaterProjection_Slice");
    RegisterProjection<WaterProjection_FlyFishShoot>("WaterProjection_FlyFishShoot")
        .Field("_aimedHeightOffset", &WaterProjection_FlyFishShoot::_aimedHeightOffset)
        .Field("_maxDegreeRotationPerFixedUpdate", &WaterProjection_FlyFishShoot::_maxDegreeRotationPerFixedUpdate)
        .Field("_attractionForce", &WaterProjection_FlyFishShoot::_attractionForce)
        .Field("_explosionRadius", &WaterProjection_FlyFishShoot::_explosionRadius)
        .Field("_vfxExplosion", &WaterProjection_FlyFishShoot::_vfxExplosion);
    RegisterProjection<WaterProjection_BouncingBubble>("WaterProjection_BouncingBubble")
        .Field("_childBubble", &WaterProjection_BouncingBubble::_childBubble)
        .Field("_vfxOnDestroy", &WaterProjection_BouncingBubble::_vfxOnDestroy)
        .Field("_maxBounceCount", &WaterProjection_BouncingBubble::_maxBounceCount)
        .Field("_childSpawnGap", &WaterProjection_BouncingBubble::_childSpawnGap)
        .Field("_childSpawnForce", &WaterProjection_BouncingBubble::_childSpawnForce)
        .Field("_childSpawnNormalCoefForce", &WaterProjection_BouncingBubble::_childSpawnNormalCoefForce);
    // The child binds _vfxOnDestroy and _maxBounceCount from its own class, so its values are set
    // apart from those of the parent bubble above.
    RegisterProjection<WaterProjection_BubbleBouncingChild>("WaterProjection_BubbleBouncingChild")
        .Field("_vfxOnDestroy", &WaterProjection_BubbleBouncingChild::_vfxOnDestroy)
        .Field("_maxBounceCount", &WaterProjection_BubbleBouncingChild::_maxBounceCount);
    RegisterProjection<WaterProjection_BouncingFish>("WaterProjection_BouncingFish")
        .Field("_timeToSnapOnTarget", &WaterProjection_BouncingFish::_timeToSnapOnTarget)
        .Field("_radiusSearchTarget", &WaterProjection_BouncingFish::_radiusSearchTarget)
        .Field("_bezierHeightCoef", &WaterProjection_BouncingFish::_bezierHeightCoef)
        .Field("_virtualRadiusExplosion", &WaterProjection_BouncingFish::_virtualRadiusExplosion)
        .Field("_remoteCollider", &WaterProjection_BouncingFish::_remoteCollider)
        .Field("_vfxOnCollisionWithEnemy", &WaterProjection_BouncingFish::_vfxOnCollisionWithEnemy);
    // The shield goes through the same helper as the projectiles, so its damage and collision
    // force come from the shared fields and only its radius, life and effects are added.
    RegisterProjection<BubbleShield>("BubbleShield")
        .Field("_explosionRadius", &BubbleShield::_explosionRadius)
        .Field("_timeToLive", &BubbleShield::_timeToLive)
        .Field("_vfxExplosionDeath", &BubbleShield::_vfxExplosionDeath)
        .Field("_vfxExplosionImpact", &BubbleShield::_vfxExplosionImpact);
}

// The counterpart of RegisterProjection for types built on Projection, with five shared fields.
// _abDestruction is left out because ManageAB sets it at run time. The shared list has no damage
// field, so a creature that deals damage binds its own.
template <class T>
engine::ComponentBinder<T> RegisterCreature(const std::string& name) {
    auto binder = engine::ComponentRegistry::Get().Register<T>(name);
    Fields<T>{binder}
        .Field("_isAB", &Projection::_isAB)
        .Field("_isDifficulty", &Projection::_isDifficulty)
        .Field("_isDifficultyHard", &Projection::_isDifficultyHard)
        .Field("_delayedDestroyTimer", &Projection::_delayedDestroyTimer)
        .Field("_vfxSmokeDisappear", &Projection::_vfxSmokeDisappear);
    return binder;
}

// Creatures, tornadoes, the maelstrom, geysers and bottles.
void RegisterCreatureComponents() {
    auto& reg = engine::ComponentRegistry::Get();
    // The base is registered as a component in its own right; here T and the base are the same
    // type, and the cast in Fields changes nothing.
    RegisterCreature<Projection>("Projection");
    RegisterCreature<Projection_Narwhal>("Projection_Narwhal")
        .Field("_damagePerSlap", &Projection_Narwhal::_damagePerSlap)
        .Field("_fxSlap", &Projection_Narwhal::_fxSlap)
        .Field("_impactPoint", &Projection_Narwhal::_impactPoint);
    // _hasExploded is not bound, being state of the running burst. _damage is a float here and an
    // int in the spawner below, and the member type is deduced separately for each.
    RegisterCreature<Projection_PufferFish>("Projection_PufferFish")
        .Field("_visual", &Projection_PufferFish::_visual)
        .Field("_vfxWaterSplash", &Projection_PufferFish::_vfxWaterSplash)
        .Field("_vfxExplosion", &Projection_PufferFish::_vfxExplosion)
        .Field("_radiusExplosion", &Projection_PufferFish::_radiusExplosion)
        .Field("_explosionForce", &Projection_PufferFish::_explosionForce)
        .Field("_damage", &Projection_PufferFish::_damage);
    RegisterCreature<Projection_Spawner>("Projection_Spawner")
        .Field("_damage", &Projection_Spawner::_damage)
        .Field("_objectPrefab", &Projection_Spawner::_objectPrefab);
    // The maelstrom derives from QVBehaviour and not from Projection, so RegisterCreature would
    // not compile for it. Only the limits of its clocks are bound; the running times and
    // _hasCollidedWithEnemy are left at their defaults, from which the pull and the burst count
    // up.
    reg.Register<Projection_Maelstrom>("Projection_Maelstrom")
        .Field("_damage", &Projection_Maelstrom::_damage)
        .Field("_attractionForce", &Projection_Maelstrom::_attractionForce)
        .Field("_attractionForceMax", &Projection_Maelstrom::_attractionForceMax)
        .Field("_geyserImpulse", &Projection_Maelstrom::_geyserImpulse)
        .Field("_geyserTorqueImpulse", &Projection_Maelstrom::_geyserTorqueImpulse)
        .Field("_timeToReachAttractionMax", &Projection_Maelstrom::_timeToReachAttractionMax)
        .Field("_timeToBumpInTheAirMax", &Projection_Maelstrom::_timeToBumpInTheAirMax)
        .Field("_timeAttractionMax", &Projection_Maelstrom::_timeAttractionMax);
    // Listed among the creatures but built on WaterProjection, so it takes the water helper and
    // its eight fields.
    RegisterProjection<WaterTornado>("WaterTornado")
        .Field("_tornado", &WaterTornado::_tornado)
        .Field("_moveRadius", &WaterTornado::_moveRadius)
        .Field("_tornadoRadius", &WaterTornado::_tornadoRadius);
    reg.Register<BulletTornado>("BulletTornado").Field("_tornadoPref", &BulletTornado::_tornadoPref);
    // This relay gets its behaviour from data: the operation, the tags, the cooldown and the call
    // limit are all fields, so a template can change them without a change in code.
    reg.Register<ContactRelay>("ContactRelay")
        .Field("_operation", &ContactRelay::_operation)
        .Field("_tag", &ContactRelay::_tag)
        .Field("_ignoreTag", &ContactRelay::_ignoreTag)
        .Field("_cooldown", &ContactRelay::_cooldown)
        .Field("_maxCalls", &ContactRelay::_maxCalls);
    reg.Register<Geysir>("Geysir")
        .Field("_destroyDelay", &Geysir::_destroyDelay)
        .Field("_destroyColliderDelay", &Geysir::_destroyColliderDelay)
        .Field("_propulsionForce", &Geysir::_propulsionForce)
        .Field("_damage", &Geysir::_damage);
    // The spawn rates, the range and the chance are bound on the manager, while delays, force and
    // damage belong to the single geyser registered above.
    reg.Register<GeysirManager>("GeysirManager")
        .Field("_prefabGeysir", &GeysirManager::_prefabGeysir)
        .Field("_targetedGeysirSpawnRate", &GeysirManager::_targetedGeysirSpawnRate)
        .Field("_randomGeysirSpawnRate", &GeysirManager::_randomGeysirSpawnRate)
        .Field("_randomGeysirMaxRange", &GeysirManager::_randomGeysirMaxRange)
        .Field("_enemyChanceToBeTargeted", &GeysirManager::_enemyChanceToBeTargeted);
    reg.Register<BottleController>("BottleController")
        .Field("_smash", &BottleController::_smash)
        .Field("_liquid", &BottleController::_liquid)
        .Field("_explosionPrefab", &BottleController::_explosionPrefab);
}
}  // namespace

// The component names are plain strings apart from the C++ identifiers, so renaming a class or
// member leaves the registered name as it was. A new component has to be added here or in one of
// the two functions called below.
void RegisterProjectionComponents() {
    auto& reg = engine::ComponentRegistry::Get();
    RegisterProjection<WaterProjection>("WaterProjection");
    // This type and the next two add no fields of their own, so the returned binder is dropped.
    RegisterProjection<WaterProjection_Collision>("WaterProjection_Collision");
    RegisterProjection<WaterProjection_Wide>("WaterProjection_Wide");
    RegisterProjection<WaterProjection_Flush>("WaterProjection_Flush");
    RegisterProjection<WaterProjection_Bomb>("WaterProjection_Bomb")
        .Field("_bombParticle", &WaterProjection_Bomb::_bombParticle)
        .Field("_explosionParticle", &WaterProjection_Bomb::_explosionParticle)
        .Field("_targetedRadiusExplosion", &WaterProjection_Bomb::_targetedRadiusExplosion)
        .Field("_explosionForce", &WaterProjection_Bomb::_explosionForce)
        .Field("_useForce", &WaterProjection_Bomb::_useForce);
    // Registers the other types built on WaterProjection, except the tornado, which comes with the
    // creatures.
    RegisterStreamAndBouncingProjections();
    reg.Register<BaseInteractible>("BaseInteractible");
    reg.Register<Crate>("Crate")
        .Field("_forceMultiplier", &Crate::_forceMultiplier)
        .Field("_damagePerVelocity", &Crate::_damagePerVelocity);
    // Registered by name alone, with no field bound to it here.
    reg.Register<CollideWithWater>("CollideWithWater");
    reg.Register<DestroyGameobjectIfAB>("DestroyGameobjectIfAB")
        .Field("_AB_Name", &DestroyGameobjectIfAB::_AB_Name)
        .Field("_destroyIfNotAb", &DestroyGameobjectIfAB::_destroyIfNotAb);
    RegisterCreatureComponents();
}

}  // namespace douse
