/*
 * Checks the pieces a script run rests on, without starting the game: turning script text into
 * steps, typing and storing preference values, and finding scene objects by name or path. The
 * parser tests look at both the fields of good steps and the wording of errors. The preference
 * tests write to the process-wide store, so the one that does so clears it before and after. The
 * scene test builds a small object tree by hand in its own runtime, then hides part of it to see
 * the answers change.
 */
#include <gtest/gtest.h>

#include "app/PrefValue.h"
#include "app/SceneQuery.h"
#include "app/Script.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Runtime.h"

using namespace douse;
using Kind = ScriptStep::Kind;

TEST(Script, ParsesEveryStep) {
    ScriptParse p = ParseScript(
        "# comment line\n"
        "tap MenuWin/bNext   # trailing comment\n"
        "\n"
        "drag Icon0 Slot1 0.5\n"
        "drag 0.1 0.4 0.9 0.4\n"
        "key escape\n"
        "wait 1.5\n"
        "wait-state Win 90\n"
        "expect bPlay disabled\n"
        "expect \"Title\" text \"LEVEL \\\"1\\\" # not a comment\"\n"
        "expect state Lose\n"
        "expect pref LANG1 \"12\"\n"
        "bot 3\n"
        "shot out.png\n"
        "dump out.json\n");
    ASSERT_TRUE(p.ok()) << p.error;
    // Fifteen lines of text less the comment line and the blank one give 13 steps, so the index of
    // a step is not its line number.
    ASSERT_EQ(p.steps.size(), 13u);
    const auto& s = p.steps;
    EXPECT_EQ(s[0].kind, Kind::Tap);
    EXPECT_EQ(s[0].line, 2);
    EXPECT_EQ(s[0].names[0], "MenuWin/bNext");
    // The kept source drops the trailing comment and the spaces before it.
    EXPECT_EQ(s[0].source, "tap MenuWin/bNext");
    EXPECT_EQ(s[1].kind, Kind::DragNames);
    EXPECT_EQ(s[1].names[1], "Slot1");
    EXPECT_DOUBLE_EQ(s[1].seconds, 0.5);
    // Both drag forms share one keyword: two names give DragNames, four numbers give DragPoints.
    // The second drag names no duration and so gets the default.
    EXPECT_EQ(s[2].kind, Kind::DragPoints);
    EXPECT_FLOAT_EQ(s[2].points[2], 0.9f);
    EXPECT_DOUBLE_EQ(s[2].seconds, kDefaultDragSeconds);
    EXPECT_EQ(s[3].word, "escape");
    EXPECT_DOUBLE_EQ(s[4].seconds, 1.5);
    EXPECT_EQ(s[5].names[0], "Win");
    EXPECT_DOUBLE_EQ(s[5].seconds, 90);
    EXPECT_EQ(s[6].kind, Kind::ExpectElement);
    EXPECT_EQ(s[6].word, "disabled");
    EXPECT_EQ(s[7].kind, Kind::ExpectText);
    // Inside quotes a backslash-quote becomes a plain quote, and a # is kept as text instead of
    // starting a comment.
    EXPECT_EQ(s[7].word, "LEVEL \"1\" # not a comment");
    EXPECT_EQ(s[8].kind, Kind::ExpectState);
    EXPECT_EQ(s[9].kind, Kind::ExpectPref);
    EXPECT_EQ(s[9].pref.type, PrefValue::Type::String);  // quoted: a string even when it reads as a number
    EXPECT_EQ(s[10].count, 3);
    EXPECT_EQ(s[11].kind, Kind::Shot);
    EXPECT_EQ(s[12].names[0], "out.json");
}

TEST(Script, NamesTheFirstBadLine) {
    struct Case {
        const char* line;
        const char* error;
    };
    // Each error is only a fragment of the expected message, so the rest of the wording may change
    // freely.
    for (Case c : std::vector<Case>{
             {"tap", "tap needs one NAME"},
             {"tap a b", "tap needs one NAME"},
             {"drag a", "drag needs"},
             {"drag 0.1 0.2 1.5 0.2", "screen fractions"},
             {"drag a b soon", "not a number of seconds"},
             {"key f1", "unknown key \"f1\""},
             {"wait", "wait needs SECONDS"},
             {"wait -1", "wait needs SECONDS"},
             {"wait 1s", "wait needs SECONDS"},
             {"wait-state Paused", "wait-state needs"},
             {"expect state Paused", "unknown state \"Paused\""},
             {"expect bPlay visible", "expect needs"},
             {"expect bPlay text \"open", "a quote is not closed"},
             {"bot 0", "bot needs a number of levels"},
             {"shot", "shot needs a FILE"},
             {"click bPlay", "unknown step \"click\""},
         }) {
        // The bad line comes third, after a good step and a comment, and a well-formed step
        // follows it. The parse must still fail as a whole.
        ScriptParse p = ParseScript(std::string("wait 1\n# fine so far\n") + c.line + "\ntap never");
        EXPECT_FALSE(p.ok()) << c.line;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(p.error.rfind("line 3: ", 0), 0u) << p.error;
        EXPECT_NE(p.error.find(c.error), std::string::npos) << c.line << " -> " << p.error;
    }
}

