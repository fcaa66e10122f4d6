/*
 * Enters the player's components in the engine's registry under string names, each with the fields
 * that a scene can set. Those strings are separate from the C++ names, so a member can be renamed
 * in code while its string, and the scenes using it, stay the same.
 */
#include "game/player/AimCamera.h"
#include "game/player/AimPreview.h"
#include "game/player/Player.h"
#include "game/player/PlayerModule.h"
#include "platform/engine/Template.h"
#include "platform/render/Registration.h"

namespace douse {

void RegisterPlayerComponents() {
    auto& r = engine::ComponentRegistry::Get();
    // Fields not listed here, such as isMoving, isRotating and the bonus flags, are run-time state
    // and start from the defaults in the class.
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
    // Has no fields to set, as its gesture is created in Start.
    r.Register<Inputs>("Inputs");
    r.Register<UiJoystick>("UiJoystick")
        .Field("isStatic", &UiJoystick::isStatic)
        .Field("iBg", &UiJoystick::iBg)
        .Field("iPoint", &UiJoystick::iPoint);
    r.Register<WeaponDatas>("WeaponDatas").Field("_datas", &WeaponDatas::_datas);
    // The running timer is not listed, since Awake fills it.
    r.Register<PrefabThrower>("PrefabThrower")
        .Field("_prefabToGenerate", &PrefabThrower::_prefabToGenerate)
        .Field("_timeToThrowMax", &PrefabThrower::_timeToThrowMax)
        .Field("_throwingForce", &PrefabThrower::_throwingForce)
        .Field("_spawnOffset", &PrefabThrower::_spawnOffset)
        .Field("_canThrow", &PrefabThrower::_canThrow);
    r.Register<WaterBall>("WaterBall").Field("_lifeTime", &WaterBall::_lifeTime);
    // Needs no slider field, because Start looks for the slider on the component's own object.
    r.Register<TemperatureControl>("TemperatureControl");
    // Each button needs its own slot value; buttons left at the default would all select slot 0.
    r.Register<WeaponButton>("WeaponButton").Field("slot", &WeaponButton::slot).Field("icon", &WeaponButton::icon);
    // The normal colours are not listed, as Start reads them from the button images.
    r.Register<WeaponButtons>("WeaponButtons")
        .Field("buttons", &WeaponButtons::buttons)
        .Field("_selectedColor", &WeaponButtons::_selectedColor)
        .Field("_selectedScale", &WeaponButtons::_selectedScale);
    r.Register<AimPreview>("AimPreview")
        .Field("_dot", &AimPreview::_dot)
        .Field("_ring", &AimPreview::_ring)
        .Field("_dotCount", &AimPreview::_dotCount)
        .Field("_maxFlightTime", &AimPreview::_maxFlightTime);
    r.Register<AimCamera>("AimCamera")
        .Field("_framedTop", &AimCamera::_framedTop)
        .Field("_framedBottom", &AimCamera::_framedBottom)
        .Field("_followRate", &AimCamera::_followRate);
}

}  // namespace douse
