/*
 * Exercises the services object: a main manager with data, A/B testing, analytics, attribution,
 * push and social managers beside it on one game object. The fixture starts a test from empty
 * preferences, reset SDK records and a default configuration; Build composes the object, and
 * Relaunch removes it while the preferences remain, which imitates a later run. Tests tick the
 * runtime or call the managers, then read SDK event lists, stored preferences and captured log
 * lines. Counters, sent milestones and the drawn sample live in the preferences.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/sdk/Sdk.h"
#include "services/Gearvane.h"

namespace gearvane {
namespace {

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Random::InitState(42);
        engine::Prefs::DeleteAll();
        sdk::Analytics::Reset();
        sdk::Attribution::Reset();
        sdk::Social::Reset();
        RegisterComponents();
        QVManager::SetTestBuildOverride(true);
        config = std::make_shared<QVConfig>();
    }
    void TearDown() override { QVManager::SetTestBuildOverride(std::nullopt); }

    // The services object as the template composes it, with the given configuration.
    QVManager* Build(const char* name = "QVManager") {
        auto* g = new engine::GameObject(name);
        // The object stays inactive while it is put together, so that the configuration and the
        // sibling managers are in place when activation starts them.
        g->SetActive(false);
        auto* m = g->AddComponent<QVManager>();
        m->qvConfig = config;
        g->AddComponent<QVDataManager>();
        g->AddComponent<ABTestingManager>();
        g->AddComponent<AnalyticsManager>();
        g->AddComponent<MmpManager>();
        g->AddComponent<PushNotificationManager>();
        g->AddComponent<SocialManager>();
        g->SetActive(true);
        // May point to a manager that destroyed itself during activation, when another one is
        // already registered; alive() tells.
        return m;
    }

    // A later run: the services object goes, the preferences stay.
    void Relaunch() {
        // Removal has to be immediate: if the old instance were still registered, the next Build
        // would be taken for a duplicate and destroy itself. Does nothing when no manager is
        // registered.
        if (QVManager* m = QVManager::instance.get()) engine::DestroyImmediate(&m->gameObject());
    }

    engine::Runtime rt;
    engine::LogCapture log;
    std::shared_ptr<QVConfig> config;
};

TEST_F(ServicesTest, ManagersRegisterAndASecondServicesManagerDestroysItselfAtOnce) {
    QVManager* m = Build();
    EXPECT_EQ(QVManager::instance.get(), m);
    EXPECT_EQ(BaseManager::qvManager(), m);
    EXPECT_NE(m->dataManager.get(), nullptr);
    EXPECT_NE(m->abTestingManager.get(), nullptr);
    EXPECT_NE(m->analyticsManager.get(), nullptr);
    EXPECT_NE(m->mmpManager.get(), nullptr);
    EXPECT_NE(m->pushNotificationManager.get(), nullptr);
    EXPECT_NE(m->socialManager.get(), nullptr);
    EXPECT_EQ(log.Count("[Gearvane] QVManager : Initialize !"), 1);
    // Kept across scene loads.
    EXPECT_EQ(&m->gameObject().scene(), &rt.persistentScene());
    rt.UnloadActiveScene("Next");
    EXPECT_EQ(QVManager::instance.get(), m);

    QVManager* copy = Build("Copy");
    EXPECT_FALSE(copy->alive());
    EXPECT_EQ(QVManager::instance.get(), m);
    EXPECT_EQ(m->dataManager->gameObject().name(), "QVManager");
    EXPECT_EQ(log.Count("[Gearvane] QVManager : Initialize !"), 1);
}

TEST_F(ServicesTest, BootstrapperBuildsTheTemplateOnce) {
    // Uses the template and its configuration, not the fixture's config. The second call reports
    // success without building, since the persistent scene still has one root.
    ASSERT_TRUE(QVBootstrapper::ExecuteQVManager());
    QVManager* m = QVManager::instance.get();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->qvConfig, nullptr);
    EXPECT_EQ(m->qvConfig->gameQvId, "douse");
    ASSERT_TRUE(QVBootstrapper::ExecuteQVManager());
    EXPECT_EQ(QVManager::instance.get(), m);
    EXPECT_EQ(rt.persistentScene().rootCount(), 1);
}

TEST_F(ServicesTest, OutsideTestBuildsOptionalLogsAreOffWhateverTheAssetSays) {
    QVManager::SetTestBuildOverride(false);
    config->activeLogs = QVLogCategories::GVRequests | QVLogCategories::AdMediation;
    config->ABDebugLog = true;
    QVManager* m = Build();
    // The manager must switch the logs off in a copy of the configuration; clearing them in the
    // shared object would change the asset for whoever uses it next.
    EXPECT_EQ(m->qvConfig->activeLogs, QVLogCategories::None);
    EXPECT_FALSE(m->qvConfig->ABDebugLog);
    EXPECT_EQ(config->activeLogs, QVLogCategories::GVRequests | QVLogCategories::AdMediation);  // the asset itself
    rt.Tick();
    EXPECT_EQ(log.Count("[AB Testing] : "), 0);
}

TEST_F(ServicesTest, LaunchCountRisesAtTheFirstFrame) {
    QVManager* m = Build();
    // The count is still 0 here, and 0 does not pass for a first launch: the answer turns true
    // when the first frame raises it to 1, and the next frame leaves it true.
    EXPECT_FALSE(m->IsFirstTimeAppLaunched());
    rt.Tick();
    EXPECT_EQ(m->GetPlayerLaunchCount(), 1);
    EXPECT_TRUE(m->IsFirstTimeAppLaunched());
    rt.Tick();
    EXPECT_TRUE(m->IsFirstTimeAppLaunched());
}

TEST_F(ServicesTest, TheTwentiethLaunchSendsItsEventOnceTheProvidersAreReady) {
    // Stored counts of 18, 19 and 20 make this the 19th, 20th and 21st launch, so the event is
    // checked on both sides of its number. Preferences are cleared per case, which also forgets
    // that the event was sent.
    for (int before : {18, 19, 20}) {
        SCOPED_TRACE(before + 1);
        engine::Prefs::DeleteAll();
        sdk::Attribution::Reset();
        engine::Runtime run;
        ADataManager::SetInt(QVDataManager::PLAYER_LAUNCH_COUNT, before);
        QVManager* m = Build();
        run.Tick();
        // Counting the launch is not enough: the event waits for the attribution manager, and
        // initialising that twice must not send it twice.
        EXPECT_EQ(sdk::Attribution::CountEvent("20_game_launch"), 0);
        m->mmpManager->Initialize();
        m->mmpManager->Initialize();
        EXPECT_TRUE(sdk::Attribution::IsInitialized());
        EXPECT_EQ(sdk::Attribution::CountEvent("20_game_launch"), before + 1 == 20 ? 1 : 0);
    }
}

TEST_F(ServicesTest, GameHooksOpenAndCloseOneGameAndRecordIt) {
    QVManager* m = Build();
    rt.Tick();
    m->OnGameFinished(true);  // no game open: nothing
    EXPECT_EQ(sdk::Analytics::CountEvent("qv_level_finished"), 0);

    m->OnGameStarted(3);
    m->OnGameStarted(8);  // ignored
    EXPECT_TRUE(m->HasGameStarted());
    EXPECT_EQ(m->currentLevel(), 3);
    EXPECT_EQ(m->dataManager->GetPlayerGameCount(), 1);
    rt.RunFrames(30);
    m->OnGameFinished(true);
    EXPECT_FALSE(m->HasGameStarted());

    m->OnGameStarted(5);
    m->OnGameFinished(false, 12.5f);

    const SessionData& s = m->analyticsManager->session();
    ASSERT_EQ(s.games.size(), 2u);
    EXPECT_EQ(s.games[0].level, 3);
    EXPECT_EQ(s.games[0].status, "WIN");
    EXPECT_EQ(s.games[0].data, "{}");
    // 30 frames at 60 per second are 0.5 s, recorded as 500 milliseconds.
    EXPECT_EQ(s.games[0].playtime, 500);
    EXPECT_EQ(s.games[1].status, "LOSE");
    EXPECT_EQ(s.games[1].data, R"({"score":12.5})");
    EXPECT_EQ(s.nb_start, 0);
    EXPECT_EQ(s.nb_win, 1);
    EXPECT_EQ(s.nb_lose, 1);
    // A won level 3 is a milestone; a lost level 5 is not; both finish a level.
    EXPECT_EQ(sdk::Analytics::CountEvent("qv_level_finished"), 2);
    EXPECT_EQ(sdk::Analytics::CountEvent("qv_3_level_reached"), 1);
    EXPECT_EQ(sdk::Analytics::CountEvent("qv_5_level_reached"), 0);
    EXPECT_EQ(sdk::Attribution::EventNames(), std::vector<std::string>{"3_level_reached"});
}

TEST_F(ServicesTest, DataThatCannotBeSerialisedReportsEmptyData) {
    QVManager* m = Build();
    m->OnGameStarted(4);
    // The JSON library throws when it writes out a string that is not valid UTF-8. The manager has
    // to handle that, log it with the level, store an empty object and still close the game.
    m->OnGameFinished(true, nlohmann::json(std::string("\xff\xfe")));  // not UTF-8
    EXPECT_EQ(log.Count("Could not generate Json from the data given at the end of level 4"), 1);
    EXPECT_EQ(m->analyticsManager->session().games[0].data, "{}");
    EXPECT_FALSE(m->HasGameStarted());
}

TEST_F(ServicesTest, MilestoneEventsGoOutOnceEver) {
    QVManager* m = Build();
    QVDataManager& d = *m->dataManager;
    // Running through 1 to 15 passes the milestones at 10 and 15; for rewarded ads 2 and 5 are
    // passed. Level 3 is won twice but reported once, and the lost level 5 gives no milestone.
    for (int i = 1; i <= 15; ++i) d.IncrementInterstitialsNb();
    for (int i = 1; i <= 5; ++i) d.IncrementRewardedsNb();
    d.IncrementLevelPlayed(3, true);
    d.IncrementLevelPlayed(3, true);
    d.IncrementLevelPlayed(5, false);
    EXPECT_EQ(sdk::Attribution::EventNames(),
              (std::vector<std::string>{"10_interstitials_watched", "15_interstitials_watched", "2_rewardeds_watched",
                                        "5_rewardeds_watched", "3_level_reached"}));
    // Analytics names carry a qv_ prefix. A level counts as finished whenever it is played, won or
    // lost, hence three of those events next to one level milestone.
    EXPECT_EQ(sdk::Analytics::EventNames(),
              (std::vector<std::string>{"qv_10_interstitials_watched", "qv_15_interstitials_watched", "qv_2_rewardeds_watched",
                                        "qv_5_rewardeds_watched", "qv_3_level_reached", "qv_level_finished",
                                        "qv_level_finished", "qv_level_finished"}));
    EXPECT_TRUE(d.IsMmpEventSent("3_level_reached"));
    // The stored key is spelled out: under a changed key an old record would not be found, and the
    // event could go out again.
    EXPECT_EQ(engine::Prefs::GetInt("MMP_EVENT_3_level_reached1", 0), 1);
    EXPECT_EQ(d.GetInterstitialsNb(), 15);
}

TEST_F(ServicesTest, SettingsDefaultsAndTheirRules) {
    QVManager* m = Build();
    QVDataManager& d = *m->dataManager;
    EXPECT_TRUE(d.GetSoundEffect());
    EXPECT_TRUE(d.GetSoundMusic());
    EXPECT_TRUE(d.GetVibration());
    EXPECT_FLOAT_EQ(d.GetSoundEffectVolume(), 1.0f);
    EXPECT_FLOAT_EQ(d.GetSoundMusicVolume(), 1.0f);
    EXPECT_EQ(d.GetLanguage(), "EN");
    EXPECT_FALSE(d.HasLanguage());
    EXPECT_EQ(d.GetPlayerLaunchCount() + d.GetPlayerGameCount() + d.GetInterstitialsNb() + d.GetRewardedsNb(), 0);
    EXPECT_TRUE(d.GetFerrowRevenue().empty());

    d.SetSoundEffectVolume(0);
    // Volume 0 makes the effects count as off. The toggle starts from that answer and stores true,
    // which is read from the store itself with a fallback of false, so it must have been written.
    EXPECT_FALSE(d.GetSoundEffect());
    d.ToggleSoundEffect();
    EXPECT_TRUE(ADataManager::GetBool(QVDataManager::SOUNDEFFECT, false));
    d.SetSoundMusicVolume(0);
    // Music follows another rule: its volume has no say in whether it is on, so the toggle turns
    // it off.
    EXPECT_TRUE(d.GetSoundMusic());
    d.ToggleSoundMusic();
    EXPECT_FALSE(d.GetSoundMusic());

    d.SetFerrowRevenue({{"banner", 0.002}});
    EXPECT_DOUBLE_EQ(d.GetFerrowRevenue().at("banner"), 0.002);
}

TEST_F(ServicesTest, FirstLaunchTimestampIsWrittenOnce) {
    Build();
    ASSERT_TRUE(ADataManager::HasKey(QVDataManager::TIMESTAMP));
    ADataManager::SetInt(QVDataManager::TIMESTAMP, 1000);
    Relaunch();
    QVManager* m = Build();
    EXPECT_EQ(ADataManager::GetInt(QVDataManager::TIMESTAMP, 0), 1000);
    EXPECT_GT(m->dataManager->GetDiffTimestamp(), 0);
}

TEST_F(ServicesTest, TheFirstLaunchTimestampHas64BitsAndReadsOlderEntriesUnchanged) {
    // A fresh installation stores the time in 64 bits.
    QVManager* m = Build();
    QVDataManager& d = *m->dataManager;
    const std::string key = ADataManager::GetKey(QVDataManager::TIMESTAMP);
    EXPECT_NEAR(static_cast<double>(engine::Prefs::GetInt64(key, 0)), static_cast<double>(d.GetTimestamp()), 2.0);
    // An entry written as a 32-bit int by an earlier build, and one past January 2038.
    const int64_t stored[] = {1'700'000'000, 3'000'000'000};
    for (int64_t first : stored) {
        // 3,000,000,000 is above INT32_MAX (2,147,483,647) and needs the 64-bit setter.
        // GetDiffTimestamp must read both kinds under one key, and for a first time in the future
        // its result is negative.
        if (first <= INT32_MAX)
            ADataManager::SetInt(QVDataManager::TIMESTAMP, static_cast<int>(first));
        else
            ADataManager::SetInt64(QVDataManager::TIMESTAMP, first);
        int64_t now = d.GetTimestamp();
        EXPECT_NEAR(static_cast<double>(d.GetDiffTimestamp()), static_cast<double>(now - first), 2.0) << first;
    }
    EXPECT_GT(d.GetTimestamp(), int64_t{1'700'000'000});
}

TEST_F(ServicesTest, TheABDrawIsStoredOnceAndAnsweredFromTheStore) {
    config->ABSamples = {" fast ", "slow"};
    QVManager* m = Build();
    ABTestingManager& ab = *m->abTestingManager;
    // Blanks around the names are trimmed, control is added in front and every entry gets a
    // prefix. Three samples share the draw equally, hence a third each.
    EXPECT_EQ(ab.GetABSamples(), (std::vector<std::string>{"1-control", "1-fast", "1-slow"}));
    EXPECT_FLOAT_EQ(ab.GetABPercent(), 1.0f / 3.0f);
    std::string sample = ab.GetPlayerSample();
    ASSERT_FALSE(sample.empty());
    EXPECT_EQ(ADataManager::GetString(QVDataManager::AB_PLAYER_SAMPLE, "?"), sample);
    EXPECT_TRUE(ab.IsPlayerSample(sample.substr(2)));
    EXPECT_TRUE(ab.IsPlayerSampleContains(sample.substr(2)));

    // A later run with another seed reads the stored sample; no new draw.
    engine::Random::InitState(999);
    Relaunch();
    QVManager* again = Build();
    EXPECT_EQ(again->abTestingManager->GetPlayerSample(), sample);

    // No samples in play: the empty draw is stored too, so it happens once.
    engine::Prefs::DeleteAll();
    config->ABSamples.clear();
    Relaunch();
    QVManager* none = Build();
    EXPECT_EQ(none->abTestingManager->GetPlayerSample(), "");
    // An empty sample and no stored sample are different things: the key exists, so the next run
    // does not draw.
    EXPECT_TRUE(none->dataManager->HasPlayerSample());
    none->abTestingManager->SetSample(std::nullopt);
    EXPECT_FALSE(none->abTestingManager->IsSample());
}

TEST_F(ServicesTest, ForcedSampleAndCachedAnswers) {
    config->ABSamples = {"fast"};
    config->ABForcedSample = "fast";
    QVManager* m = Build();
    ABTestingManager& ab = *m->abTestingManager;
    rt.Tick();
    EXPECT_EQ(log.Count("[AB Testing] : 1-fast"), 1);
    EXPECT_TRUE(ab.IsPlayerSample("fast"));
    EXPECT_FALSE(ab.IsPlayerSample("control"));
    EXPECT_EQ(ab.ConvertSample("  fast ", true), "fast");
}

TEST_F(ServicesTest, SocialSdkStartsOnlyWithAnApplicationId) {
    Build();
    rt.Tick();
    EXPECT_FALSE(sdk::Social::IsInitialized());
    EXPECT_EQ(log.Count("[Gearvane][CONFIG]", engine::LogLevel::Warning), 1);

    // Build hands over the same shared config, so the new values reach the manager of the next
    // run.
    config->SocialAppId = "1234";
    config->SocialClientToken = "secret-token";
    Relaunch();
    Build();
    rt.Tick();
    EXPECT_TRUE(sdk::Social::IsInitialized());
    EXPECT_EQ(sdk::Social::appId(), "1234");
    // The token never reaches the journal.
    EXPECT_EQ(sdk::Social::journal().entries().back().dump().find("secret-token"), std::string::npos);
}

TEST_F(ServicesTest, ConfigurationFileErrorsNameTheFileAndTheField) {
    auto c = QVConfig::FromJson(nlohmann::json::parse(R"({"ABVersion": 3, "UseBanners": "yes", "Unknown": 1,
                                                          "ABSamples": ["a"], "NotificationsAuto": [{"key": "k", "minutes": 5}]})"),
                                "QVConfigData");
    EXPECT_EQ(c->ABVersion, 3u);
    // A bad field costs that field and nothing more: the default stays and the fields after it are
    // read.
    EXPECT_TRUE(c->UseBanners);  // kept its default
    EXPECT_EQ(c->ABSamples, std::vector<std::string>{"a"});
    ASSERT_EQ(c->NotificationsAuto.size(), 1u);
    EXPECT_EQ(c->NotificationsAuto[0].minutes, 5);
    // Fields left out of a list entry take their defaults.
    EXPECT_TRUE(c->NotificationsAuto[0].optionSound);
    EXPECT_EQ(log.Count("[Gearvane][CONFIG] QVConfigData: UseBanners: expected true or false", engine::LogLevel::Error), 1);
    EXPECT_EQ(log.Count("[Gearvane][CONFIG] QVConfigData: Unknown: expected a known configuration field"), 1);

    auto shipped = QVConfig::Create();
    ASSERT_NE(shipped, nullptr);
    EXPECT_EQ(QVConfig::VERSION, "2.16.0");
    EXPECT_TRUE(shipped->MmpAttribution);
}

}  // namespace
}  // namespace gearvane
