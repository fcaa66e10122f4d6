// Shared set-up of the ads service tests: a services object (manager, data store,
// attribution, analytics, ads with its overlay and banner images) on a fresh runtime,
// the ad-mediation stand-in with short latencies, and helpers counted in frames.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/DataFolder.h"
#include "platform/engine/Device.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/ads/AdMediation.h"
#include "platform/ui/UI.h"
#include "services/ADataManager.h"
#include "services/AdsManager.h"
#include "services/Gearvane.h"

namespace adstest {

using namespace gearvane;

constexpr int kFps = 60;
// Rounds to the nearest frame, so a product a little below a whole number is not cut down: 20.05 s
// gives 1203 frames and 0.55 s gives 33.
inline int Frames(double seconds) { return static_cast<int>(seconds * kFps + 0.5); }

// SetUp prepares settings and config but builds no services: a test adjusts them first, then calls
// Boot, which may be called again for another run. Prefs, record and the music counters survive a
// Boot, so a test that loops clears what it counts.
class AdsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        QVManager::SetTestBuildOverride(true);
        // The process id and test name keep test processes running at the same time out of each
        // other's folder; remove_all then drops leftovers of an earlier process with the same id.
        folder = std::filesystem::temp_directory_path() /
                 ("douse_ads_" + std::to_string(::getpid()) + "_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        engine::DataFolder::Set(folder);
        engine::Device::Reset();
        engine::Prefs::DeleteAll();
        sdk::Analytics::Reset();
        sdk::Attribution::Reset();
        engine::Random::InitState(11);
        config = std::make_shared<QVConfig>();
        config->AndroidInterstitial = "inter";
        config->AndroidRewarded = "rew";
        config->AndroidBanner = "ban";
        settings.initDelay = 0.1f;
        for (auto* f : {&settings.interstitial, &settings.rewarded, &settings.banner}) {
            f->loadLatency = 0.1f;
            f->networkName = "TestNetwork";
        }
        settings.interstitial.duration = 2.0f;
        settings.interstitial.closableAfter = 1.0f;
        settings.interstitial.revenue = 0.001;
        settings.rewarded.duration = 3.0f;
        // A rewarded ad can be closed from the start, which lets a test leave it before its 3 s
        // are over and lose the reward.
        settings.rewarded.closableAfter = 0.0f;
        settings.countryCode = "FR";
    }
    void TearDown() override {
        // The runtime goes first: its ads service holds a pointer to record, which is declared
        // after rt and would otherwise be destroyed before it.
        rt.reset();
        engine::Prefs::Close();
        // An opener set by a test may capture that test's local variables, so it must not outlive
        // the test.
        engine::Device::SetUrlOpener(nullptr);
        QVManager::SetTestBuildOverride(std::nullopt);
        std::filesystem::remove_all(folder);
        engine::DataFolder::Reset();
    }

    // A new run: the services object is built, its first frame raises the launch count,
    // and the stand-in initialises and answers the first loads.
    void Boot(bool waitForLoads = true) {
        // Without this the old runtime would still exist while make_unique builds the new one.
        rt.reset();
        rt = std::make_unique<engine::Runtime>();
        sdk::AdMediation::Get().settings = settings;
        engine::GameObject* root = rt->CreateObjectForBuild("QVManager", nullptr);
        q = root->AddComponent<QVManager>();
        q->qvConfig = config;
        data = root->AddComponent<QVDataManager>();
        mmp = root->AddComponent<MmpManager>();
        root->AddComponent<AnalyticsManager>();
        auto image = [&](const char* name) {
            engine::GameObject* g = rt->CreateObjectForBuild(name, &root->transform());
            g->AddComponent<ui::RectTransform>();
            return g->AddComponent<ui::Image>();
        };
        overlay = image("InterstitialOverlay");
        bannerBackground = image("BannerBackground");
        ads = root->AddComponent<AdsManager>();
        ads->iInterstitial = overlay;
        ads->iBanner = bannerBackground;
        ads->analyticsSink = &record;
        ads->pauseMusic = [this] { ++musicPauses; };
        ads->unPauseMusic = [this] { ++musicResumes; };
        rt->FinishBuild(*root);
        // 15 frames: 6 for the 0.1 s initialisation, 6 for the 0.1 s load and 3 to spare for
        // events that arrive a frame later. Boot(false) stops before the first frame.
        if (waitForLoads) rt->RunFrames(Frames(0.2) + 3);
    }
    sdk::AdMediation& Sdk() { return sdk::AdMediation::Get(); }
    void Run(double seconds) { rt->RunFrames(Frames(seconds)); }

    // Passes the skipped first chance of the run and waits out the interval.
    void PrimeAndWait(double seconds = 20.05) {
        EXPECT_FALSE(ads->ShowInterstitial());
        Run(seconds);
    }
    // Waits until the close button works, closes, and lets the hidden event arrive.
    void CloseWhenAllowed() {
        // Gives up after 600 frames; Close then fails the assertion instead of the loop running
        // on.
        for (int i = 0; i < Frames(10) && !Sdk().overlay().closeAllowed(); ++i) rt->Tick();
        ASSERT_TRUE(Sdk().Close());
        rt->Tick();
    }
    void WatchInterstitial(std::function<void()> callback = nullptr) {
        ASSERT_TRUE(ads->ShowInterstitial(std::move(callback)));
        rt->Tick();
        CloseWhenAllowed();
    }

    std::filesystem::path folder;
    std::shared_ptr<QVConfig> config;
    sdk::AdMediationSettings settings;
    std::unique_ptr<engine::Runtime> rt;
    QVManager* q = nullptr;
    QVDataManager* data = nullptr;
    MmpManager* mmp = nullptr;
    AdsManager* ads = nullptr;
    ui::Image* overlay = nullptr;
    ui::Image* bannerBackground = nullptr;
    AdsAnalyticsRecord record;
    int musicPauses = 0, musicResumes = 0;
};

}  // namespace adstest
