/*
 * Walks the object tree of a canvas and records its images and text into the 2D canvas. Each
 * element is turned into a screen rectangle first; text is also split into words, wrapped into
 * lines and cached on its component until the width or a run changes. Parents are recorded before
 * their children, so children appear on top, and an enabled mask clips its children only.
 */
#include "platform/ui/UiDraw.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Font.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScrollRect.h"

namespace ui {

namespace {

render::Font& FontFor(bool bold) { return *render::Font::Default(bold); }

render::Rect ToRender(const Rect& r) { return {r.x, r.y, r.width, r.height}; }

// Screen rectangle of a local rectangle of this element (axis-aligned elements).
Rect ScreenRect(const engine::Transform& t, const Rect& local) {
    Vector3 a = t.TransformPoint({local.x, local.y, 0});
    Vector3 b = t.TransformPoint({local.x + local.width, local.y + local.height, 0});
    // Minimum and absolute difference keep the size positive when a negative scale swaps the
    // corners.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

bool Rotated(const engine::Transform& t) {
    // Turns the x axis and looks for a vertical part; the small tolerance absorbs float noise from
    // the rotation.
    engine::Vector3 r = t.rotation() * Vector3{1, 0, 0};
    return std::fabs(r.y) > 1e-4f;
}

// Splits text into words keeping their trailing spaces, and newlines on their own.
void SplitWords(const std::string& s, std::vector<std::string>& out) {
    // For example, "a  b\nc" becomes "a  ", "b", "\n" and "c". The spaces stay with the word
    // before them, so joining the pieces gives the text back.
    std::string cur;
    for (char c : s) {
        if (c == '\n') {
            if (!cur.empty()) out.push_back(cur);
            out.push_back("\n");
            cur.clear();
            continue;
        }
        if (c != ' ' && !cur.empty() && cur.back() == ' ') {
            out.push_back(cur);
            cur.clear();
        }
        cur += c;
    }
    if (!cur.empty()) out.push_back(cur);
}

bool SameRuns(const std::vector<TextRun>& a, const std::vector<TextRun>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].text != b[i].text || !(a[i].color == b[i].color) || a[i].size != b[i].size || a[i].bold != b[i].bold)
            return false;
    return true;
}

}  // namespace

// Last layout of one Text with the inputs it was made from. Alignment and box height are not among
// them, because they only move finished lines at draw time.
struct TextLayoutCache {
    bool valid = false;
    float width = 0;
    std::vector<TextRun> runs;
    std::vector<TextLine> lines;
};

std::vector<TextLine> LayoutText(const std::vector<TextRun>& runs, float maxWidth) {
    // Starts with one line, so lines.back() is valid from the first word on; empty input gives a
    // single line of zero height.
    std::vector<TextLine> lines(1);
    auto add = [&](const TextRun& style, const std::string& word) {
        render::Font& f = FontFor(style.bold);
        float w = f.Measure(word, style.size);
        TextLine& line = lines.back();
        // Half a pixel of slack absorbs rounding: at maxWidth 100, a line of 80 takes a word of
        // 20.4 but not one of 21. The line.width test keeps a word wider than the box whole on its
        // own line instead of leaving an empty line before it.
        if (maxWidth > 0 && line.width > 0 && line.width + w > maxWidth + 0.5f) {
            lines.emplace_back();
            if (word.find_first_not_of(' ') == std::string::npos) return;  // no spaces at a line start
        }
        // Fetched again because emplace_back may have reallocated the vector, which leaves the
        // earlier reference dangling.
        TextLine& l = lines.back();
        // Words of the same style are joined, so a line needs one draw call per style change and
        // not one per word.
        if (!l.runs.empty() && l.runs.back().color == style.color && l.runs.back().size == style.size && l.runs.back().bold == style.bold)
            l.runs.back().text += word;
        else
            l.runs.push_back({word, style.color, style.size, style.bold});
        l.width += w;
        // The tallest run sets the height of the line, so mixed sizes share one baseline without
        // overlapping the line above.
        l.ascent = std::max(l.ascent, f.Ascent(style.size));
        l.descent = std::max(l.descent, f.Descent(style.size));
    };
    for (auto& r : runs) {
        std::vector<std::string> words;
        SplitWords(r.text, words);
        for (auto& w : words) {
            if (w == "\n") {
                // A line with no words yet has no height, so a blank line takes that of the run
                // holding the newline. In "a\n\nb" this keeps the gap between a and b.
                if (lines.back().ascent == 0) {
                    lines.back().ascent = FontFor(r.bold).Ascent(r.size);
                    lines.back().descent = FontFor(r.bold).Descent(r.size);
                }
                lines.emplace_back();
                continue;
            }
            add(r, w);
        }
    }
    return lines;
}

