// AdOverlayView: draws the stand-in's overlay and banner with UI widgets on a canvas
// above everything else, and turns taps on its buttons into AdMediation's Close,
// ClickAd, Accept, Decline and ClickBanner.  Its state comes from AdMediation every
// frame; without a renderer it still lays out and takes taps (headless runs).
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace ui {
class Button;
class Text;
}  // namespace ui

namespace sdk {

class AdMediation;

class AdOverlayView : public engine::Component {
public:
    // Builds the overlay object (kept across scene loads) for this SDK.
    static AdOverlayView* Create(AdMediation& mediation);

    void LateUpdate() override;

    // Where the overlay's texts come from: a key ("AD_CLOSE") to the text in the player's
    // language, or "" (or the key itself) to keep the built-in English one.  "{0}" in a
    // text stands for the number of seconds.
    static inline std::function<std::string(const std::string& key)> translate;

    // Parts, for tests and the bot (null once destroyed).
    engine::Handle<engine::GameObject> fullscreen, consent, bannerArea, debugger;
    engine::Handle<ui::Text> title, countdown, closeLabel, consentTitle, debuggerText;
    engine::Handle<ui::Button> closeButton, learnMoreButton, acceptButton, declineButton, bannerButton, debuggerClose;
    engine::Handle<ui::Text> bannerLabel, learnMoreLabel, acceptLabel, declineLabel, debuggerHeading, debuggerCloseLabel;

private:
    AdMediation* mediation_ = nullptr;
};

}  // namespace sdk
