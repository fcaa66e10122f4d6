/*
 * Runs the rig from three inputs: swipes turn the body, the slider's press, drag and release move
 * the first hand and the lever, and slot choices run a timed weapon change. Awake subscribes to
 * swipes; Start finds the body, places the second hand, listens for game state changes and fills
 * the weapon slots. Three flags keep the inputs apart: swipes are ignored while the lever is held,
 * and a slot choice is ignored while a change runs. Entering play goes through the same weapon
 * change, and other states switch the weapon off.
 */
#include "game/player/Player.h"

#include <string>

#include "game/flow/DataManager.h"
#include "game/player/Inputs.h"
#include "game/player/WeaponDatas.h"
#include "game/player/WeaponIcons.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/tween/Shortcuts.h"
#include "services/QVManager.h"
#include "services/SoundManager.h"

namespace douse {

namespace {
// Reference screen height of the swipe scale.
constexpr float kReferenceHeight = 2688.0f;
// Applies after the pixels are scaled to the reference height.
constexpr float kDegreesPerPixel = 0.1f;
}  // namespace

// The registry's accessor and link live with the rig, which the flow below does not see;
// the link is in place as soon as the rig's code is part of the program.
Player* QVBehaviour::player() const { return PLAYER.get(); }

namespace {
// The constant exists only so that its initialiser runs and fills in playerLink; nothing reads the
// value.
[[maybe_unused]] const bool kRegistryLinked = [] {
    QVBehaviour::playerLink.find = [](engine::GameObject& root) {
        return engine::Handle<Player>(root.GetComponentInChildren<Player>(true));
    };
    QVBehaviour::playerLink.character = [](const engine::Handle<Player>& rig) { return rig->character(); };
    return true;
}();
}  // namespace

Character* Player::character() {
    // The map places the body while the scene is still waking, before this first frame.
    if (!_character) _character = GetComponentInChildren<Character>(true);
    return _character.get();
}

void Player::Awake() {
    QVBehaviour::Awake();
    Inputs::OnSwipe.AddListener([this](gestures::PanGesture& pan) { OnSwipe(pan.deltaX(), pan.deltaY()); }, this);
}

void Player::Start() {
    QVBehaviour::Start();
    // Looks the body up again, replacing what character() cached or SetCharacter stored earlier.
    _character = GetComponentInChildren<Character>();
    if (handObject) initHandPos = handObject->transform().localPosition();
    if (handObject2) initHeadPos = handObject2->transform().localPosition();
    // Parks the second hand along the body's own axes and keeps the local rotation that each
    // weapon change turns it back to.
    if (handObject2 && _character) {
        engine::Transform& body = _character->transform();
        handObject2->transform().SetPosition(body.position() - body.up() * 6.0f - body.right() * 12.0f);
        initHeadRot = handObject2->transform().localEulerAngles();
    }
    // The water starts at the middle of the gradient, while the damage type stays NEUTRAL until
    // ChangeWaterHeat runs.
    if (mat) mat->color = gradient.Evaluate(0.5f);
    if (Game* g = game()) g->onStateChange.AddListener([this](Game::States s) { OnStateChange(s); }, this);

    Game* g = game();
    // A customize menu chooses the weapons when there is one. Casting a null pointer gives null,
    // so a scene without a game falls back to the stored slots too.
    if (auto* slots = dynamic_cast<WeaponSlots*>(g ? g->menuCustomize.get() : nullptr)) slots->SwitchPlayerWeapon();
    else SwitchWeapons(StoredSlots());
}

// Returns exactly three kinds, one per slot. Without a data manager, or where a stored number is
// no kind, the slot keeps NONE.
std::vector<WaterProjectionType> Player::StoredSlots() const {
    std::vector<WaterProjectionType> kinds(3, WaterProjectionType::NONE);
    DataManager* data = dataManager();
    if (!data) return kinds;
    int stored[3] = {data->Slot1(), data->Slot2(), data->Slot3()};
    for (int i = 0; i < 3; ++i) {
        auto kind = WaterProjectionTypeFromInt(stored[i]);
        if (!kind) {
            engine::Log::Error("[player] stored weapon slot " + std::to_string(i + 1) + " holds " +
                                   std::to_string(stored[i]) + ", which is no weapon kind; the slot stays empty",
                               this);
            continue;
        }
        kinds[static_cast<size_t>(i)] = *kind;
    }
    return kinds;
}

// Fills icon, selector sprite and weapon object of each index from the same catalogue entry. Slots
// beyond the end of types keep what they had.
void Player::SwitchWeapons(const std::vector<WaterProjectionType>& types) {
    WeaponDatas* catalogue = WeaponDatas::Instance();
    Game* g = game();
    auto* menuIcons = dynamic_cast<WeaponIcons*>(g ? g->menuGame.get() : nullptr);
    for (size_t i = 0; i < types.size(); ++i) {
        // Stands in for a missing entry, so the slot is overwritten with defaults instead of
        // keeping the previous weapon.
        WeaponData empty;
        const WeaponData* data = catalogue ? catalogue->GetData(types[i]) : nullptr;
        if (!data) {
            // An empty slot has no entry by design; any other kind must be in the catalogue.
            if (types[i] != WaterProjectionType::NONE)
                engine::Log::Error("[player] the weapon catalogue has no entry for kind " +
                                       std::string(ToString(types[i])) + "; slot " + std::to_string(i + 1) +
                                       " stays empty",
                                   this);
            data = &empty;
        }
        int slot = static_cast<int>(i);
        if (menuIcons) menuIcons->SetIcone(slot, *data);
        if (i < headSprites.size() && headSprites[i]) headSprites[i]->sprite = data->sprite;
        if (i >= currentParticle.size()) currentParticle.resize(i + 1);
        currentParticle[i] = data->prefab;
    }
}

engine::GameObject* Player::WeaponAt(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(currentParticle.size())) return nullptr;
    return currentParticle[static_cast<size_t>(slot)].get();
}

