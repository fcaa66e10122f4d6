// Layout groups: place the active children of an element in a row, a column or a
// grid, from the top-left, with padding and spacing.  Children keep their own sizes
// unless the group controls them.  Arranged during the canvas layout pass.
#pragma once

#include <array>

#include "platform/engine/Component.h"
#include "platform/ui/RectTransform.h"

namespace ui {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public engine::Component {
public:
    enum class Alignment { UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
    Padding padding;
    Alignment childAlignment = Alignment::UpperLeft;
    // Sets every active child's anchors and position (and size when controlled).
    virtual void Arrange() = 0;

    // The settings that place the children, as numbers.  The canvases compare them
    // before each layout pass: a changed setting counts as a layout change.
    using Settings = std::array<float, 12>;
    virtual Settings CurrentSettings() const;
    // Counts a layout change when the settings moved since the last call.
    void NoteChangedSettings();

    void OnEnable() override;
    void OnDisable() override;

protected:
    std::vector<RectTransform*> Children() const;
    // Positions a child's rectangle of size s with its top-left corner at (x, y) below
    // the group's top-left corner (y grows downwards).
    void Place(RectTransform& child, float x, float y, Vector2 s) const;
    // Offset of content of this size inside the padded area, by the alignment.
    Vector2 AlignOffset(Vector2 content) const;

private:
    Settings seen_{};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false, childControlHeight = false;
    bool childForceExpandWidth = false, childForceExpandHeight = false;
    void Arrange() override;
    Settings CurrentSettings() const override;

protected:
    virtual bool vertical() const = 0;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
protected:
    bool vertical() const override { return false; }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
protected:
    bool vertical() const override { return true; }
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    void Arrange() override;
    Settings CurrentSettings() const override;
};

}  // namespace ui
