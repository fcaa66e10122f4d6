#include "game/player/Player.h"
#include "game/player/PlayerModule.h"
#include "platform/engine/Template.h"
#include "platform/render/Registration.h"

namespace douse {

void RegisterPlayerComponents() {
    auto& r = engine::ComponentRegistry::Get();
    r.Register<Player>("Player")
        .Field("handObject", &Player::handObject)
        .Field("handObject2", &Player::handObject2)
        .Field("tempSwitch", &Player::tempSwitch)
        .Field("snapPoint", &Player::snapPoint)
        .Field("head", &Player::head)
        .Field("headInitObj", &Player::headInitObj)
        .Field("isControlled", &Player::isControlled)
        .Field("slider", &Player::slider)
        .Field("currentParticle", &Player::currentParticle)
        .Field("headSprites", &Player::headSprites)
        .Field("currentMode", &Player::currentMode)
        .Field("mat", &Player::mat)
        .Field("gradient", &Player::gradient)
        .Field("_fireRateMultiplier", &Player::_fireRateMultiplier);
    r.Register<Inputs>("Inputs");
    r.Register<UiJoystick>("UiJoystick")
        .Field("isStatic", &UiJoystick::isStatic)
        .Field("iBg", &UiJoystick::iBg)
        .Field("iPoint", &UiJoystick::iPoint);
    r.Register<WeaponDatas>("WeaponDatas").Field("_datas", &WeaponDatas::_datas);
    r.Register<PrefabThrower>("PrefabThrower")
        .Field("_prefabToGenerate", &PrefabThrower::_prefabToGenerate)
        .Field("_timeToThrowMax", &PrefabThrower::_timeToThrowMax)
        .Field("_throwingForce", &PrefabThrower::_throwingForce)
        .Field("_spawnOffset", &PrefabThrower::_spawnOffset)
        .Field("_canThrow", &PrefabThrower::_canThrow);
    r.Register<WaterBall>("WaterBall").Field("_lifeTime", &WaterBall::_lifeTime);
    r.Register<TemperatureControl>("TemperatureControl");
    r.Register<WeaponButton>("WeaponButton").Field("slot", &WeaponButton::slot).Field("icon", &WeaponButton::icon);
    r.Register<WeaponButtons>("WeaponButtons").Field("buttons", &WeaponButtons::buttons);
}

}  // namespace douse
