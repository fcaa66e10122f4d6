// AdOverlay: what the stand-in shows over the game's window: a full-screen test
// advertisement (title, countdown, close button that works once its wait is over) or
// the consent flow (accept / decline).  Plain state, so that a bot, a test or a click on
// the drawn overlay (AdOverlayView) can act on it through AdMediation's operations.
#pragma once

#include <string>

namespace sdk {

struct AdOverlay {
    enum class Kind { None = 0, Interstitial = 1, Rewarded = 2, Consent = 3 };

    Kind kind = Kind::None;
    std::string adUnitIdentifier;
    std::string title;         // "Test ad", "Test ad - reward" or the consent question
    float secondsLeft = 0;     // countdown to the end of the ad
    float closableIn = 0;      // countdown to the close button working
    bool rewardGranted = false;

    bool visible() const { return kind != Kind::None; }
    bool fullscreenAd() const { return kind == Kind::Interstitial || kind == Kind::Rewarded; }
    bool closeAllowed() const { return fullscreenAd() && closableIn <= 0; }
    // Whole seconds shown by the countdown (rounded up, never below 0).
    int countdown() const;
};

struct BannerState {
    bool created = false;
    bool visible = false;  // shown by the app (drawn once loaded)
    bool loaded = false;
    std::string adUnitIdentifier;
    std::string placement;
    float height = 0;  // canvas units of the reference screen, at the bottom centre
};

}  // namespace sdk
