/*
 * Turns script text into a list of typed steps, one line at a time. Each line is cut into words,
 * the first word chooses the step, and the remaining words are checked for number and form before
 * they are stored in the fields that step uses. The first bad line ends parsing with an error that
 * carries its line number. Steps parsed before it stay in the result, so a caller has to look at
 * ok() before running them.
 */
#include "app/Script.h"

#include "app/StrictNumber.h"

namespace douse {

namespace {

// The quoted flag outlives the quotes themselves, because expect pref treats a quoted value
// differently from a bare one.
struct Word {
    std::string text;
    bool quoted = false;
};

// Splits a line into words; stops at an unquoted '#'.  False on an open quote.
bool SplitWords(std::string_view line, std::vector<Word>& words, std::string& source) {
    size_t i = 0, end = line.size();
    while (i < end) {
        while (i < end && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        // A '#' counts only where a word would begin: in a#b it is an ordinary character of the
        // word.
        if (i >= end || line[i] == '#') break;
        Word w;
        if (line[i] == '"') {
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < end) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash escapes only a quote or another backslash; before anything else it
                // stays in the text, so "a\b" keeps all three characters.
                if (c == '\\' && i < end && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                w.text += c;
            }
            if (!closed) return false;
        } else {
            while (i < end && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w.text += line[i++];
        }
        words.push_back(std::move(w));
        // Rewritten after each word, so it ends at the last word and leaves out trailing blanks
        // and the comment.
        source = std::string(line.substr(0, i));
    }
    return true;
}

bool Seconds(const std::string& s, double& v) { return ParseStrictDouble(s, v) && v >= 0; }

}  // namespace

// Script state names are case-sensitive, and None is accepted although the error messages do not
// list it.
bool IsStateName(std::string_view n) { return n == "None" || n == "Home" || n == "Playing" || n == "Win" || n == "Lose"; }

ScriptParse ParseScript(std::string_view text) {
    ScriptParse out;
    int lineNo = 0;
    size_t pos = 0;
    // The test is <= so that the text after the last newline is handled as a line too, even when
    // empty. The final line sets the position one past the size, which ends the loop.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        std::vector<Word> w;
        ScriptStep s;
        s.line = lineNo;
        // Returns a copy of the result with the error set, so each failing branch can leave the
        // function in one statement.
        auto fail = [&](const std::string& why) {
            out.error = "line " + std::to_string(lineNo) + ": " + why;
            return out;
        };
        if (!SplitWords(line, w, s.source)) return fail("a quote is not closed");
        // Blank and comment lines make no step but have already been counted, which keeps the
        // numbers in messages equal to those in the file.
        if (w.empty()) continue;
        const std::string& cmd = w[0].text;
        const size_t args = w.size() - 1;
        // Argument 0 is the word after the command. The index is not checked here, so each branch
        // tests the argument count first.
        auto arg = [&](size_t i) -> const std::string& { return w[i + 1].text; };
        if (cmd == "tap") {
            if (args != 1) return fail("tap needs one NAME");
            s.kind = ScriptStep::Kind::Tap;
            s.names = {arg(0)};
        } else if (cmd == "drag") {
            double p[4];
            // Four leading numbers make it a drag between points. Otherwise two or three arguments
            // are names, so "drag 1 2" drags the object named 1 onto the one named 2.
            bool numeric = args >= 4;
            for (size_t i = 0; numeric && i < 4; ++i) numeric = ParseStrictDouble(arg(i), p[i]);
            size_t rest;
            if (numeric && (args == 4 || args == 5)) {
                for (double f : p)
                    if (f < 0 || f > 1) return fail("drag points are screen fractions between 0 and 1");
                s.kind = ScriptStep::Kind::DragPoints;
                for (int i = 0; i < 4; ++i) s.points[i] = static_cast<float>(p[i]);
                rest = 4;
            } else if (args == 2 || args == 3) {
                s.kind = ScriptStep::Kind::DragNames;
                s.names = {arg(0), arg(1)};
                rest = 2;
            } else {
                return fail("drag needs NAME NAME [SECONDS] or X0 Y0 X1 Y1 [SECONDS]");
            }
            s.seconds = kDefaultDragSeconds;
            // Here rest is the index of the optional length. In "drag 0.5 0.9 0.5 0.2 1" it is 4,
            // and argument 4 gives one second. Zero is refused, though wait accepts it.
            if (args > rest && (!Seconds(arg(rest), s.seconds) || s.seconds <= 0))
                return fail("drag length \"" + arg(rest) + "\" is not a number of seconds");
        } else if (cmd == "key") {
            if (args != 1) return fail("key needs one key name");
            const std::string& k = arg(0);
            if (k != "escape" && k != "back" && k != "backspace" && k != "return" && k != "enter")
                return fail("unknown key \"" + k + "\" (escape, back, backspace, return)");
            s.kind = ScriptStep::Kind::Key;
            // Enter is folded into return, so the runner has one name for both.
            s.word = k == "enter" ? "return" : k;
        } else if (cmd == "wait") {
            if (args != 1 || !Seconds(arg(0), s.seconds)) return fail("wait needs SECONDS");
            s.kind = ScriptStep::Kind::Wait;
        } else if (cmd == "wait-state") {
            if (args < 1 || args > 2 || !IsStateName(arg(0))) return fail("wait-state needs Home|Playing|Win|Lose [TIMEOUT]");
            s.kind = ScriptStep::Kind::WaitState;
            s.names = {arg(0)};
            s.seconds = kDefaultStateTimeout;
            if (args == 2 && (!Seconds(arg(1), s.seconds) || s.seconds <= 0)) return fail("wait-state timeout \"" + arg(1) + "\" is not a number of seconds");
        } else if (cmd == "expect") {
            // The state and pref forms are tested before the element forms, so "expect state
            // shown" is read as a check for a state called shown and is refused.
            if (args == 2 && arg(0) == "state") {
                if (!IsStateName(arg(1))) return fail("unknown state \"" + arg(1) + "\" (Home, Playing, Win, Lose)");
                s.kind = ScriptStep::Kind::ExpectState;
                s.names = {arg(1)};
            } else if (args == 3 && arg(0) == "pref") {
                s.kind = ScriptStep::Kind::ExpectPref;
                s.names = {arg(1)};
                // A quoted value is a string whatever it looks like.
                s.pref = w[3].quoted ? ParsePrefValue("s:" + arg(2)) : ParsePrefValue(arg(2));
            } else if (args == 3 && arg(1) == "text") {
                s.kind = ScriptStep::Kind::ExpectText;
                s.names = {arg(0)};
                s.word = arg(2);
            } else if (args == 2 && (arg(1) == "shown" || arg(1) == "hidden" || arg(1) == "enabled" || arg(1) == "disabled")) {
                s.kind = ScriptStep::Kind::ExpectElement;
                s.names = {arg(0)};
                s.word = arg(1);
            } else {
                return fail("expect needs NAME shown|hidden|enabled|disabled, NAME text \"...\", state STATE or pref KEY VALUE");
            }
        } else if (cmd == "bot") {
            long long n = 0;
            // The upper bound also guarantees that the narrowing to int below keeps the value.
            if (args != 1 || !ParseStrictInt(arg(0), n) || n < 1 || n > 10000) return fail("bot needs a number of levels");
            s.kind = ScriptStep::Kind::Bot;
            s.count = static_cast<int>(n);
        } else if (cmd == "shot" || cmd == "dump") {
            if (args != 1 || arg(0).empty()) return fail(cmd + " needs a FILE");
            s.kind = cmd == "shot" ? ScriptStep::Kind::Shot : ScriptStep::Kind::Dump;
            s.names = {arg(0)};
        } else {
            return fail("unknown step \"" + cmd + "\"");
        }
        out.steps.push_back(std::move(s));
    }
    return out;
}

}  // namespace douse
