/*
 * Builds one canvas with four panels (banner, full-screen ad, consent question, debugging screen)
 * and keeps them in step with AdMediation. Create makes the widgets once and wires each button to
 * an AdMediation operation. From then on LateUpdate reads the mediation state, switches panels on
 * or off and rewrites the labels of those that show. A tap changes nothing here directly: it calls
 * AdMediation, and the next LateUpdate shows the result. The parts are held through handles, which
 * LateUpdate tests before use because they become null once destroyed.
 */
#include "platform/sdk/ads/AdOverlayView.h"

#include <string>

#include "platform/engine/Runtime.h"
#include "platform/sdk/ads/AdMediation.h"
#include "platform/ui/UI.h"

namespace sdk {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace {

// Anchors are fractions of the parent and the size is added to the area between them. Equal
// anchors therefore give a box of exactly that size, while spread anchors with a zero size fill
// the area.
GameObject* Element(const char* name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                    Vector2 size, Vector2 position) {
    auto* g = new GameObject(name, &parent->transform());
    g->SetLayer(5);  // UI
    auto* r = g->AddComponent<ui::RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = pivot;
    r->sizeDelta = size;
    r->SetAnchoredPosition(position);
    return g;
}

// Fills the part of the parent between min and max, measured from its bottom left corner. The
// title's {0, 0.62} to {1, 0.74} is a full-width band 12% of the height tall.
GameObject* Stretch(const char* name, GameObject* parent, Vector2 min = {0, 0}, Vector2 max = {1, 1}) {
    return Element(name, parent, min, max, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

// The text goes on a stretched child of its own, so the parent can carry an Image as its
// background.
ui::Text* Label(GameObject* parent, const std::string& text, float size, Color color, bool bold = false) {
    auto* t = Stretch("Label", parent)->AddComponent<ui::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->bold = bold;
    t->alignment = ui::Text::Anchor::MiddleCenter;
    return t;
}

// Passing one anchor as both min and max keeps the button at its given size whatever the size of
// the screen. The caption is returned through `label` for callers that rewrite it later.
ui::Button* MakeButton(const char* name, GameObject* parent, Vector2 anchor, Vector2 pivot, Vector2 size, Vector2 position,
                       const std::string& text, Color background, ui::Text** label = nullptr) {
    GameObject* g = Element(name, parent, anchor, anchor, pivot, size, position);
    auto* image = g->AddComponent<ui::Image>();
    image->color = background;
    auto* button = g->AddComponent<ui::Button>();
    button->targetGraphic = image;
    ui::Text* t = Label(g, text, 56, Color::black(), true);
    if (label) *label = t;
    return button;
}

// The text of `key` in the player's language, else `english`; "{0}" becomes `number`.
std::string Say(const char* key, const char* english, const std::string& number = {}) {
    std::string text;
    // Calling an empty std::function throws, so the hook is tested first; with none set the
    // English text is used.
    if (AdOverlayView::translate) text = AdOverlayView::translate(key);
    if (text.empty() || text == key) text = english;
    // Only the first "{0}" is replaced: "Reward in {0} s" with "12" becomes "Reward in 12 s". With
    // no number given, the placeholder is dropped.
    if (size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, number);
    return text;
}

// Runs every frame for the labels on show, so the text is assigned only when it differs. A
// destroyed label is skipped.
void SetLabel(const engine::Handle<ui::Text>& label, std::string text) {
    if (label && label->text != text) label->text = std::move(text);
}

}  // namespace

// The view and its button callbacks keep a plain pointer to `mediation`, which must therefore
// outlive them.
AdOverlayView* AdOverlayView::Create(AdMediation& mediation) {
    auto* root = new GameObject("AdMediationOverlay");
    root->SetLayer(5);
    engine::DontDestroyOnLoad(*root);
    auto* canvas = root->AddComponent<ui::Canvas>();
    canvas->sortingOrder = 30000;  // above every game canvas
    // Scaled by the screen height like the game's canvases, so the banner covers exactly
    // the strip they keep free for it at every aspect ratio.
    root->AddComponent<ui::CanvasScaler>()->matchWidthOrHeight = 1;
    auto* view = root->AddComponent<AdOverlayView>();
    view->mediation_ = &mediation;
    // Captured by value in the callbacks, because the locals of Create are gone by the time a tap
    // arrives.
    AdMediation* m = &mediation;

    // Banner at the bottom centre, the full width of the screen.
    GameObject* banner = Element("Banner", root, {0, 0}, {1, 0}, {0.5f, 0}, {0, mediation.settings.bannerHeight}, {0, 0});
    banner->AddComponent<ui::Image>()->color = Color(0.16f, 0.17f, 0.22f, 1);
    view->bannerButton = banner->AddComponent<ui::Button>();
    view->bannerButton->targetGraphic = banner->GetComponent<ui::Image>();
    view->bannerButton->onClick.AddListener([m] { m->ClickBanner(); }, view);
    view->bannerLabel = Label(banner, "Test banner", 48, Color::white());
    view->bannerArea = banner;

    // Full-screen advertisement.
    GameObject* full = Stretch("Fullscreen", root);
    full->AddComponent<ui::Image>()->color = Color(0.05f, 0.06f, 0.1f, 0.97f);
    view->title = Label(Stretch("Title", full, {0, 0.62f}, {1, 0.74f}), "Test ad", 120, Color::white(), true);
    view->countdown = Label(Stretch("Countdown", full, {0, 0.48f}, {1, 0.6f}), "", 84, Color(1, 0.85f, 0.3f, 1));
    // MakeButton hands back a plain pointer, while the view stores a handle; the local variable
    // bridges the two.
    ui::Text* learnMoreLabel = nullptr;
    view->learnMoreButton = MakeButton("LearnMore", full, {0.5f, 0.32f}, {0.5f, 0.5f}, {640, 170}, {0, 0}, "Learn more",
                                       Color(0.3f, 0.75f, 1, 1), &learnMoreLabel);
    view->learnMoreLabel = learnMoreLabel;
    view->learnMoreButton->onClick.AddListener([m] { m->ClickAd(); }, view);
    ui::Text* closeLabel = nullptr;
    // Anchor and pivot are both the top right corner, so the offset leaves a gap of 40 units to
    // the right edge and 60 to the top.
    view->closeButton = MakeButton("Close", full, {1, 1}, {1, 1}, {400, 150}, {-40, -60}, "Close", Color::white(), &closeLabel);
    view->closeLabel = closeLabel;
    view->closeButton->onClick.AddListener([m] { m->Close(); }, view);
    view->fullscreen = full;

    // Consent flow.
    GameObject* consent = Stretch("Consent", root);
    consent->AddComponent<ui::Image>()->color = Color(0.05f, 0.06f, 0.1f, 0.97f);
    view->consentTitle = Label(Stretch("Question", consent, {0.08f, 0.5f}, {0.92f, 0.75f}), "", 64, Color::white());
    ui::Text* acceptLabel = nullptr;
    view->acceptButton = MakeButton("Accept", consent, {0.5f, 0.36f}, {0.5f, 0.5f}, {640, 170}, {0, 0}, "Accept",
                                    Color(0.45f, 0.85f, 0.45f, 1), &acceptLabel);
    view->acceptLabel = acceptLabel;
    view->acceptButton->onClick.AddListener([m] { m->Accept(); }, view);
    ui::Text* declineLabel = nullptr;
    view->declineButton = MakeButton("Decline", consent, {0.5f, 0.24f}, {0.5f, 0.5f}, {640, 170}, {0, 0}, "Decline",
                                     Color(0.85f, 0.85f, 0.85f, 1), &declineLabel);
    view->declineLabel = declineLabel;
    view->declineButton->onClick.AddListener([m] { m->Decline(); }, view);
    view->consent = consent;

    // Debugging screen: the SDK's state and its units.
    GameObject* debugger = Stretch("MediationDebugger", root);
    debugger->AddComponent<ui::Image>()->color = Color(0.05f, 0.06f, 0.1f, 0.97f);
    view->debuggerHeading = Label(Stretch("Heading", debugger, {0.05f, 0.82f}, {0.95f, 0.9f}), "Mediation debugger", 72, Color::white(), true);
    view->debuggerText = Label(Stretch("Units", debugger, {0.06f, 0.3f}, {0.94f, 0.8f}), "", 48, Color::white());
    // Label centres its text; the list of units has to start at the top left instead.
    view->debuggerText->alignment = ui::Text::Anchor::UpperLeft;
    ui::Text* debuggerCloseLabel = nullptr;
    view->debuggerClose = MakeButton("CloseDebugger", debugger, {0.5f, 0.18f}, {0.5f, 0.5f}, {640, 170}, {0, 0}, "Close",
                                     Color::white(), &debuggerCloseLabel);
    view->debuggerCloseLabel = debuggerCloseLabel;
    view->debuggerClose->onClick.AddListener([m] { m->CloseMediationDebugger(); }, view);
    view->debugger = debugger;

    // Sets panels and texts to the current state at once, instead of leaving everything as built
    // until the next frame. It needs mediation_, assigned above, or it would return without
    // effect.
    view->LateUpdate();
    return view;
}

void AdOverlayView::LateUpdate() {
    if (!mediation_) return;
    const AdOverlay& o = mediation_->overlay();
    const BannerState& b = mediation_->banner();
    // Both flags are needed: a banner shown before it has loaded, or loaded but not shown, stays
    // hidden.
    if (bannerArea) bannerArea->SetActive(b.visible && b.loaded);
    if (fullscreen) fullscreen->SetActive(o.fullscreenAd());
    if (consent) consent->SetActive(o.kind == AdOverlay::Kind::Consent);
    if (bannerArea && bannerArea->activeSelf()) SetLabel(bannerLabel, Say("AD_BANNER", "Test banner"));
    if (o.fullscreenAd()) {
        bool rewarded = o.kind == AdOverlay::Kind::Rewarded;
        // The overlay's own title serves as the English fallback.
        SetLabel(title, rewarded ? Say("AD_TITLE_REWARD", o.title.c_str()) : Say("AD_TITLE", o.title.c_str()));
        std::string seconds = std::to_string(o.countdown());
        // A rewarded ad follows rewardGranted rather than the countdown, so the text reports the
        // reward only once AdMediation has granted it. An interstitial goes by the countdown
        // alone.
        if (rewarded)
            SetLabel(countdown, o.rewardGranted ? Say("AD_REWARD_EARNED", "Reward earned") : Say("AD_REWARD_IN", "Reward in {0} s", seconds));
        else
            SetLabel(countdown, o.countdown() > 0 ? Say("AD_ENDS_IN", "Ad ends in {0} s", seconds) : Say("AD_FINISHED", "Ad finished"));
        SetLabel(learnMoreLabel, Say("AD_LEARN_MORE", "Learn more"));
        if (closeButton) closeButton->SetInteractable(o.closeAllowed());
        // Adding 0.999 before truncating rounds up: 4.2 s left shows 5 and 0.3 s shows 1, so the
        // caption does not sit at 0 during the last second of the wait.
        SetLabel(closeLabel, o.closeAllowed() ? Say("AD_CLOSE", "Close")
                                              : Say("AD_CLOSE_IN", "Close in {0}", std::to_string(static_cast<int>(o.closableIn + 0.999f))));
    }
    if (o.kind == AdOverlay::Kind::Consent) {
        SetLabel(consentTitle, Say("AD_CONSENT", o.title.c_str()));
        SetLabel(acceptLabel, Say("AD_ACCEPT", "Accept"));
        SetLabel(declineLabel, Say("AD_DECLINE", "Decline"));
    }
    if (debugger) debugger->SetActive(mediation_->mediationDebuggerShown());
    if (mediation_->mediationDebuggerShown()) {
        SetLabel(debuggerHeading, Say("DEBUG_MEDIATION", "Mediation debugger"));
        SetLabel(debuggerCloseLabel, Say("AD_CLOSE", "Close"));
    }
    if (mediation_->mediationDebuggerShown() && debuggerText) {
        std::string text;
        // The separator is added only when there is already text, so "a" and "b" give two lines
        // with no blank one in front.
        for (const std::string& line : mediation_->DebuggerLines()) text += (text.empty() ? "" : "\n") + line;
        debuggerText->text = text;
    }
}

}  // namespace sdk