void DrawImage(const Image& image, render::Canvas2D& out) {
    RectTransform* rt = image.rectTransform();
    if (!rt) return;
    engine::Color c = image.drawColor();
    if (c.a <= 0) return;
    Rect local, uv;
    image.FilledRect(local, uv);
    const engine::Transform& t = image.transform();
    const render::Sprite* sprite = image.sprite.get();
    if (Rotated(t)) {
        // Rotated elements (a spinning icon) draw as a quad; fills are not cut.
        engine::Vector2 corners[4];
        Vector3 p[4] = {t.TransformPoint({local.x, local.y, 0}), t.TransformPoint({local.x + local.width, local.y, 0}),
                        t.TransformPoint({local.x + local.width, local.y + local.height, 0}),
                        t.TransformPoint({local.x, local.y + local.height, 0})};
        for (int i = 0; i < 4; ++i) corners[i] = {p[i].x, p[i].y};
        render::Rect suv = sprite ? sprite->uv() : render::Rect{0, 0, 1, 1};
        out.DrawQuad(corners, suv, sprite ? sprite->texture : nullptr, c);
        return;
    }
    // The renderer gets the whole rectangle together with the fill amount and does the cutting, so
    // the rectangle from FilledRect is not used here.
    if (image.type == Image::Type::Filled) {
        Rect full = ScreenRect(t, rt->rect());
        render::FillMethod m = image.fillMethod == Image::FillMethod::Vertical ? render::FillMethod::Vertical
                             : image.fillMethod == Image::FillMethod::Horizontal ? render::FillMethod::Horizontal
                                                                                 : render::FillMethod::Radial360;
        out.DrawFilledSprite(sprite, ToRender(full), c, m, image.fillAmount(), image.fillOrigin, image.fillClockwise);
        return;
    }
    Rect screen = ScreenRect(t, local);
    // Without a sprite the image is a plain coloured rectangle.
    if (!sprite) out.FillRect(ToRender(screen), c);
    else if (image.type == Image::Type::Sliced) out.DrawSlicedSprite(*sprite, ToRender(screen), c, std::fabs(t.lossyScale().x));
    else out.DrawSprite(*sprite, ToRender(screen), c);
}

void DrawText(const Text& text, render::Canvas2D& out) {
    RectTransform* rt = text.rectTransform();
    if (!rt || text.text.empty()) return;
    const engine::Transform& t = text.transform();
    float scale = std::fabs(t.lossyScale().x);
    Rect box = ScreenRect(t, rt->rect());
    auto runs = text.Runs();
    // Scaled before the cache check, so a change of canvas scale alters the run sizes and forces a
    // new layout.
    for (auto& r : runs) r.size *= scale;
    if (!text.layoutCache) text.layoutCache = std::make_shared<TextLayoutCache>();
    TextLayoutCache& cache = *text.layoutCache;
    if (!cache.valid || cache.width != box.width || !SameRuns(cache.runs, runs)) {
        cache.lines = LayoutText(runs, box.width);
        // Moved only after LayoutText has read the runs; from here on the cached lines are used.
        cache.runs = std::move(runs);
        cache.width = box.width;
        cache.valid = true;
    }
    const std::vector<TextLine>& lines = cache.lines;
    float total = 0;
    for (auto& l : lines) total += l.ascent + l.descent;
    // Anchors are numbered row by row, three to a row: 5 gives hx = 1 and vy = 0.5, the right end
    // of the middle row.
    int a = static_cast<int>(text.alignment);
    float hx = (a % 3) * 0.5f;         // 0 left, 0.5 centre, 1 right
    float vy = (a / 3) * 0.5f;         // 0 upper, 0.5 middle, 1 lower
    // y points up, so lines are placed downwards from here. A box from 0 to 100 with 40 of text in
    // the middle starts at 100 - 60 * 0.5 = 70.
    float top = box.y + box.height - (box.height - total) * vy;
    for (const TextLine& l : lines) {
        float baseline = top - l.ascent;
        float x = box.x + (box.width - l.width) * hx;
        for (const TextRun& r : l.runs) {
            // An invisible run still advances x by its measured width, so the runs after it keep
            // their places.
            if (r.color.a > 0) x += out.DrawText(FontFor(r.bold), r.text, {x, baseline}, r.size, r.color);
            else x += FontFor(r.bold).Measure(r.text, r.size);
        }
        top -= l.ascent + l.descent;
    }
}

namespace {
void DrawTree(const engine::GameObject& g, render::Canvas2D& out) {
    // An inactive object hides its whole subtree, while a disabled graphic below skips only
    // itself.
    if (!g.activeInHierarchy()) return;
    g.ForEachComponent<Graphic>([&out](Graphic* gr) {
        if (!gr->enabled()) return;
        if (auto* img = dynamic_cast<Image*>(gr)) DrawImage(*img, out);
        else if (auto* txt = dynamic_cast<Text*>(gr)) DrawText(*txt, out);
    });
    auto* mask = g.GetComponent<RectMask2D>();
    auto* r = g.GetComponent<RectTransform>();
    bool clip = mask && mask->enabled() && r;
    // Pushed after this object's own graphics are recorded, so the mask does not cut them. The
    // same flag guards PopClip, which keeps the clip stack balanced.
    if (clip) {
        Rect w = r->worldRect();
        out.PushClip({w.x, w.y, w.width, w.height});
    }
    for (engine::Transform* c : g.transform().children()) DrawTree(c->gameObject(), out);
    if (clip) out.PopClip();
}
}  // namespace

void DrawCanvas(Canvas& canvas, render::Canvas2D& out) { DrawTree(canvas.gameObject(), out); }

}  // namespace ui
