// UiDraw: records a canvas's graphics into the renderer's 2D canvas, back to front
// (images as sprites, sliced or filled; text as styled runs laid out in lines).
#pragma once

#include <string>
#include <vector>

#include "platform/render/Canvas2D.h"
#include "platform/ui/Graphic.h"

namespace ui {

class Canvas;

void DrawCanvas(Canvas& canvas, render::Canvas2D& out);
void DrawImage(const Image& image, render::Canvas2D& out);
void DrawText(const Text& text, render::Canvas2D& out);

// One laid-out line of styled text: runs and its width, in screen pixels.
struct TextLine {
    std::vector<TextRun> runs;
    float width = 0, ascent = 0, descent = 0;
};
// Breaks styled runs into lines no wider than maxWidth (0: only at newlines);
// sizes are in screen pixels.
std::vector<TextLine> LayoutText(const std::vector<TextRun>& runs, float maxWidth);

}  // namespace ui