TEST(PrefValue, TakesTheNaturalType) {
    struct Case {
        const char* text;
        PrefValue::Type type;
        const char* described;
    };
    using T = PrefValue::Type;
    // The text alone decides the type: whole numbers become Int, those with a decimal point Float,
    // the rest String. An s: prefix forces String and is dropped, so s:12 gives the string 12.
    for (Case c : std::vector<Case>{
             {"12", T::Int, "int 12"},
             {"-3", T::Int, "int -3"},
             {"0.5", T::Float, "float 0.5"},
             {"-2.25", T::Float, "float -2.25"},
             {"s:12", T::String, "string \"12\""},
             {"FR", T::String, "string \"FR\""},
             {"", T::String, "string \"\""},
             {"1e5", T::String, "string \"1e5\""},        // no decimal point
             {"12abc", T::String, "string \"12abc\""},
             {"4294967296", T::String, "string \"4294967296\""},  // past a 32-bit int
             {"nan.", T::String, "string \"nan.\""},
         }) {
        PrefValue v = ParsePrefValue(c.text);
        EXPECT_EQ(v.type, c.type) << c.text;
        EXPECT_EQ(v.Describe(), c.described) << c.text;
    }
}

TEST(PrefValue, ReadsBackWhatWasWrittenWithItsType) {
    engine::Prefs::DeleteAll();
    // LANG1 is the telling case: if the store lost the type, its 12 would come back as an int.
    for (const char* text : {"LEVEL1=12", "VOLUME1=0.75", "LANG1=s:12", "NAME1=Ann"}) {
        std::string key, value;
        ASSERT_TRUE(SplitPrefAssignment(text, key, value));
        WritePref(key, ParsePrefValue(value));
        std::optional<PrefValue> back = ReadPref(key);
        ASSERT_TRUE(back) << text;
        EXPECT_TRUE(*back == ParsePrefValue(value)) << text << " read back as " << back->Describe();
    }
    // Relies on the loop above having written LEVEL1, because the result is dereferenced without a
    // check.
    EXPECT_EQ(ReadPref("LEVEL1")->Describe(), "int 12");
    EXPECT_FALSE(ReadPref("MISSING1"));
    std::string key, value;
    // An assignment needs a key before the equals sign, and the next line shows that the sign
    // itself is required.
    EXPECT_FALSE(SplitPrefAssignment("=3", key, value));
    EXPECT_FALSE(SplitPrefAssignment("LEVEL1", key, value));
    engine::Prefs::DeleteAll();
}

TEST(SceneQuery, FindsByNameOrPathAndSaysWhyNot) {
    engine::Runtime rt;
    auto* canvas = new engine::GameObject("Canvas");
    auto* home = new engine::GameObject("MenuHome", &canvas->transform());
    auto* win = new engine::GameObject("MenuWin", &canvas->transform());
    // The inner object is built first and becomes the Label's parent, so each menu holds a button
    // with a Label of the same name.
    new engine::GameObject("Label", &(new engine::GameObject("bPlay", &home->transform()))->transform());
    new engine::GameObject("Label", &(new engine::GameObject("bNext", &win->transform()))->transform());
    rt.Tick();

    EXPECT_EQ(PathOf(*FindShown(rt, "bPlay/Label").object), "Canvas/MenuHome/bPlay/Label");
    EXPECT_EQ(FindAll(rt, "Label").size(), 2u);
    EXPECT_TRUE(FindAll(rt, "MenuHome/Label").empty());  // a path names direct parents
    EXPECT_NE(FindShown(rt, "Label").error.find("names 2 shown objects"), std::string::npos);
    EXPECT_EQ(FindShown(rt, "bStart").error, "no element named bStart");

    // Deactivating the menu hides its whole subtree, so the name Label, ambiguous a moment ago,
    // now finds a single shown object.
    win->SetActive(false);
    EXPECT_EQ(PathOf(*FindShown(rt, "Label").object), "Canvas/MenuHome/bPlay/Label");
    // The message names the inactive ancestor, not the object asked for, which was never switched
    // off itself.
    EXPECT_EQ(FindShown(rt, "bNext/Label").error, "bNext/Label is hidden (Canvas/MenuWin is inactive)");
}
