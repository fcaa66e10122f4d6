/*
 * Fills the static registry of scene services and runs delayed callbacks and keyboard waits as
 * routines of the component. Awake scans the scene's root objects while a registry slot is empty,
 * so an override has to call the base Awake before it relies on the accessors. These return null
 * for a service not found, and callers check for that.
 */
#include "game/flow/QVBehaviour.h"

#include "game/flow/Cam.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/flow/ResourcesManager.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "services/QVManager.h"

namespace douse {
namespace {

// QVMANAGER is left out because FillRegistry copies it from the manager's own instance, not from
// the scene scan.
bool RegistryComplete() {
    return QVBehaviour::GAME && QVBehaviour::DATAMANAGER && QVBehaviour::RESOURCESMANAGER && QVBehaviour::PLAYER.alive() &&
           QVBehaviour::CAM;
}

template <class T>
void FillSlot(engine::Handle<T>& slot, engine::GameObject& root) {
    // A filled slot is kept, so the first match in root order wins.
    if (!slot) slot = root.GetComponentInChildren<T>(true);
}

// The parameters are taken by value because a coroutine outlives the call that starts it; a
// reference could dangle after the first wait.
engine::Routine Delayed(float delay, std::function<void()> fn, bool unscaled) {
    if (unscaled)
        co_await engine::WaitRealSeconds{delay};
    else
        co_await engine::WaitSeconds{delay};
    fn();
}

// The shared pointer keeps this keyboard alive even if a later OpenKeyboard replaces _keyboard.
engine::Routine KeyboardWait(std::shared_ptr<TouchScreenKeyboard> keyboard, std::function<void(const std::string&)> action) {
    while (keyboard->status == TouchScreenKeyboard::Status::Visible) co_await engine::NextFrame{};
    // Canceled and LostFocus end the wait without calling action.
    if (keyboard->status == TouchScreenKeyboard::Status::Done && action) action(keyboard->text);
}

}  // namespace

Game* QVBehaviour::game() const { return GAME.get(); }
DataManager* QVBehaviour::dataManager() const { return DATAMANAGER.get(); }
ResourcesManager* QVBehaviour::resourcesManager() const { return RESOURCESMANAGER.get(); }
gearvane::QVManager* QVBehaviour::qvManager() const { return QVMANAGER.get(); }
Cam* QVBehaviour::cam() const { return CAM.get(); }

Character* QVBehaviour::playerCharacter() const {
    return PLAYER.alive() && playerLink.character ? playerLink.character(PLAYER) : nullptr;
}

void QVBehaviour::FillRegistry() {
    // Comes before the early return, so a manager that appears or changes later is picked up by
    // the next Awake even when the other slots are full.
    QVMANAGER = gearvane::QVManager::instance;
    if (RegistryComplete()) return;
    auto roots = engine::Runtime::Current().activeScene().rootObjects();
    for (engine::GameObject* root : roots) {
        if (engine::IsNone(root)) continue;
        FillSlot(GAME, *root);
        FillSlot(DATAMANAGER, *root);
        FillSlot(RESOURCESMANAGER, *root);
        if (!PLAYER.alive() && playerLink.find) PLAYER = playerLink.find(*root);
        FillSlot(CAM, *root);
        if (RegistryComplete()) return;
    }
}

void QVBehaviour::Awake() { FillRegistry(); }

void QVBehaviour::OnApplicationQuit() { isQuitting = true; }

void QVBehaviour::OnDestroy() {
    // isQuitting belongs to each object and is set by OnApplicationQuit, so an override of that
    // must call the base, or the cleanup meant for normal play also runs at shutdown.
    if (!isQuitting) OnDestroyNotQuitting();
}

CallbackHandle QVBehaviour::InvokeCallback(float delay, std::function<void()> lambda, bool unscaleTIme) {
    return StartRoutine(Delayed(delay, std::move(lambda), unscaleTIme));
}

void QVBehaviour::CancelCallback(CallbackHandle handle) {
    if (handle) StopRoutine(handle);
}

// A screen 624 pixels wide gives 0.5.
float QVBehaviour::ScreenScaleW() { return static_cast<float>(engine::Screen::width()) / 1248.0f; }
float QVBehaviour::ScreenScaleH() { return static_cast<float>(engine::Screen::height()) / 2688.0f; }

void QVBehaviour::OpenKeyboard(std::function<void(const std::string&)> action, const std::string& text, int type,
                               bool autocorrection, bool multiline, bool secure, bool alert,
                               const std::string& textPlaceholder, int characterLimit) {
    _keyboardAction = std::move(action);
    _keyboard = keyboardOpener
                    ? keyboardOpener({text, type, autocorrection, multiline, secure, alert, textPlaceholder, characterLimit})
                    : nullptr;
    if (_keyboard) StartRoutine(KeyboardWait(_keyboard, _keyboardAction));
}

}  // namespace douse
