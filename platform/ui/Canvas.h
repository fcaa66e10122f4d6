// Canvas: the root of a screen-space UI tree.  The canvas places its own rectangle
// over the whole screen; a CanvasScaler on the same object sets how many screen
// pixels one canvas unit covers, matching a reference resolution by width, by height
// or a blend of the two.  Canvases are drawn and hit-tested in sorting order.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/RectTransform.h"

namespace ui {

class Graphic;
class LayoutGroup;

class Canvas : public engine::Component {
public:
    int sortingOrder = 0;
    // Canvas units per screen pixel divisor (set by a CanvasScaler, else 1).
    float scaleFactor() const { return scaleFactor_; }

    // Places the canvas over the screen and syncs every element under it (top-down).
    void Layout();
    // Layout() when a layout input, the screen size or the scale changed since the last
    // pass; otherwise only holds a root canvas over the screen.
    void LayoutIfChanged();
    // Places a root canvas over the whole screen, whatever its parent did to it.
    void PinToScreen();
    // Graphics under this canvas in drawing order (later ones are on top).
    std::vector<Graphic*> GraphicsInOrder() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CanvasScaler;
    float ComputeScaleFactor(float screenWidth, float screenHeight) const;
    float scaleFactor_ = 1.0f;
    // What the last pass saw: the layout change count before it, the screen and the scale.
    unsigned long long laidOutChanges_ = ~0ull;
    float laidOutWidth_ = -1, laidOutHeight_ = -1, laidOutScale_ = -1;
};

class CanvasScaler : public engine::Component {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1248, 2688};
    // 0 matches the width, 1 the height, in between a logarithmic blend.
    float matchWidthOrHeight = 0.0f;
    float scaleFactor = 1.0f;  // used by ConstantPixelSize

    // Screen pixels per canvas unit for a screen of this size.
    float ComputeScale(float screenWidth, float screenHeight) const;
};

// Fades and gates a subtree: alpha multiplies every graphic below; with
// blocksRaycasts off nothing below receives touches; with interactable off no
// control below reacts.
class CanvasGroup : public engine::Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Product of the alphas of the canvas groups above (and on) this object.
float GroupAlpha(const engine::GameObject& g);
// False when a canvas group above (or on) this object blocks touches or interaction.
bool GroupBlocksRaycasts(const engine::GameObject& g);
bool GroupInteractable(const engine::GameObject& g);

// Per-runtime list of the active canvases, in sorting order.
class CanvasRegistry {
public:
    explicit CanvasRegistry(engine::Runtime& runtime) : runtime_(runtime) {}
    ~CanvasRegistry();
    void Add(Canvas* c);
    void Remove(Canvas* c);
    // Active canvases sorted by sortingOrder (stable by enable order).
    std::vector<Canvas*> Sorted() const;
    // Lays out the canvases whose inputs changed (the input stage, before events).
    void LayoutAll();
    // Enabled layout groups, whose settings LayoutAll compares before the pass.
    void Add(LayoutGroup* g);
    void Remove(LayoutGroup* g);

private:
    engine::Runtime& runtime_;
    int drawerId_ = 0;
    std::vector<engine::Handle<Canvas>> canvases_;
    std::vector<engine::Handle<LayoutGroup>> groups_;
};

}  // namespace ui
