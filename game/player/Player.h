// Character and Player: the player's body and the rig that owns it.  The map puts the
// body on the first step and every step's jump moves it.  The rig aims the body by
// swipes (pitch held within 40 degrees either way, yaw free), drives the temperature
// lever from the slider and recolours the water, turns the weapon selector, keeps the
// three equipped weapon objects and switches the active one, and holds the flags the
// bonuses set.
#pragma once

#include <vector>

#include "game/flow/Character.h"
#include "game/flow/Game.h"
#include "game/flow/QVBehaviour.h"
#include "game/player/DamageType.h"
#include "game/player/WaterProjectionType.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/render/Components.h"
#include "platform/render/Gradient.h"
#include "platform/render/Material.h"
#include "platform/ui/Selectable.h"

namespace gestures {
class PanGesture;
}

namespace douse {

class Player : public QVBehaviour {
public:
    // The body: the first Character among the player's active descendants (own object
    // first), found at the first frame, or on first use when asked earlier.
    Character* character();
    void SetCharacter(Character* c) { _character = c; }

    // Rig objects, set in the scene.
    engine::Handle<engine::GameObject> handObject;   // grabs the temperature lever
    engine::Handle<engine::GameObject> handObject2;  // turns the weapon selector
    engine::Handle<engine::GameObject> tempSwitch;   // the lever, turned about its local z
    engine::Handle<engine::GameObject> snapPoint;    // reference of the first hand's resting place
    engine::Handle<engine::GameObject> head;         // the selector, turned in 45-degree steps
    engine::Handle<engine::GameObject> headInitObj;  // where the second hand grabs the selector

    engine::Vector3 initHandPos{}, initHeadPos{};
    engine::Vector3 initHeadRot{};  // the second hand's local Euler angles after its first placement

    bool isMoving = false;      // the first hand is on the lever
    bool isRotating = false;    // a weapon change is in progress
    bool isControlled = true;   // swipes aim the body

    engine::Handle<ui::Slider> slider;
    DamageType _currentDamageType = DamageType::NEUTRAL;
    std::vector<engine::Handle<engine::GameObject>> currentParticle;       // the three equipped weapons
    std::vector<engine::Handle<render::SpriteRenderer>> headSprites;       // the selector's icons
    int currentMode = 1;
    render::MaterialRef mat;     // the water material
    render::Gradient gradient;   // slider value -> water colour

    bool _tripleBonus = false;
    bool _fireRateBonus = false;
    float _fireRateMultiplier = 2;
    bool _geysirBonus = false;

    bool TripleBonus() const { return _tripleBonus; }
    void SetTripleBonus(bool v) { _tripleBonus = v; }
    bool FireRateBonus() const { return _fireRateBonus; }
    void SetFireRateBonus(bool v) { _fireRateBonus = v; }
    float FireRateBonusMultiplier() const { return _fireRateMultiplier; }
    bool GeysirBonus() const { return _geysirBonus; }
    void SetGeysirBonus(bool v) { _geysirBonus = v; }

    // Selects slot a: the second hand turns the selector, the weapon is live 0.7 s later.
    // Ignored outside the list or while a change runs.
    void ChangeMode(int a);
    // The weapon object of the selected slot (live in play once a change is over), or null.
    engine::GameObject* CurrentWeapon() const { return WeaponAt(currentMode); }
    // Equips the weapons of `types` from the catalogue (nothing is switched on or off).
    void SwitchWeapons(const std::vector<WaterProjectionType>& types);
    // The temperature control: press (either form), release, value change.
    void ChangeHandAngle();
    void ChangeValue();
    void LeaveHandle();
    void ChangeWaterHeat();
    // The swipe handler (Inputs::OnSwipe): dx, dy are the pan's movement in pixels.
    void OnSwipe(float dx, float dy);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void OnStateChange(Game::States state);
    void ActivateWeapon(engine::GameObject* weapon, bool value);
    engine::GameObject* WeaponAt(int slot) const;
    engine::Routine RotateHead(int a);
    static float ClampAngle(float angle, float from, float to);
    // The equipped kinds from the stored slots, for a scene without a customize menu.
    std::vector<WaterProjectionType> StoredSlots() const;

    engine::Handle<Character> _character;
};

}  // namespace douse
