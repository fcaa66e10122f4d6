/*
 * Turns JSON text or a file into a value, and JSON numbers into 64-bit integers, reporting failure
 * through a false return. ParseFile checks the file's size, reads it and hands the text to Parse,
 * which checks size and nesting before the library's parser runs. No state is kept between calls.
 */
#include "platform/engine/JsonText.h"

#include <fstream>
#include <iterator>

namespace engine {

namespace {

// Depth of the deepest array or object, counted on the text itself, so a hostile
// nesting is refused before anything recursive (parse, copy, dump) sees it.
bool DepthWithin(std::string_view text, int limit, int& deepest) {
    // A bracket inside a string is data, so the scan follows quotes and escapes. Kinds of bracket
    // are not matched here; the parser does that. For [[1],{}] the depth peaks at 2.
    int depth = 0;
    bool inString = false, escaped = false;
    deepest = 0;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

}  // namespace

bool JsonText::Parse(std::string_view text, nlohmann::json& out, std::string& error) {
    if (text.size() > kMaxBytes) {
        error = "expected at most " + std::to_string(kMaxBytes) + " bytes of JSON, got " + std::to_string(text.size());
        return false;
    }
    int deepest = 0;
    if (!DepthWithin(text, kMaxDepth, deepest)) {
        error = "expected JSON nested at most " + std::to_string(kMaxDepth) + " levels deep";
        return false;
    }
    try {
        // parse throws before the assignment takes place, so out keeps its old value when the
        // syntax is bad.
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::exception& e) {
        // parse_error for bad syntax, out_of_range for numbers beyond a double (1e999).
        error = std::string("expected valid JSON (") + e.what() + ")";
        return false;
    }
}

bool JsonText::ParseFile(const std::string& file, nlohmann::json& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    in.seekg(0, std::ios::beg);
    // tellg gives -1 when the seek failed. Testing the size here keeps an oversized file from
    // being read into memory.
    if (size < 0 || static_cast<unsigned long long>(size) > kMaxBytes) {
        error = "expected at most " + std::to_string(kMaxBytes) + " bytes of JSON";
        return false;
    }
    std::string text(std::istreambuf_iterator<char>(in), {});
    return Parse(text, out, error);
}

bool JsonText::ToInt64(const nlohmann::json& j, int64_t& out, int64_t lo, int64_t hi) {
    int64_t v = 0;
    // The library counts unsigned numbers as integers too, so this test has to come first;
    // otherwise 2^63 would wrap to a negative value.
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
        v = static_cast<int64_t>(u);
    } else if (j.is_number_integer()) {
        v = j.get<int64_t>();
    } else if (j.is_number_float()) {
        double d = j.get<double>();
        // 2^63 is the first double beyond int64; a whole double below it converts exactly.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            return false;
        v = static_cast<int64_t>(d);
    } else {
        return false;
    }
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace engine
