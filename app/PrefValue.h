// PrefValue: a stored preference with its type, as `--pref KEY=VALUE` writes it and a
// script's `expect pref KEY VALUE` reads it.  Keys are the stored keys as they are
// (the game's own keys carry the store's suffix 1: LEVEL1, BOSSLEVEL1, SLOT11).
// Natural type of a written value: an integer literal is an int, a number with a
// decimal point a float, anything else a string; "s:" in front forces a string
// (s:12 is the string "12").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace douse {

struct PrefValue {
    enum class Type { Int, Float, String };
    Type type = Type::String;
    int32_t i = 0;
    float f = 0;
    std::string s;
    // "int 12", "float 0.5", "string \"FR\"".
    std::string Describe() const;
    bool operator==(const PrefValue& o) const;
};

PrefValue ParsePrefValue(std::string_view text);
// "KEY=VALUE" -> key and value; false when there is no '=' or the key is empty.
bool SplitPrefAssignment(std::string_view text, std::string& key, std::string& value);

void WritePref(const std::string& key, const PrefValue& value);
// The stored value and its type, or nothing when the key is not stored.
std::optional<PrefValue> ReadPref(const std::string& key);

}  // namespace douse
