// Shared set-up of the session analytics tests: preferences and the outbox in a fresh
// folder, the services object with the managers the session reads, on a headless
// runtime, and a development receiver on a loopback port when a test asks for one.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine/DataFolder.h"
#include "platform/engine/Device.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Runtime.h"
#include "services/Gearvane.h"
#include "tools/receiver/Receiver.h"

namespace analyticstest {

using namespace gearvane;
namespace fs = std::filesystem;
using WallClock = std::chrono::steady_clock;

class AnalyticsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        QVManager::SetTestBuildOverride(true);
        folder = fs::temp_directory_path() /
                 ("douse_analytics_" + std::to_string(::getpid()) + "_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        engine::DataFolder::Set(folder);
        engine::Device::Reset();
        config = std::make_shared<QVConfig>();
        config->gameQvId = "douse";
    }
    void TearDown() override {
        rt.reset();
        receivers.clear();
        engine::Prefs::Close();
        RequestManager::SetBaseUrlOverride("");
        RequestManager::DEV_MODE = false;
        RequestManager::LoadSettings();
        QVManager::SetTestBuildOverride(std::nullopt);
        fs::remove_all(folder);
        engine::DataFolder::Reset();
    }

    // A receiver on a free loopback port; the services post to the last one started.
    receiver::Receiver& StartReceiver(receiver::FailMode fail = receiver::FailMode::None) {
        receiver::Options o;
        o.port = 0;
        o.fail = fail;
        receivers.push_back(std::make_unique<receiver::Receiver>(o));
        receiver::Receiver& r = *receivers.back();
        EXPECT_TRUE(r.Start()) << r.error();
        RequestManager::SetBaseUrlOverride("http://127.0.0.1:" + std::to_string(r.port()) + "/v");
        return r;
    }

    // A new run of the application: the preferences file is opened, the services
    // object is built and its first frame runs.
    void Boot() {
        rt.reset();
        engine::Prefs::Close();
        engine::Prefs::Open(folder / engine::Prefs::kFileName);
        rt = std::make_unique<engine::Runtime>();
        engine::GameObject* root = rt->CreateObjectForBuild("QVManager", nullptr);
        q = root->AddComponent<QVManager>();
        q->qvConfig = config;
        root->AddComponent<QVDataManager>();
        root->AddComponent<ABTestingManager>();
        root->AddComponent<MmpManager>();
        root->AddComponent<PushNotificationManager>();
        analytics = root->AddComponent<AnalyticsManager>();
        requests = root->AddComponent<RequestManager>();
        rt->FinishBuild(*root);
        // After the settings file is read at the manager's creation.
        RequestManager::connectTimeoutMs = 1000;
        RequestManager::totalTimeoutMs = totalTimeoutMs;
        rt->Tick();
    }

    // Runs frames until pred holds or wallSeconds pass; the longest frame is kept.  The
    // bound is loose because real sockets answer slowly on a loaded machine.
    bool RunUntil(const std::function<bool()>& pred, double wallSeconds = 30) {
        auto end = WallClock::now() + std::chrono::duration<double>(wallSeconds);
        while (WallClock::now() < end) {
            if (pred()) return true;
            auto t0 = WallClock::now();
            rt->Tick();
            longestFrame = std::max(longestFrame, std::chrono::duration<double>(WallClock::now() - t0).count());
            std::this_thread::yield();
        }
        return pred();
    }
    bool RunUntilPostsSettle() { return RunUntil([this] { return requests->pendingCount() == 0; }); }

    void Minimise() { rt->NotifyApplicationPause(true); }
    void Restore() { rt->NotifyApplicationPause(false); }

    // The stored documents of a receiver, parsed, in arrival order.
    static nlohmann::json Stored(const receiver::Receiver& r, size_t i) {
        return nlohmann::json::parse(r.storedBodies().at(i));
    }

    fs::path folder;
    std::shared_ptr<QVConfig> config;
    std::vector<std::unique_ptr<receiver::Receiver>> receivers;
    std::unique_ptr<engine::Runtime> rt;
    QVManager* q = nullptr;
    AnalyticsManager* analytics = nullptr;
    RequestManager* requests = nullptr;
    double longestFrame = 0;
    long totalTimeoutMs = 1000;
};

}  // namespace analyticstest
