#include "platform/render/Splash.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/Font.h"

namespace render {

namespace {
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(engine::Mathf::Clamp01(v) * 255.0f)); }
}  // namespace

void BuildSplash(Canvas2D& canvas, const SplashOptions& o, int width, int height) {
    const float w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
    // Loaded apart from the default face while nothing else holds that: its atlas goes
    // with the splash, and the game's text keeps the whole of its own.
    const FontRef face = Font::Load("DejaVuSans-Bold");
    Font& font = *face;
    const float size = std::round(std::clamp(std::min(w * 0.2f, h * 0.12f), 12.0f, 256.0f));
    // The glyphs go into the atlas first: the gradient below binds it too.
    const float advance = font.Measure(o.title, size);
    for (size_t i = 0; i < o.title.size();) font.GetGlyph(NextCodepoint(o.title, i), size);

    // Plain colour (mode 0) ignores the bound texture; binding the atlas anyway keeps
    // the whole picture in the text's batch.
    auto vertex = [](float x, float y, engine::Color c) {
        return Vertex2D{x, y, 0, 0, Byte(c.r), Byte(c.g), Byte(c.b), 255, 0};
    };
    std::vector<Vertex2D> sky = {vertex(0, 0, o.bottom), vertex(w, 0, o.bottom), vertex(w, h, o.top),
                                 vertex(0, 0, o.bottom), vertex(w, h, o.top),    vertex(0, h, o.top)};
    canvas.DrawTriangles(sky, font.atlas());

    const float x = std::round((w - advance) * 0.5f);
    const float baseline = std::round(h * 0.55f);
    const float drop = std::max(2.0f, std::round(size * 0.05f));
    canvas.DrawText(font, o.title, {x + drop * 0.5f, baseline - drop}, size, o.shadowColor);
    canvas.DrawText(font, o.title, {x, baseline}, size, o.titleColor);
}

}  // namespace render
