/*
 * Checks how saved progress is written to and read back from the preferences. Each test gets a
 * fresh runtime and emptied preferences, then goes in through the DataManager component or the
 * static ADataManager calls, and often looks at the raw engine::Prefs entry to pin the stored key
 * and value. Later tests plant extreme numbers, texts and broken JSON under those keys directly,
 * to fix what a reader returns or throws for data the game would not normally write.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>

#include "game/flow/DataManager.h"
#include "game/flow/JsonUtilityArray.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Runtime.h"

namespace douse {
namespace {

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Emptied before the component is added, so no value left by an earlier test can stand in
        // for a default.
        engine::Prefs::DeleteAll();
        data = (new engine::GameObject("Data"))->AddComponent<DataManager>();
    }
    // As a member, the runtime is constructed before SetUp runs, so it exists when the GameObject
    // is created there.
    engine::Runtime rt;
    DataManager* data = nullptr;
};

TEST_F(ProgressTest, FreshInstallDefaults) {
    EXPECT_EQ(data->GetLevel(), 1);
    EXPECT_EQ(data->BossLevel(), 0);
    EXPECT_EQ(data->GetLevelUnlock(), 0);
    EXPECT_EQ(data->Slot1() + data->Slot2() + data->Slot3(), 0);
    EXPECT_EQ(data->GetPseudo(), "Player");
    // -1 tells "no character chosen" apart from character 0, which is a valid choice.
    EXPECT_EQ(data->GetNumCharacter(), -1);
    // Reading the defaults above must not store them: the level key is still absent.
    EXPECT_FALSE(ADataManager::HasKey(DataManager::LEVEL));
}

TEST_F(ProgressTest, KeysCarryTheVersionDigit) {
    EXPECT_EQ(ADataManager::GetKey("LEVEL"), "LEVEL1");
    EXPECT_EQ(data->NextLevel(), 2);
    EXPECT_EQ(engine::Prefs::GetInt("LEVEL1", 0), 2);
    EXPECT_TRUE(ADataManager::HasKey(DataManager::LEVEL));

    data->UnlockNumCharacter(3);
    // The key is the name, then the character number, then the version digit: NUMCHARACTER + 3 +
    // 1. The chosen character sits under NUMCHARACTER1, without a number in between.
    EXPECT_EQ(engine::Prefs::GetInt("NUMCHARACTER31", 0), 1);
    data->SetNumCharacter(3);
    EXPECT_EQ(engine::Prefs::GetInt("NUMCHARACTER1", 0), 3);
    data->SetBossLevel(4);
    data->SetSlot2(7);
    EXPECT_EQ(engine::Prefs::GetInt("BOSSLEVEL1", 0), 4);
    // The 2 belongs to the slot's name and the 1 is the version digit.
    EXPECT_EQ(engine::Prefs::GetInt("SLOT21", 0), 7);
}

TEST_F(ProgressTest, LevelStepsAndUnlockProgress) {
    // Level 1 is the floor, so stepping back from it stays at 1.
    EXPECT_EQ(data->PrevLevel(), 1);
    ADataManager::SetInt(DataManager::LEVEL, 5);
    EXPECT_EQ(data->PrevLevel(), 4);
    EXPECT_EQ(data->GetLevel(), 4);
    data->AddLvlUnlock(3);
    // Unlock progress adds up rather than being replaced: 3 + 3 gives 6.
    data->AddLvlUnlock(3);
    EXPECT_EQ(data->GetLevelUnlock(), 6);
}

TEST_F(ProgressTest, CharacterZeroIsAlwaysUnlocked) {
    EXPECT_TRUE(data->IsUnlockNumCharacter(0));
    EXPECT_FALSE(data->IsUnlockNumCharacter(4));
    data->UnlockNumCharacter(4);
    EXPECT_TRUE(data->IsUnlockNumCharacter(4));
}

// Walks one key through each kind of stored value. The default passed is true throughout, so a
// false result can only come from what is stored.
TEST_F(ProgressTest, BooleansAreOneAndZero) {
    EXPECT_TRUE(ADataManager::GetBool("FLAG", true));
    ADataManager::SetBool("FLAG", false);
    EXPECT_FALSE(ADataManager::GetBool("FLAG", true));
    ADataManager::SetInt("FLAG", 2);
    // Only a stored 1 reads as true; 2 is present and an integer, so it gives false and not the
    // default.
    EXPECT_FALSE(ADataManager::GetBool("FLAG", true));
    // A value of another type reads as the default, unless it is a text holding an integer.
    ADataManager::SetString("FLAG", "yes");
    EXPECT_TRUE(ADataManager::GetBool("FLAG", true));
    EXPECT_EQ(ADataManager::GetInt("FLAG", 9), 9);
    ADataManager::SetString("FLAG", "0");
    EXPECT_FALSE(ADataManager::GetBool("FLAG", true));
}

TEST_F(ProgressTest, DeleteAllOnlyWhenForcedAndThenEverything) {
    data->NextLevel();
    engine::Prefs::SetInt("BONUSTRIPLE", 3);  // undecorated, like the bonus counters
    ADataManager::DeleteAll(false);
    EXPECT_EQ(data->GetLevel(), 2);
    EXPECT_TRUE(engine::Prefs::HasKey("BONUSTRIPLE"));
    ADataManager::DeleteAll(true);
    EXPECT_EQ(data->GetLevel(), 1);
    EXPECT_FALSE(engine::Prefs::HasKey("BONUSTRIPLE"));
}

TEST_F(ProgressTest, ObjectsAndArraysAsJson) {
    EXPECT_EQ(JsonUtilityArray::ToJson(std::vector<int>{1, 2, 3}), "[1,2,3]");
    EXPECT_EQ(JsonUtilityArray::FromJson<int>("[1,2,3]"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(JsonUtilityArray::ToJson(std::vector<std::string>{}), "[]");
    // A truncated array throws instead of returning the elements read so far.
    EXPECT_THROW(JsonUtilityArray::FromJson<int>("[1,"), nlohmann::json::exception);

    std::map<std::string, double> revenue{{"inter", 0.25}};
    ADataManager::SetObject("REV", revenue);
    EXPECT_EQ((ADataManager::GetObject<std::map<std::string, double>>("REV", "{}")), revenue);
    EXPECT_TRUE((ADataManager::GetObject<std::map<std::string, double>>("NONE", "{}")).empty());
    ADataManager::SetString("REV", "not json");
    // The "{}" default stands in for a missing key only. Text that is present but does not parse
    // throws, and the next check shows the failed read leaves it in place.
    EXPECT_THROW((ADataManager::GetObject<std::map<std::string, double>>("REV", "{}")), nlohmann::json::exception);
    EXPECT_EQ(ADataManager::GetString("REV", ""), "not json");
}

}  // namespace
}  // namespace douse

namespace douse {
namespace {

// Levels and counters at the end of their range stay there instead of wrapping; a
// level stored as text by hand is read as its number and then written as an integer.
TEST_F(ProgressTest, LevelsAndCountersSaturateAndATextLevelIsItsNumber) {
    constexpr int kMax = std::numeric_limits<int>::max();
    engine::Prefs::SetInt("LEVEL1", kMax);
    EXPECT_EQ(data->NextLevel(), kMax);
    EXPECT_EQ(data->GetLevel(), kMax);
    // Starts from the smallest int, where subtracting one would overflow; the result is lifted to
    // the default level.
    engine::Prefs::SetInt("LEVEL1", std::numeric_limits<int>::min());
    EXPECT_EQ(data->PrevLevel(), DataManager::DEFAULT_LEVEL);
    engine::Prefs::SetInt("UNLOCKLEVEL1", kMax - 1);
    // kMax - 1 + 3 lies beyond an int, so the sum has to stop at kMax.
    data->AddLvlUnlock(3);
    EXPECT_EQ(data->GetLevelUnlock(), kMax);

    engine::Prefs::SetString("LEVEL1", "12");
    EXPECT_EQ(data->GetLevel(), 12);
    EXPECT_EQ(data->NextLevel(), 13);
    EXPECT_EQ(engine::Prefs::GetInt("LEVEL1", 0), 13);
}

// A stored object whose text is hostile is the reader's error, never a crash.
TEST_F(ProgressTest, HostileStoredObjectsAreReaderErrors) {
    // Three ways to fail: brackets nested 100000 deep, a number too large for a double, and a
    // string where the map needs a number. All must surface as the JSON library's own exception
    // type, which callers can catch.
    for (std::string text : {std::string(100000, '[') + std::string(100000, ']'), std::string(R"({"a": 1e999})"),
                             std::string(R"({"a": "x"})")}) {
        ADataManager::SetString("REV", text);
        EXPECT_THROW((ADataManager::GetObject<std::map<std::string, double>>("REV", "{}")), nlohmann::json::exception);
        EXPECT_EQ(ADataManager::GetString("REV", ""), text);
    }
}

}  // namespace
}  // namespace douse
