// Snapshot: the game at this frame as JSON, for scripts and testers:
//   {"frame", "game_time", "state", "level", "boss_level", "map", "boss_map",
//    "weapons": {"equipped": [name|null x3], "selected": slot}, "enemies": [{"name", "position"}],
//    "bonuses": [...], "language": null, "advertisement": null|"interstitial"|"rewarded"|"consent",
//    "banner": bool, "ui": [{"name", "path", "text"?, "shown", "enabled"?, "rect": [x, y, w, h],
//    "children": [...]}]}
// UI rectangles are screen pixels from the bottom-left.  Hidden elements are listed
// with "shown": false and without their children.  Bonuses are the player's bonus
// effects switched on; the language is null until the game translates its texts.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Runtime;
}

namespace douse {

nlohmann::ordered_json TakeSnapshot(engine::Runtime& runtime);
// False when the file cannot be written.
bool WriteSnapshot(engine::Runtime& runtime, const std::string& file);

}  // namespace douse
