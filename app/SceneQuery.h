// SceneQuery: finds the scene objects a script names, by object name or by a path of
// names ("MenuWin/bNext": an object bNext whose parent is MenuWin), in the game scene
// and in the objects kept across scenes (the services' windows, the ad overlay).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine

namespace douse {

// Every living object, depth first in scene order, inactive ones included.
std::vector<engine::GameObject*> AllObjects(engine::Runtime& runtime);
// "Canvas/MenuHome/bPlay".
std::string PathOf(const engine::GameObject& g);
// True when the names of g and its nearest ancestors end with `path`.
bool MatchesPath(const engine::GameObject& g, std::string_view path);
std::vector<engine::GameObject*> FindAll(engine::Runtime& runtime, std::string_view path);

struct Lookup {
    engine::GameObject* object = nullptr;
    std::string error;  // why no single shown object answers the name
};
// The one active object answering `path`; otherwise says whether none exists, all are
// hidden (naming the inactive ancestor) or several answer.
Lookup FindShown(engine::Runtime& runtime, std::string_view path);
// "Canvas/MenuCustomize is inactive" for an object not active in the hierarchy.
std::string WhyHidden(const engine::GameObject& g);

}  // namespace douse