// Under the triple bonus the weapon argument is ignored and all equipped weapons switch together.
void Player::ActivateWeapon(engine::GameObject* weapon, bool value) {
    if (_tripleBonus) {
        for (auto& w : currentParticle)
            if (w) w->SetActive(value);
        return;
    }
    if (weapon) weapon->SetActive(value);
}

// At 0 s the old weapon goes off and the hand heads for the selector; at 0.3 s it is attached and
// the turn starts; at 0.7 s the hand heads back, isRotating clears and the new weapon goes on if a
// level is in play. The way back takes another second, so a new change may start during it.
void Player::ChangeMode(int a) {
    if (a < 0 || a >= static_cast<int>(currentParticle.size()) || isRotating) return;
    // From slot 2 to slot 0 this is -2, a turn of -90 degrees. Choosing the current slot again
    // gives 0: the sequence runs without a turn.
    int dif = a - currentMode;
    ActivateWeapon(WeaponAt(currentMode), false);
    // Set before the animation, so CurrentWeapon gives the new slot's object while the change is
    // still running.
    currentMode = a;
    isRotating = true;
    if (handObject2 && headInitObj) {
        // A new move of the hand replaces the return still running from the last change.
        tween::DOKill(handObject2->transform());
        tween::DOMove(handObject2->transform(), headInitObj->transform().position(), 0.3f).SetLink(this);
    }
    InvokeCallback(0.3f, [this, dif] {
        if (handObject2 && head) handObject2->transform().SetParent(&head->transform(), true);
        StartRoutine(RotateHead(dif));
        InvokeCallback(0.4f, [this] {
            if (handObject2 && _character) {
                engine::Transform& body = _character->transform();
                engine::Transform& hand = handObject2->transform();
                hand.SetParent(&body, true);
                // The resting place beside the body, in the body's own space.
                engine::Vector3 rest = body.position() - body.up() - body.right() * 3.0f;
                // A local tween moves with the body, so swiping during this second does not leave
                // the hand behind.
                tween::DOLocalMove(hand, body.InverseTransformPoint(rest), 1.0f).SetLink(this);
                tween::DOLocalRotate(hand, initHeadRot, 1.0f).SetLink(this);
            }
            isRotating = false;
            // A change that ends after the level has (a win, a loss, home) leaves the weapon off.
            Game* g = game();
            if (g && g->state() == Game::States::Playing) ActivateWeapon(WeaponAt(currentMode), true);
        });
    });
}

