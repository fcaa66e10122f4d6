/*
 * Turns written text into a typed preference value and moves such values in and out of the
 * engine's preference store. Parsing picks the type from the form of the text, writing dispatches
 * on that type, and reading asks the store for the type before it fetches anything. A parsed value
 * and a stored one can therefore be compared type first, then content. String is the default type,
 * so the string branches fill in only the text.
 */
#include "app/PrefValue.h"

#include <climits>
#include <cstdio>

#include "app/StrictNumber.h"
#include "platform/engine/Prefs.h"

namespace douse {

std::string PrefValue::Describe() const {
    char buf[64];
    switch (type) {
        case Type::Int: return "int " + std::to_string(i);
        case Type::Float: std::snprintf(buf, sizeof buf, "float %g", static_cast<double>(f)); return buf;
        case Type::String: break;
    }
    return "string \"" + s + "\"";
}

// Only the member the type selects is compared, so int 1 and float 1 differ.
bool PrefValue::operator==(const PrefValue& o) const {
    if (type != o.type) return false;
    switch (type) {
        case Type::Int: return i == o.i;
        case Type::Float: return f == o.f;
        case Type::String: break;
    }
    return s == o.s;
}

// An integer outside 32 bits, such as 3000000000, fails the int test and, having no decimal point,
// ends as a string.
PrefValue ParsePrefValue(std::string_view text) {
    PrefValue v;
    long long n = 0;
    double d = 0;
    if (text.substr(0, 2) == "s:") {
        v.s = std::string(text.substr(2));
    } else if (ParseStrictInt(text, n) && n >= INT32_MIN && n <= INT32_MAX) {
        v.type = PrefValue::Type::Int;
        v.i = static_cast<int32_t>(n);
    } else if (text.find('.') != std::string_view::npos && ParseStrictDouble(text, d)) {
        v.type = PrefValue::Type::Float;
        v.f = static_cast<float>(d);
    } else {
        v.s = std::string(text);
    }
    return v;
}

// The first '=' splits: A=b=c gives key A and value b=c. On false both outputs keep their old
// contents.
bool SplitPrefAssignment(std::string_view text, std::string& key, std::string& value) {
    size_t eq = text.find('=');
    if (eq == std::string_view::npos || eq == 0) return false;
    key = std::string(text.substr(0, eq));
    value = std::string(text.substr(eq + 1));
    return true;
}

void WritePref(const std::string& key, const PrefValue& v) {
    switch (v.type) {
        case PrefValue::Type::Int: engine::Prefs::SetInt(key, v.i); return;
        case PrefValue::Type::Float: engine::Prefs::SetFloat(key, v.f); return;
        case PrefValue::Type::String: engine::Prefs::SetString(key, v.s); return;
    }
}

std::optional<PrefValue> ReadPref(const std::string& key) {
    using T = engine::Prefs::Type;
    const T type = engine::Prefs::TypeOf(key);
    if (type == T::None) return std::nullopt;
    // The stored type itself: reading with another type would convert numeric texts.
    PrefValue v;
    if (type == T::Int || type == T::Int64) {
        v.type = PrefValue::Type::Int;
        v.i = engine::Prefs::GetInt(key, 0);
    } else if (type == T::Float) {
        v.type = PrefValue::Type::Float;
        v.f = engine::Prefs::GetFloat(key, 0);
    } else {
        v.s = engine::Prefs::GetString(key, "");
    }
    return v;
}

}  // namespace douse
