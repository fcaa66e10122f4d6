// Script: the step language of `douse --script FILE`, one step per line, `#` starting
// a comment, words separated by spaces, "double quotes" around a word with spaces
// (\" and \\ inside).  Parsing checks every line before anything runs.
//   tap NAME                         drag NAME NAME [SECONDS]   drag X0 Y0 X1 Y1 [SECONDS]
//   key escape|back|backspace|return wait SECONDS               wait-state STATE [TIMEOUT]
//   expect NAME shown|hidden|enabled|disabled                   expect NAME text "..."
//   expect state STATE               expect pref KEY VALUE
//   bot LEVELS                       shot FILE                  dump FILE
// NAME is an object name or a path of names, Parent/Child.  Drag points X Y are screen
// fractions from the top-left corner.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/PrefValue.h"

namespace douse {


struct ScriptStep {
    enum class Kind { Tap, DragNames, DragPoints, Key, Wait, WaitState, ExpectElement, ExpectText, ExpectState, ExpectPref, Bot, Shot, Dump };
    Kind kind = Kind::Wait;
    int line = 0;          // 1-based line in the file
    std::string source;    // the line as written, without its comment
    std::vector<std::string> names;  // element names, a key, a state, a file
    std::string word;      // shown|hidden|enabled|disabled; the key name; the expected text
    float points[4] = {0, 0, 0, 0};
    double seconds = 0;    // drag length, wait, wait-state timeout
    int count = 0;         // bot levels
    PrefValue pref;        // expect pref
};

struct ScriptParse {
    std::vector<ScriptStep> steps;
    std::string error;  // "line 3: ...", empty when the whole text parsed
    bool ok() const { return error.empty(); }
};

ScriptParse ParseScript(std::string_view text);

// Game states a script names: Home, Playing, Win, Lose (and None).
bool IsStateName(std::string_view name);

inline constexpr double kDefaultDragSeconds = 0.3;
inline constexpr double kDefaultStateTimeout = 30;

}  // namespace douse
