// The stand-in's overlays drawn offscreen into PNGs, for a look at their layout:
//   ads_example [prefix] [--window WxH]
// Writes <prefix>_banner.png, then <prefix>_interstitial.png, <prefix>_rewarded.png and
// <prefix>_consent.png over it.
#include <cstdio>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Render.h"
#include "platform/sdk/ads/AdMediation.h"
#include "platform/ui/UI.h"

using namespace engine;

// Walks the ad SDK through each overlay in turn and takes a picture of each. Frames are run after
// each group of calls, since the SDK's answers and the view's panels are brought up to date as
// frames pass.
int main(int argc, char** argv) {
    render::DisplayOptions options;
    options.mode = render::DisplayMode::Offscreen;
    std::string prefix = "ads_example";
    for (int i = 1; i < argc; ++i) {
        std::string error;
        if (render::ParseDisplayArgument(argc, argv, i, options, error)) {
            // A display option can be recognised and still be wrong, so the error is checked
            // inside this branch.
            if (!error.empty()) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
        } else {
            // Anything that is not a display option is the prefix; the last one given wins.
            prefix = argv[i];
        }
    }
    Runtime runtime;
    render::RegisterComponents();
    ui::RegisterComponents();
    if (!render::OpenDisplay(runtime, options)) return render::DisplayExitCode();
    auto* cam = new GameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<render::Camera>()->backgroundColor = Color::FromHex(0x3E7CB1);

    sdk::AdMediation& ads = sdk::AdMediation::Get();
    ads.settings.initDelay = 0;
    // With no latency the loads can be answered within the few frames run below.
    ads.settings.interstitial.loadLatency = ads.settings.rewarded.loadLatency = ads.settings.banner.loadLatency = 0;
    // Queued outcomes come before the random draw, so these loads are filled whatever the fill
    // rate; the banner still goes by its own.
    ads.settings.interstitial.loadOutcomes = {true, true};
    ads.settings.rewarded.loadOutcomes = {true};
    ads.InitializeSdk();
    runtime.RunFrames(2);
    ads.CreateBanner("banner", sdk::BannerPosition::BottomCenter, false, "example");
    ads.ShowBanner("banner");
    ads.LoadInterstitial("inter");
    ads.LoadRewardedAd("rew");
    runtime.RunFrames(3);

    render::Display* display = runtime.FindService<render::Display>();
    // The two frames after the request let the picture be taken before the next step changes the
    // screen.
    auto shoot = [&](const std::string& what) {
        std::string file = prefix + "_" + what + ".png";
        if (display) display->RequestScreenshot(file);
        runtime.RunFrames(2);
        std::printf("wrote %s\n", file.c_str());
    };
    shoot("banner");
    ads.ShowInterstitial("inter");
    runtime.RunFrames(60);  // one second into the countdown
    shoot("interstitial");
    runtime.RunFrames(200);
    ads.Close();
    ads.ShowRewardedAd("rew");
    // Half a second, at the 60 frames per second used above.
    runtime.RunFrames(30);
    shoot("rewarded");
    ads.Close();
    runtime.RunFrames(2);
    ads.ShowCmpForExistingUser(nullptr);
    runtime.RunFrames(2);
    shoot("consent");
    // Comes after the last picture's frames have run, as they need the display.
    render::CloseDisplay(runtime);
    return 0;
}
