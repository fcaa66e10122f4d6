// Graphics: the visible parts of the UI.  A Graphic has a colour and decides
// whether it catches touches (raycastTarget); Image draws a sprite (or a flat
// colour), optionally filled to a fraction; Text draws plain or rich text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/render/Texture.h"

namespace ui {

using engine::Color;

class Graphic : public engine::Component {
public:
    Color color = Color::white();
    // Off: touches pass through to whatever lies below.
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // Colour as drawn: colour x tint from a selectable x the canvas groups' alpha.
    Color drawColor() const;
    // Multiplied in by a selectable's colour transition.
    Color tint = Color::white();
    // Whether a touch at this screen point hits the graphic.
    virtual bool Raycast(Vector2 screenPoint) const;

    void Awake() override;
};

class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    render::SpriteRef sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // 0 fills from the left (or bottom, or the start angle); 1 from the other side.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float f) { fillAmount_ = engine::Mathf::Clamp01(f); }
    float _fillAmount = 1.0f;  // template field

    // Drawn rectangle in local units (after preserveAspect and a linear fill), and its
    // texture coordinates (0..1, origin bottom-left).
    void FilledRect(Rect& local, Rect& uv) const;

    void Awake() override;

private:
    float fillAmount_ = 1.0f;
};

struct TextLayoutCache;

class Text : public Graphic {
public:
    enum class Anchor { UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
    std::string text;
    float fontSize = 14;
    bool bold = false;
    bool supportRichText = true;
    Anchor alignment = Anchor::UpperLeft;

    void SetText(std::string t) { text = std::move(t); }
    // Styled runs ready to draw.
    std::vector<TextRun> Runs() const;

    Text() { raycastTarget = false; }

    // The lines of the last drawing, reused while the runs and the width stay the same.
    mutable std::shared_ptr<TextLayoutCache> layoutCache;
};

}  // namespace ui
