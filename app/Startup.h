// Start-up of the game: binds every component, builds the services template once (kept
// across scene loads), then loads the game scene.  The runtime, resources, preferences
// and data folder are set up by the caller.
#pragma once

#include <string>

namespace engine {
class Runtime;
}

namespace douse {

inline constexpr const char* kGameScene = "Scenes/Game";
// The shipped maps' navigation meshes (a resource path, .bin), loaded by StartGame.
inline constexpr const char* kBakedNavigation = "Navigation/Meshes";

// Binds every component class of the game and its services (idempotent).
void RegisterGameComponents();

// False (after an error line) when the services or the game scene cannot start; the
// runtime is left running with whatever did load.
bool StartGame(engine::Runtime& runtime, const std::string& scene = kGameScene);

// Starts the game, makes the navigation mesh of every map the game can pick and writes
// them to file (the content of kBakedNavigation).  The count of meshes, -1 on failure.
int BakeNavigation(engine::Runtime& runtime, const std::string& file);

// The translation code matching `code` in any case ("fr" -> "FR"); "" when the game has
// no such translation.
std::string KnownLanguage(const std::string& code);
// The codes of every translation, in order, separated by spaces.
std::string LanguageList();
// Stores the language and rewrites every text on screen (after StartGame).
void ApplyLanguage(const std::string& code);

}  // namespace douse