engine::Routine Player::RotateHead(int a) {
    if (!head) co_return;
    engine::Handle<engine::GameObject> selector = head;
    float z0 = selector->transform().localEulerAngles().z;
    float t = 0;
    while (t < 1) {
        if (!selector) co_return;
        engine::Vector3 e = selector->transform().localEulerAngles();
        selector->transform().SetLocalEulerAngles({e.x, e.y, z0 + engine::Mathf::Clamp01(t) * 45.0f * a});
        t += 2.0f * engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    if (!selector) co_return;
    // The loop ends without having drawn the full angle, so this lands exactly on the step: z0 +
    // 90 for a = 2.
    engine::Vector3 e = selector->transform().localEulerAngles();
    selector->transform().SetLocalEulerAngles({e.x, e.y, z0 + 45.0f * a});
    gearvane::QVManager* qv = qvManager();
    if (gearvane::SoundManager* sound = qv ? qv->soundManager.get() : nullptr) sound->PlayEffect("Click", 1, 1, "", 0.03f);
}

void Player::ChangeHandAngle() {
    // Set ahead of the check, so Update turns the lever even on a rig without a hand.
    isMoving = true;
    if (!handObject || !tempSwitch) return;
    tween::DOKill(handObject->transform());
    tween::DOMove(handObject->transform(), tempSwitch->transform().position(), 0.4f).SetLink(this);
    handObject->transform().SetParent(&tempSwitch->transform(), true);
}

// Brings the hand to its parent's origin. Once isMoving is set, further calls do nothing until
// LeaveHandle clears it.
void Player::ChangeValue() {
    if (isMoving) return;
    if (handObject) {
        tween::DOKill(handObject->transform());
        tween::DOLocalMove(handObject->transform(), engine::Vector3::zero(), 0.5f).SetLink(this);
    }
    isMoving = true;
}

void Player::LeaveHandle() {
    // Has to be cleared for aiming to return, because Update switches isControlled off on each
    // frame that finds isMoving set.
    isMoving = false;
    isControlled = true;
    if (!handObject || !snapPoint) return;
    engine::Transform& p = snapPoint->transform();
    engine::Vector3 rest = p.position() - p.up() * 8.0f - p.right() * 12.0f;
    // The resting place in the space of the hand's parent (the lever once it grabbed it).
    engine::Transform* parent = handObject->transform().parent();
    engine::Vector3 local = parent ? parent->InverseTransformPoint(rest) : rest;
    tween::DOKill(handObject->transform());
    tween::DOLocalMove(handObject->transform(), local, 0.5f).SetLink(this);
}

// The damage type follows the colour: more red than blue gives FIRE, and equal amounts already
// give FREEZE. Without a slider the colour at 0 is used.
void Player::ChangeWaterHeat() {
    float v = slider ? slider->value() : 0.0f;
    engine::Color c = gradient.Evaluate(v);
    if (mat) mat->color = c;
    _currentDamageType = c.r > c.b ? DamageType::FIRE : DamageType::FREEZE;
}

void Player::Update() {
    if (!isMoving) return;
    if (tempSwitch && slider) {
        float v = slider->value();
        // Slider values 0, 0.5 and 1 give 60, 0 and -60 degrees; values outside that range stop at
        // the ends.
        float z = v < 0 ? 60.0f : 60.0f - 120.0f * (v > 1 ? 1.0f : v);
        engine::Vector3 e = tempSwitch->transform().localEulerAngles();
        tempSwitch->transform().SetLocalEulerAngles({e.x, e.y, z});
    }
    isControlled = false;
}

// Clamps an angle that may have wrapped round 360, with from negative and to positive. For -40 and
// 40 the lower limit becomes 320: -5 turns into 355 and passes, 300 is raised to 320, and 70 is
// cut to 40.
float Player::ClampAngle(float angle, float from, float to) {
    if (angle < 0) angle += 360;
    from += 360;
    if (angle > 180) return angle < from ? from : angle;
    return angle > to ? to : angle;
}

void Player::OnSwipe(float dx, float dy) {
    if (!isControlled || !_character) return;
    engine::Transform& body = _character->transform();
    engine::Vector3 e = body.localEulerAngles();
    // Makes a drag over the same share of the screen height turn the body equally at any
    // resolution: on a screen 1344 pixels high s is 0.5, so 100 pixels turn it 20 degrees.
    float s = static_cast<float>(engine::Screen::height()) / kReferenceHeight;
    float p = ClampAngle(e.x - (dy / s) * kDegreesPerPixel, -40, 40);
    float y = e.y + (dx / s) * kDegreesPerPixel;
    body.SetLocalEulerAngles({p, y, e.z});
}

void Player::OnStateChange(Game::States state) {
    // Reselecting the current slot brings the weapon on 0.7 s into play. If a change is already
    // running, this call is ignored and that change's last step does it.
    if (state == Game::States::Playing) ChangeMode(currentMode);
    else ActivateWeapon(WeaponAt(currentMode), false);
}

}  // namespace douse
