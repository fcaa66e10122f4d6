#include "game/projections/Projections.h"
#include "platform/engine/Template.h"

namespace douse {

namespace {
template <class T>
struct Fields {
    engine::ComponentBinder<T>& b;
    template <class F, class B>
    Fields& Field(const std::string& name, F B::*member) {
        b.Field(name, static_cast<F T::*>(member));
        return *this;
    }
};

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
    return binder;
}
}  // namespace

void RegisterProjectionComponents() {
    auto& reg = engine::ComponentRegistry::Get();
    RegisterProjection<WaterProjection>("WaterProjection");
    RegisterProjection<WaterProjection_Collision>("WaterProjection_Collision");
    RegisterProjection<WaterProjection_Wide>("WaterProjection_Wide");
    RegisterProjection<WaterProjection_Flush>("WaterProjection_Flush");
    RegisterProjection<WaterProjection_Bomb>("WaterProjection_Bomb")
        .Field("_bombParticle", &WaterProjection_Bomb::_bombParticle)
        .Field("_explosionParticle", &WaterProjection_Bomb::_explosionParticle)
        .Field("_targetedRadiusExplosion", &WaterProjection_Bomb::_targetedRadiusExplosion)
        .Field("_explosionForce", &WaterProjection_Bomb::_explosionForce)
        .Field("_useForce", &WaterProjection_Bomb::_useForce);
    reg.Register<BaseInteractible>("BaseInteractible");
    reg.Register<Crate>("Crate")
        .Field("_forceMultiplier", &Crate::_forceMultiplier)
        .Field("_damagePerVelocity", &Crate::_damagePerVelocity);
    reg.Register<CollideWithWater>("CollideWithWater");
    reg.Register<DestroyGameobjectIfAB>("DestroyGameobjectIfAB")
        .Field("_AB_Name", &DestroyGameobjectIfAB::_AB_Name)
        .Field("_destroyIfNotAb", &DestroyGameobjectIfAB::_destroyIfNotAb);
}

}  // namespace douse
