// QVBehaviour: the base of every game component.  Its creation hook fills the static
// registry of scene services (GAME, DATAMANAGER, RESOURCESMANAGER, QVMANAGER, PLAYER,
// CAM) by scanning the active scene; it also offers one-shot delayed callbacks, the
// screen scale against the 1248 x 2688 reference screen and the on-screen keyboard.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace gearvane {
class QVManager;
}

namespace douse {

class Game;
class DataManager;
class ResourcesManager;
class Player;
class Character;
class Cam;

// The platform's on-screen keyboard, as the keyboard wait sees it.
struct TouchScreenKeyboard {
    enum class Status { Visible, Done, Canceled, LostFocus };
    Status status = Status::Visible;
    std::string text;
};

struct KeyboardRequest {
    std::string text;
    int type = 0;
    bool autocorrection = false, multiline = false, secure = false, alert = false;
    std::string textPlaceholder;
    int characterLimit = 0;
};

// The player's rig lives above this module (game/player): its registration tells the
// registry how to find a rig under a scene object and how to reach the rig's body.  The
// flow itself only holds the PLAYER handle; player() is defined with the rig.
struct PlayerLink {
    engine::Handle<Player> (*find)(engine::GameObject& root) = nullptr;
    Character* (*character)(const engine::Handle<Player>& rig) = nullptr;
};

// A pending InvokeCallback; 0 is none.
using CallbackHandle = engine::RoutineId;

class QVBehaviour : public engine::Component {
public:
    // The registry: one set per process, written only by the creation hook.
    static inline engine::Handle<Game> GAME;
    static inline engine::Handle<DataManager> DATAMANAGER;
    static inline engine::Handle<ResourcesManager> RESOURCESMANAGER;
    static inline engine::Handle<gearvane::QVManager> QVMANAGER;
    static inline engine::Handle<Player> PLAYER;
    static inline engine::Handle<Cam> CAM;

    Game* game() const;
    DataManager* dataManager() const;
    ResourcesManager* resourcesManager() const;
    gearvane::QVManager* qvManager() const;
    Player* player() const;
    Cam* cam() const;
    // The player's body (the rig's Character); null while there is no player.
    Character* playerCharacter() const;
    static inline PlayerLink playerLink;

    // Runs lambda once after delay seconds of real time (unscaleTIme) or game time.  The
    // wait ends without calling it when this object is deactivated or destroyed first.
    CallbackHandle InvokeCallback(float delay, std::function<void()> lambda, bool unscaleTIme = false);
    void CancelCallback(CallbackHandle handle);

    // Screen size over the reference screen of 1248 x 2688 pixels.
    static float ScreenScaleW();
    static float ScreenScaleH();

    // Opens the platform's keyboard; action gets the text when the input is confirmed.
    void OpenKeyboard(std::function<void(const std::string&)> action, const std::string& text, int type,
                      bool autocorrection, bool multiline, bool secure, bool alert,
                      const std::string& textPlaceholder, int characterLimit);
    // How the platform opens its keyboard; empty when it has none (then nothing opens).
    static inline std::function<std::shared_ptr<TouchScreenKeyboard>(const KeyboardRequest&)> keyboardOpener;

    bool isQuitting = false;

protected:
    void Awake() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;
    virtual void OnDestroyNotQuitting() {}

    std::shared_ptr<TouchScreenKeyboard> _keyboard;
    std::function<void(const std::string&)> _keyboardAction;

private:
    static void FillRegistry();
};

}  // namespace douse
