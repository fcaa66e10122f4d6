// douse_icons: draws the weapon icons (Src/Resources/Sprites/Weapons/<Kind>.png), one
// coloured badge with a white glyph per weapon kind, and the sprites of the rig's
// controls (Src/Resources/Player/UI/), the language flags (Src/Resources/Sprites/I18n/<CODE>.png)
// and the bonus icons (Src/Resources/Sprites/Bonuses/).  Shapes are signed distances,
// drawn with 4x4 supersampling so the edges stay smooth at any size.
//
//   cmake --build build --target douse_icons && build/tools/icons/douse_icons Src/Resources/Sprites/Weapons Src/Resources/Player/UI Src/Resources/Sprites/I18n Src/Resources/Sprites/Bonuses
//   build/tools/icons/douse_icons --app-icon desktop/douse.png   (the desktop icon)
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Side of the weapon and bonus icons in pixels; the sprites painted from a Picture carry their own
// size.
constexpr int kSize = 128;
constexpr float kPi = 3.14159265f;

struct Rgb {
    float r, g, b;
};

// Signed distance of a point to a shape, in icon units (the icon spans 0..1, y down).
using Sdf = std::function<float(float, float)>;

// Negative inside, zero on the edge, positive outside. The drawing code relies on that sign, and
// the helpers that combine shapes keep it.
float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
// The sign is right everywhere, but the size is an estimate: k is the distance measured in radii,
// scaled by the shorter one. With radii 0.22 and 0.13, a point 0.44 along the long axis has k = 2
// and gets 0.13, though it is 0.22 from the edge. Good for inside tests, less so for outlines of
// even width.
float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    float k = std::hypot((x - cx) / rx, (y - cy) / ry);
    return (k - 1) * std::min(rx, ry);
}
// A stroke of half width r with round ends. The two end points must differ, since their squared
// distance is the divisor. With r = 0 the result is the plain distance to the line, which the EN
// flag uses for its diagonals.
float Segment(float x, float y, float ax, float ay, float bx, float by, float r) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // h is how far along the stroke the nearest point lies; the clamp keeps it between the ends,
    // and that is what makes the ends round.
    float h = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * h, py - dy * h) - r;
}
float Box(float x, float y, float cx, float cy, float hx, float hy, float round) {
    float qx = std::fabs(x - cx) - hx + round, qy = std::fabs(y - cy) - hy + round;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - round;
}
// Each edge gives the signed distance to its endless line. Beyond a corner the result is smaller
// than the true distance, which does not matter to the sign. No two corners may coincide, as the
// edge length is a divisor.
float Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    auto edge = [&](float x0, float y0, float x1, float y1) {
        float ex = x1 - x0, ey = y1 - y0, len = std::hypot(ex, ey);
        return ((x - x0) * ey - (y - y0) * ex) / len;
    };
    float e1 = edge(ax, ay, bx, by), e2 = edge(bx, by, cx, cy), e3 = edge(cx, cy, ax, ay);
    // Inside, the three edge distances share a sign, whichever way the corners turn.
    return std::min(std::max({e1, e2, e3}), std::max({-e1, -e2, -e3}));
}
// Inside when either shape is: the smaller distance wins.
float Union(float a, float b) { return std::min(a, b); }
// The first shape minus the second. Negating b turns its inside into outside, so a point has to be
// in a and not in b.
float Cut(float a, float b) { return std::max(a, -b); }
// A wavy band along x: centre line y0 + amp*sin, half thickness t.
float Wave(float x, float y, float y0, float amp, float freq, float phase, float t, float x0, float x1) {
    // freq counts full waves per icon width, and phase is in radians; a phase of kPi gives the
    // mirrored wave.
    float yc = y0 + amp * std::sin(freq * x * 2 * kPi + phase);
    // The gap is measured straight up and down and scaled by 0.8, so the band reaches t / 0.8 from
    // its centre line: 0.035 gives about 0.044.
    float d = std::fabs(y - yc) * 0.8f - t;
    // Positive left of x0 and right of x1, so the maximum below cuts the band off straight at both
    // ends.
    float ends = std::max(x0 - x, x - x1);
    return std::max(d, ends);
}
// Faces left, with s scaling everything about (cx, cy). The tail's tip starts at 0.17 s, inside
// the body's 0.22 s, so the two join without a gap, and the eye is a hole that lets the badge show
// through.
float Fish(float x, float y, float cx, float cy, float s) {
    float body = Ellipse(x, y, cx, cy, 0.22f * s, 0.13f * s);
    float tail = Triangle(x, y, cx + 0.17f * s, cy, cx + 0.33f * s, cy - 0.13f * s, cx + 0.33f * s, cy + 0.13f * s);
    float eye = Circle(x, y, cx - 0.11f * s, cy - 0.03f * s, 0.025f * s);
    return Cut(Union(body, tail), eye);
}

struct Icon {
    // Bare name; main adds the folder and ".png".
    const char* file;
    Rgb top, bottom;  // the badge's gradient
    // Negative where the icon is white. Draw calls it twice per covered sample, once shifted for
    // the shadow, so it must not be empty and should depend on the point alone.
    Sdf glyph;
};

// The weapon icons, in the order they are written. The glyphs keep inside the badge, y grows
// downwards, and a smaller y is therefore higher up.
std::vector<Icon> Icons() {
    return {
        {"Flush", {0.35f, 0.80f, 1.0f}, {0.05f, 0.45f, 0.90f}, [](float x, float y) {
             // A jet of water from a nozzle.
             float nozzle = Box(x, y, 0.24f, 0.62f, 0.10f, 0.07f, 0.02f);
             float jet = Segment(x, y, 0.30f, 0.58f, 0.78f, 0.34f, 0.05f);
             float drops = Union(Circle(x, y, 0.80f, 0.22f, 0.04f), Circle(x, y, 0.70f, 0.18f, 0.03f));
             return Union(Union(nozzle, jet), drops);
         }},
        {"Wide", {0.45f, 0.90f, 0.95f}, {0.05f, 0.55f, 0.75f}, [](float x, float y) {
             // A fan of three jets.
             float d = Box(x, y, 0.22f, 0.66f, 0.08f, 0.08f, 0.02f);
             // The three jets leave one point and end at y = 0.22, 0.40 and 0.58.
             for (int i = -1; i <= 1; ++i) d = Union(d, Segment(x, y, 0.26f, 0.62f, 0.78f, 0.40f + 0.18f * i, 0.04f));
             return d;
         }},
        {"Burst", {1.0f, 0.80f, 0.35f}, {0.95f, 0.45f, 0.10f}, [](float x, float y) {
             // A splash: a drop with rays.
             float d = Circle(x, y, 0.5f, 0.5f, 0.13f);
             // Eight rays, 45 degrees apart. With their round ends they start at 0.165 from the
             // centre, which leaves a thin gap around the drop of radius 0.13.
             for (int i = 0; i < 8; ++i) {
                 float a = i * kPi / 4;
                 d = Union(d, Segment(x, y, 0.5f + 0.2f * std::cos(a), 0.5f + 0.2f * std::sin(a),
                                      0.5f + 0.32f * std::cos(a), 0.5f + 0.32f * std::sin(a), 0.035f));
             }
             return d;
         }},
        {"Sinus", {0.65f, 0.75f, 1.0f}, {0.30f, 0.35f, 0.95f}, [](float x, float y) {
             // Two interlaced waves.
             return Union(Wave(x, y, 0.5f, 0.13f, 1.2f, 0, 0.035f, 0.15f, 0.85f),
                          Wave(x, y, 0.5f, 0.13f, 1.2f, kPi, 0.035f, 0.15f, 0.85f));
         }},
        {"Fish", {1.0f, 0.80f, 0.45f}, {0.90f, 0.45f, 0.15f}, [](float x, float y) {
             // A puffer fish: a round body ringed with spikes, a small tail.
             const float cx = 0.46f, cy = 0.52f, r = 0.2f;
             float d = Circle(x, y, cx, cy, r);
             for (int i = 0; i < 10; ++i) {
                 // The half step puts the spikes at 18, 54, 90 degrees and so on, so none points
                 // straight at the tail. The two at 18 and 342 degrees have a cosine of 0.95 and
                 // are skipped, which leaves eight.
                 float a = (i + 0.5f) * 2 * kPi / 10;
                 if (std::cos(a) > 0.8f) continue;  // the tail side stays smooth
                 // u points outwards from the centre and v runs along the rim, at right angles to
                 // u.
                 float ux = std::cos(a), uy = std::sin(a), vx = -uy, vy = ux;
                 // The base of a spike is sunk 0.02 into the body; set on the rim itself, its flat
                 // edge would leave slivers beside the curve.
                 float bx = cx + ux * (r - 0.02f), by = cy + uy * (r - 0.02f);
                 d = Union(d, Triangle(x, y, bx + vx * 0.045f, by + vy * 0.045f, bx - vx * 0.045f, by - vy * 0.045f,
                                       cx + ux * (r + 0.1f), cy + uy * (r + 0.1f)));
             }
             d = Union(d, Triangle(x, y, cx + 0.17f, cy, cx + 0.33f, cy - 0.11f, cx + 0.33f, cy + 0.11f));
             float eye = Circle(x, y, cx - 0.08f, cy - 0.06f, 0.035f);
             // The centre lies about 0.19 from the body's, close to its radius of 0.2, so this
             // takes a notch out of the rim instead of a hole.
             float mouth = Circle(x, y, cx - 0.19f, cy + 0.03f, 0.03f);
             return Cut(Cut(d, eye), mouth);
         }},
        {"Maelstrom", {0.45f, 0.65f, 1.0f}, {0.10f, 0.20f, 0.70f}, [](float x, float y) {
             // A spiral.
             float dx = x - 0.5f, dy = y - 0.5f, r = std::hypot(dx, dy), a = std::atan2(dy, dx);
             // turns is a whole number along the middle of the arm: at angle 0 that is at r =
             // 0.125, 0.21 and 0.295. One trip around changes the angle term by 1 and so moves the
             // arm by 0.085. The jump of atan2 from pi to -pi is also exactly 1, so the rounding
             // below shows no seam.
             float turns = (r - 0.04f) / 0.085f - a / (2 * kPi);
             // The distance to the nearest whole turn, converted back to icon units, less the
             // arm's half width.
             float band = std::fabs(turns - std::round(turns)) * 0.085f - 0.022f;
             return std::max(band, r - 0.34f);
         }},
        {"Bubble", {0.70f, 0.95f, 1.0f}, {0.25f, 0.65f, 0.95f}, [](float x, float y) {
             // The absolute value of a distance is small on both sides of an edge, so taking off
             // 0.025 leaves an outline 0.05 wide. Other hollow shapes here are made the same way.
             auto ring = [&](float cx, float cy, float r) { return std::fabs(Circle(x, y, cx, cy, r)) - 0.025f; };
             float d = Union(ring(0.44f, 0.56f, 0.2f), ring(0.72f, 0.30f, 0.09f));
             return Union(d, Segment(x, y, 0.33f, 0.50f, 0.36f, 0.44f, 0.025f));
         }},
        {"Missile", {1.0f, 0.60f, 0.55f}, {0.80f, 0.20f, 0.25f}, [](float x, float y) {
             // A water rocket flying up-right.
             float body = Segment(x, y, 0.30f, 0.70f, 0.66f, 0.34f, 0.09f);
             float nose = Triangle(x, y, 0.60f, 0.28f, 0.72f, 0.40f, 0.80f, 0.20f);
             float fin = Triangle(x, y, 0.20f, 0.62f, 0.38f, 0.80f, 0.18f, 0.82f);
             return Union(Union(body, nose), fin);
         }},
        {"Narwhal", {0.75f, 0.70f, 1.0f}, {0.40f, 0.30f, 0.85f}, [](float x, float y) {
             float body = Ellipse(x, y, 0.52f, 0.58f, 0.25f, 0.14f);
             float tail = Triangle(x, y, 0.74f, 0.58f, 0.90f, 0.44f, 0.90f, 0.72f);
             // Both base corners lie inside the body, so the horn grows out of it without a
             // visible joint.
             float horn = Triangle(x, y, 0.32f, 0.52f, 0.32f, 0.60f, 0.08f, 0.30f);
             float eye = Circle(x, y, 0.38f, 0.56f, 0.025f);
             return Cut(Union(Union(body, tail), horn), eye);
         }},
        {"BouncingFish", {0.70f, 1.0f, 0.55f}, {0.25f, 0.70f, 0.15f}, [](float x, float y) {
             // A fish over its bouncing arc.
             float arc = std::fabs(Circle(x, y, 0.5f, 0.95f, 0.42f)) - 0.025f;
             // The circle's centre is far down at y = 0.95; keeping what is above 0.78 leaves just
             // the upper arc.
             arc = std::max(arc, y - 0.78f);
             return Union(Fish(x, y, 0.48f, 0.36f, 0.9f), arc);
         }},
        {"BouncingBubble", {0.95f, 0.75f, 1.0f}, {0.65f, 0.35f, 0.90f}, [](float x, float y) {
             float bubble = std::fabs(Circle(x, y, 0.5f, 0.36f, 0.16f)) - 0.03f;
             float ground = Box(x, y, 0.5f, 0.80f, 0.30f, 0.03f, 0.02f);
             float motion = Union(Segment(x, y, 0.38f, 0.62f, 0.42f, 0.68f, 0.02f), Segment(x, y, 0.62f, 0.62f, 0.58f, 0.68f, 0.02f));
             return Union(Union(bubble, ground), motion);
         }},
        {"FlyingFish", {0.55f, 0.90f, 1.0f}, {0.10f, 0.55f, 0.80f}, [](float x, float y) {
             float fish = Fish(x, y, 0.48f, 0.44f, 1.0f);
             float wing = Triangle(x, y, 0.42f, 0.42f, 0.58f, 0.40f, 0.56f, 0.18f);
             float water = Wave(x, y, 0.76f, 0.03f, 2.0f, 0, 0.03f, 0.12f, 0.88f);
             return Union(Union(fish, wing), water);
         }},
        {"Tsunami", {0.40f, 0.75f, 0.95f}, {0.05f, 0.30f, 0.65f}, [](float x, float y) {
             // A curling wave.
             float crest = std::fabs(Circle(x, y, 0.55f, 0.45f, 0.2f)) - 0.05f;
             // Keeps the part of the ring right of a slightly slanted line through its centre,
             // which leaves the curl open towards the left.
             crest = std::max(crest, -(x - 0.55f) - (y - 0.45f) * 0.2f);
             float base = Box(x, y, 0.5f, 0.74f, 0.34f, 0.06f, 0.03f);
             float back = Segment(x, y, 0.20f, 0.70f, 0.40f, 0.30f, 0.05f);
             return Union(Union(crest, base), back);
         }},
        {"Tornado", {0.80f, 0.85f, 0.95f}, {0.40f, 0.50f, 0.70f}, [](float x, float y) {
             // A funnel of stacked strokes.
             float d = 1;
             for (int i = 0; i < 5; ++i) {
                 // From top to bottom the strokes move from y = 0.24 to 0.76 while their half
                 // length shrinks from 0.30 to 0.08; the sine shifts each a little sideways.
                 float yy = 0.24f + 0.13f * i, half = 0.30f - 0.055f * i, cx = 0.5f + 0.04f * std::sin(i * 1.3f);
                 d = Union(d, Segment(x, y, cx - half, yy, cx + half, yy, 0.03f));
             }
             return d;
         }},
        {"Whale", {0.50f, 0.65f, 0.95f}, {0.15f, 0.25f, 0.60f}, [](float x, float y) {
             // The ellipse would reach down to y = 0.74; the box, whose top is at 0.70, cuts it to
             // a flat belly.
             float body = Cut(Ellipse(x, y, 0.46f, 0.56f, 0.30f, 0.18f), Box(x, y, 0.46f, 0.80f, 0.4f, 0.1f, 0));
             float tail = Triangle(x, y, 0.72f, 0.62f, 0.90f, 0.38f, 0.88f, 0.62f);
             float spout = Union(Segment(x, y, 0.40f, 0.36f, 0.40f, 0.22f, 0.025f),
                                 Union(Circle(x, y, 0.34f, 0.18f, 0.035f), Circle(x, y, 0.46f, 0.18f, 0.035f)));
             float eye = Circle(x, y, 0.28f, 0.58f, 0.025f);
             return Cut(Union(Union(body, tail), spout), eye);
         }},
        {"Ray", {0.60f, 1.0f, 1.0f}, {0.05f, 0.70f, 0.80f}, [](float x, float y) {
             // A straight beam with a glowing head.
             float beam = Segment(x, y, 0.18f, 0.50f, 0.82f, 0.50f, 0.045f);
             // A ring around the start of the beam, which runs through it.
             float glow = std::fabs(Circle(x, y, 0.22f, 0.50f, 0.12f)) - 0.025f;
             float sparks = Union(Segment(x, y, 0.56f, 0.36f, 0.70f, 0.36f, 0.02f), Segment(x, y, 0.56f, 0.64f, 0.70f, 0.64f, 0.02f));
             return Union(Union(beam, glow), sparks);
         }},
    };
}


// Returns kSize x kSize RGBA pixels, top row first, with alpha not multiplied into the colour.
// Each pixel takes 16 samples; a sample is fully in the badge or fully out of it, and soft edges
// come from the averaging alone.
std::vector<unsigned char> Draw(const Icon& icon) {
    std::vector<unsigned char> rgba(kSize * kSize * 4);
    constexpr int kSamples = 4;
    const float pixel = 1.0f / kSize;
    for (int py = 0; py < kSize; ++py)
        for (int px = 0; px < kSize; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit in the middle of their sub-cells: pixel 0 is sampled at 0.125,
                    // 0.375, 0.625 and 0.875 of its width.
                    float x = (px + (sx + 0.5f) / kSamples) * pixel, y = (py + (sy + 0.5f) / kSamples) * pixel;
                    float badge = Box(x, y, 0.5f, 0.5f, 0.47f, 0.47f, 0.16f);
                    // Samples outside the badge add neither colour nor coverage.
                    if (badge > 0) continue;
                    float t = y;
                    Rgb c{icon.top.r + (icon.bottom.r - icon.top.r) * t, icon.top.g + (icon.bottom.g - icon.top.g) * t,
                          icon.top.b + (icon.bottom.b - icon.top.b) * t};
                    // A light rim inside the badge's edge.
                    if (badge > -0.025f) c = {c.r * 0.6f + 0.4f, c.g * 0.6f + 0.4f, c.b * 0.6f + 0.4f};
                    // Shadow of the glyph, then the glyph.
                    float shadow = icon.glyph(x - 0.015f, y - 0.02f);
                    // Blue is darkened less than red and green, which gives the shadow a cool
                    // tint.
                    if (shadow < 0) c = {c.r * 0.65f, c.g * 0.65f, c.b * 0.7f};
                    float glyph = icon.glyph(x, y);
                    if (glyph < 0) c = {1, 1, 1};
                    r += c.r, g += c.g, b += c.b, a += 1;
                }
            float n = kSamples * kSamples;
            unsigned char* o = &rgba[static_cast<size_t>((py * kSize + px) * 4)];
            float cov = a / n;
            // The colour is averaged over the covered samples, not over all 16. An edge pixel with
            // 4 samples inside keeps its full colour and gets alpha 64; dividing by 16 would
            // darken the rim as well. Without any coverage the pixel stays all zero.
            float inv = a > 0 ? 1.0f / a : 0;
            o[0] = static_cast<unsigned char>(std::lround(std::clamp(r * inv, 0.0f, 1.0f) * 255));
            o[1] = static_cast<unsigned char>(std::lround(std::clamp(g * inv, 0.0f, 1.0f) * 255));
            o[2] = static_cast<unsigned char>(std::lround(std::clamp(b * inv, 0.0f, 1.0f) * 255));
            o[3] = static_cast<unsigned char>(std::lround(cov * 255));
        }
    return rgba;
}

// The bonus icons (Src/Resources/Sprites/Bonuses/), on the same badges.
float Ring(float x, float y, float cx, float cy, float r, float t) { return std::fabs(std::hypot(x - cx, y - cy) - r) - t; }
// (cx, cy) is neither the tip nor the middle of the round part: the tip is 0.14 s above it and the
// bottom 0.13 s below. The triangle's base corners fall just inside the circle, so the sides run
// into it smoothly.
float Drop(float x, float y, float cx, float cy, float s) {
    return Union(Circle(x, y, cx, cy + 0.04f * s, 0.09f * s),
                 Triangle(x, y, cx - 0.085f * s, cy + 0.02f * s, cx + 0.085f * s, cy + 0.02f * s, cx, cy - 0.14f * s));
}

// These go through Draw like the weapon icons, so the rules for a glyph are the same. main draws
// them only when it is given a fourth folder.
std::vector<Icon> BonusIcons() {
    return {
        {"Triple", {1.0f, 0.75f, 0.30f}, {0.95f, 0.40f, 0.10f}, [](float x, float y) {
             // Three jets fanning out of one nozzle.
             float nozzle = Box(x, y, 0.5f, 0.80f, 0.09f, 0.06f, 0.02f);
             // The three strokes share their lower end, at the top of the nozzle.
             float jets = Union(Segment(x, y, 0.5f, 0.74f, 0.5f, 0.28f, 0.045f),
                                Union(Segment(x, y, 0.5f, 0.74f, 0.24f, 0.34f, 0.045f), Segment(x, y, 0.5f, 0.74f, 0.76f, 0.34f, 0.045f)));
             float drops = Union(Circle(x, y, 0.5f, 0.19f, 0.055f), Union(Circle(x, y, 0.2f, 0.26f, 0.055f), Circle(x, y, 0.8f, 0.26f, 0.055f)));
             return Union(nozzle, Union(jets, drops));
         }},
        {"FireRate", {1.0f, 0.45f, 0.45f}, {0.80f, 0.10f, 0.25f}, [](float x, float y) {
             // A lightning bolt.
             float upper = Triangle(x, y, 0.58f, 0.14f, 0.30f, 0.56f, 0.54f, 0.52f);
             float lower = Triangle(x, y, 0.46f, 0.48f, 0.70f, 0.44f, 0.40f, 0.88f);
             return Union(upper, lower);
         }},
        {"Geysir", {0.45f, 0.90f, 0.80f}, {0.05f, 0.55f, 0.60f}, [](float x, float y) {
             // A column of water bursting from the floor, drops falling from its top.
             float floor = Box(x, y, 0.5f, 0.84f, 0.34f, 0.04f, 0.03f);
             // The foot reaches into the floor's slab, whose top is at y = 0.80, and the tip ends
             // under the crown.
             float column = Triangle(x, y, 0.40f, 0.82f, 0.60f, 0.82f, 0.5f, 0.30f);
             float crown = Union(Circle(x, y, 0.5f, 0.28f, 0.09f), Union(Circle(x, y, 0.38f, 0.34f, 0.06f), Circle(x, y, 0.62f, 0.34f, 0.06f)));
             float drops = Union(Drop(x, y, 0.24f, 0.52f, 0.6f), Drop(x, y, 0.76f, 0.52f, 0.6f));
             return Union(floor, Union(column, Union(crown, drops)));
         }},
        {"Bottle", {0.60f, 0.80f, 1.0f}, {0.20f, 0.40f, 0.85f}, [](float x, float y) {
             // A bottle with a wave of water inside.
             float body = Box(x, y, 0.5f, 0.62f, 0.17f, 0.22f, 0.08f);
             float neck = Box(x, y, 0.5f, 0.30f, 0.07f, 0.12f, 0.02f);
             float cork = Box(x, y, 0.5f, 0.16f, 0.09f, 0.04f, 0.02f);
             // The band ends at 0.36 and 0.64 while the body spans 0.33 to 0.67, so a strip of
             // glass remains on either side.
             float water = Wave(x, y, 0.66f, 0.02f, 2.0f, 0.0f, 0.05f, 0.36f, 0.64f);
             // The water is cut out of the bottle and so appears in the badge's colours. The cork
             // is joined after the cut.
             return Union(Cut(Union(body, neck), water), cork);
         }},
        {"Typhoon", {0.75f, 0.65f, 1.0f}, {0.35f, 0.25f, 0.80f}, [](float x, float y) {
             // A funnel of stacked swirls, widest at the top.
             float swirls = Union(Ellipse(x, y, 0.5f, 0.24f, 0.30f, 0.06f),
                                  Union(Ellipse(x, y, 0.47f, 0.40f, 0.22f, 0.055f),
                                        Union(Ellipse(x, y, 0.53f, 0.56f, 0.15f, 0.05f), Ellipse(x, y, 0.49f, 0.70f, 0.09f, 0.045f))));
             float tip = Segment(x, y, 0.49f, 0.72f, 0.52f, 0.86f, 0.03f);
             return Union(Cut(swirls, Ring(x, y, 0.5f, 0.5f, 0.9f, 0.0f)), tip);
         }},
    };
}

// The rig's control sprites: a rounded button face, the slider's knob and the
// temperature bar from cold blue to hot red.
struct Picture {
    const char* file;
    // Size in pixels. A shape on a sprite that is not square has to stretch x by the aspect ratio
    // first, or circles come out as ellipses.
    int width, height;
    // Answers through the four references; the colour is not multiplied by alpha. Paint calls it
    // 16 times per pixel.
    std::function<void(float, float, float&, float&, float&, float&)> shade;  // x, y in 0..1 -> rgba
};

// The control sprites, which are written on every run that takes folders. Alpha is either 0 or 1
// at a sample, and Paint's averaging smooths the edge. Where a sprite has layers, later
// assignments cover earlier ones, so their order matters.
std::vector<Picture> Pictures() {
    return {
        {"Button", 128, 128, [](float x, float y, float& r, float& g, float& b, float& a) {
             float d = Box(x, y, 0.5f, 0.5f, 0.47f, 0.47f, 0.2f);
             a = d < 0 ? 1.0f : 0.0f;
             // A white band 0.04 wide along the edge; inside it the grey falls from 0.86 at the
             // top to 0.76 at the bottom.
             float rim = d > -0.04f ? 1.0f : 0.86f - 0.1f * y;
             r = g = b = rim;
         }},
        {"Knob", 128, 128, [](float x, float y, float& r, float& g, float& b, float& a) {
             float d = Circle(x, y, 0.5f, 0.5f, 0.46f);
             a = d < 0 ? 1.0f : 0.0f;
             // A circle of radius 0 is the plain distance to the highlight, up and left of the
             // centre. Brightness falls from 1 there to 0.75 at a distance of 0.6; halfway, at
             // 0.3, it is 0.875.
             float light = 1.0f - 0.25f * std::clamp(Circle(x, y, 0.38f, 0.36f, 0.0f) / 0.6f, 0.0f, 1.0f);
             bool ring = d > -0.07f;
             r = g = b = ring ? 0.55f : light;
         }},
        {"Thermo", 512, 64, [](float x, float y, float& r, float& g, float& b, float& a) {
             // The sprite is 8 times as wide as high, so x * 8 measures both axes in heights. The
             // rounding equals the half height, 0.42, which makes both ends half circles.
             float d = Box(x * 8, y, 4, 0.5f, 3.95f, 0.42f, 0.42f);
             a = d < 0 ? 1.0f : 0.0f;
             // Cold blue through white-blue to hot red, with a light top edge.
             float t = x;
             // Two ramps that switch at the middle: the left end is (0.2, 0.5, 1.0) and the right
             // end (1.0, 0.15, 0.15).
             r = t < 0.5f ? 0.2f + 0.9f * t : 1.0f;
             g = t < 0.5f ? 0.5f + 0.5f * t : 0.75f - 0.6f * (t - 0.5f) * 2;
             b = t < 0.5f ? 1.0f : 1.0f - 0.85f * (t - 0.5f) * 2;
             // Blends in 30% white, which lightens a strip of any colour. The rim below is
             // darkened last and so runs across this strip too.
             if (y < 0.3f) r = r * 0.7f + 0.3f, g = g * 0.7f + 0.3f, b = b * 0.7f + 0.3f;
             if (d > -0.06f) r *= 0.8f, g *= 0.8f, b *= 0.8f;
         }},
        // The padlock over a weapon not unlocked yet: a shackle over a body with a keyhole.
        {"Lock", 128, 128, [](float x, float y, float& r, float& g, float& b, float& a) {
             float ring = std::fabs(Circle(x, y, 0.5f, 0.4f, 0.2f)) - 0.06f;
             // Keeps the ring above y = 0.5. The body begins at 0.42 and is painted later, which
             // hides the cut ends.
             float shackle = std::max(ring, y - 0.5f);
             float body = Box(x, y, 0.5f, 0.64f, 0.3f, 0.22f, 0.07f);
             float hole = Union(Circle(x, y, 0.5f, 0.6f, 0.06f), Box(x, y, 0.5f, 0.7f, 0.025f, 0.08f, 0.0f));
             // Taking 0.035 off the distance grows the shape by that much. The lock's dark outline
             // is what the shackle and the body do not cover afterwards.
             float outline = Union(shackle, body) - 0.035f;
             a = outline < 0 ? 1.0f : 0.0f;
             r = g = b = 0.15f;
             if (shackle < 0) r = 0.78f, g = 0.8f, b = 0.86f;
             if (body < 0) r = 1.0f, g = 0.78f, b = 0.25f;
             if (body < 0 && hole < 0) r = 0.35f, g = 0.22f, b = 0.05f;
         }},
        // The boss progress strip's points: a level to come, a level passed, the boss.
        {"PointDefault", 128, 128, [](float x, float y, float& r, float& g, float& b, float& a) {
             float d = Circle(x, y, 0.5f, 0.5f, 0.44f);
             a = d < 0 ? 1.0f : 0.0f;
             bool ring = d > -0.1f;
             r = ring ? 1.0f : 0.36f, g = ring ? 1.0f : 0.3f, b = ring ? 1.0f : 0.42f;
         }},
        {"PointFill", 128, 128, [](float x, float y, float& r, float& g, float& b, float& a) {
             float d = Circle(x, y, 0.5f, 0.5f, 0.44f);
             a = d < 0 ? 1.0f : 0.0f;
             // Two strokes that share the corner at (0.45, 0.67), so the tick has a rounded bend.
             float tick = Union(Segment(x, y, 0.3f, 0.52f, 0.45f, 0.67f, 0.06f), Segment(x, y, 0.45f, 0.67f, 0.72f, 0.36f, 0.06f));
             bool ring = d > -0.1f;
             r = ring ? 1.0f : 0.3f, g = ring ? 1.0f : 0.72f, b = ring ? 1.0f : 1.0f;
             if (tick < 0) r = g = b = 1.0f;
         }},
        {"PointBoss", 128, 128, [](float x, float y, float& r, float& g, float& b, float& a) {
             float d = Circle(x, y, 0.5f, 0.5f, 0.44f);
             a = d < 0 ? 1.0f : 0.0f;
             // A flame: a round base under a pointed tip, with a yellow heart.
             float flame = Union(Circle(x, y, 0.5f, 0.6f, 0.17f), Triangle(x, y, 0.34f, 0.58f, 0.66f, 0.58f, 0.52f, 0.2f));
             float heart = Union(Circle(x, y, 0.5f, 0.66f, 0.08f), Triangle(x, y, 0.43f, 0.64f, 0.57f, 0.64f, 0.51f, 0.42f));
             bool ring = d > -0.1f;
             // Painted from back to front: disc and golden ring, then the flame, then its heart.
             r = ring ? 1.0f : 0.85f, g = ring ? 0.85f : 0.2f, b = ring ? 0.3f : 0.22f;
             if (flame < 0) r = 1.0f, g = 0.55f, b = 0.1f;
             if (heart < 0) r = 1.0f, g = 0.92f, b = 0.4f;
         }},
    };
}


// The language page's flags, 3:2, with slightly rounded corners.
void Set(float& r, float& g, float& b, Rgb c) { r = c.r, g = c.g, b = c.b; }
// Splits a 0xRRGGBB value into parts from 0 to 1: 0xFFCE00 becomes (1, 0.81, 0).
Rgb Hex(unsigned v) { return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f}; }
// Takes x in 0..1 and stretches it to 0..1.5, so the corners are round on a 3:2 flag. A margin of
// 0.01 stays clear on each side.
float FlagMask(float x, float y) { return Box(x * 1.5f, y, 0.75f, 0.5f, 0.74f, 0.49f, 0.05f) < 0 ? 1.0f : 0.0f; }
// Three bands across (vertical = side by side), the middle one `mid` of the width.
Picture Tricolour(const char* file, bool vertical, Rgb a, Rgb m, Rgb c, float mid = 1.0f / 3) {
    // The colours and sizes are captured by value, because the function is called long after these
    // parameters are gone.
    return {file, 150, 100, [=](float x, float y, float& r, float& g, float& b, float& al) {
                al = FlagMask(x, y);
                // lo is the width of each outer band. With mid = 0.5 the bands are 0.25, 0.5 and
                // 0.25; the default gives three equal ones.
                float t = vertical ? x : y, lo = (1 - mid) / 2;
                Set(r, g, b, t < lo ? a : t < lo + mid ? m : c);
            }};
}

// Files are named by language code. Each shade starts with FlagMask for the alpha and then paints
// from back to front.
std::vector<Picture> Flags() {
    const Rgb white{1, 1, 1};
    return {
        {"EN", 150, 100, [=](float x, float y, float& r, float& g, float& b, float& a) {
             a = FlagMask(x, y);
             float X = x * 1.5f;  // 0..1.5 by 0..1
             Rgb blue = Hex(0x012169), red = Hex(0xC8102E);
             Set(r, g, b, blue);
             // With half width 0 these are distances to the two diagonals, so the tests below pick
             // the widths: 0.1 for the white stripe and 0.035 for the red one on it.
             float d1 = Segment(X, y, 0, 0, 1.5f, 1, 0.0f), d2 = Segment(X, y, 0, 1, 1.5f, 0, 0.0f);
             if (std::min(d1, d2) < 0.1f) Set(r, g, b, white);
             if (std::min(d1, d2) < 0.035f) Set(r, g, b, red);
             // The distance to the nearer of the two centre lines describes both arms of the
             // upright cross at once. It is painted after the diagonals and covers them where they
             // meet.
             float crossW = std::min(std::fabs(X - 0.75f), std::fabs(y - 0.5f));
             if (crossW < 0.16f) Set(r, g, b, white);
             if (crossW < 0.095f) Set(r, g, b, red);
         }},
        Tricolour("FR", true, Hex(0x0055A4), white, Hex(0xEF4135)),
        Tricolour("DE", false, Hex(0x000000), Hex(0xDD0000), Hex(0xFFCE00)),
        Tricolour("ES", false, Hex(0xAA151B), Hex(0xF1BF00), Hex(0xAA151B), 0.5f),
        Tricolour("IT", true, Hex(0x009246), white, Hex(0xCE2B37)),
        {"PT", 150, 100, [=](float x, float y, float& r, float& g, float& b, float& a) {
             a = FlagMask(x, y);
             Set(r, g, b, x < 0.4f ? Hex(0x006600) : Hex(0xFF0000));
             // The division at x = 0.4 is 0.6 in stretched units, so the ring is centred right on
             // it.
             float ring = std::fabs(Circle(x * 1.5f, y, 0.6f, 0.5f, 0.2f));
             if (ring < 0.035f) Set(r, g, b, Hex(0xFFE900));
             if (Box(x * 1.5f, y, 0.6f, 0.5f, 0.08f, 0.1f, 0.03f) < 0) Set(r, g, b, white);
         }},
        Tricolour("NL", false, Hex(0xAE1C28), white, Hex(0x21468B)),
        {"PL", 150, 100, [=](float x, float y, float& r, float& g, float& b, float& a) {
             a = FlagMask(x, y);
             Set(r, g, b, y < 0.5f ? white : Hex(0xDC143C));
             // A thin grey line keeps the white half visible on a light page.
             if (y < 0.5f && Box(x * 1.5f, y, 0.75f, 0.5f, 0.74f, 0.49f, 0.05f) > -0.02f) Set(r, g, b, Hex(0xC8C8C8));
         }},
        {"TR", 150, 100, [=](float x, float y, float& r, float& g, float& b, float& a) {
             a = FlagMask(x, y);
             float X = x * 1.5f;
             Set(r, g, b, Hex(0xE30A17));
             // The disc cut away is smaller and sits 0.065 further right. It reaches past the
             // outer disc on that side, 0.785 against 0.77, so the crescent opens to the right.
             float crescent = Cut(Circle(X, y, 0.52f, 0.5f, 0.25f), Circle(X, y, 0.585f, 0.5f, 0.2f));
             // A five-pointed star: inside when the point lies under the star's radius at its angle.
             float sx = X - 0.86f, sy = y - 0.5f, ang = std::atan2(sy, sx), rad = std::hypot(sx, sy);
             // atan2 can be negative, and fmod keeps the sign, so a full turn is added first. That
             // is a whole number of fifths and does not move the points.
             float k = std::fmod(ang + 2 * kPi, 2 * kPi / 5) / (2 * kPi / 5);  // 0..1 between two points
             // The star's radius is 0.125 at a point (k = 0 or 1) and falls to 0.05 midway between
             // two (k = 0.5). One point faces right, at angle 0.
             float edge = 0.05f + (0.125f - 0.05f) * std::fabs(1 - 2 * k);
             if (crescent < 0 || rad < edge) Set(r, g, b, white);
         }},
        Tricolour("RU", false, white, Hex(0x0039A6), Hex(0xD52B1E)),
    };
}

// The counterpart of Draw for sprites of any size, with the same pixel layout. Here the picture's
// own shade decides colour and alpha.
std::vector<unsigned char> Paint(const Picture& p) {
    std::vector<unsigned char> rgba(static_cast<size_t>(p.width * p.height * 4));
    constexpr int kSamples = 4;
    for (int py = 0; py < p.height; ++py)
        for (int px = 0; px < p.width; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Each axis is divided by its own size, so shade sees 0..1 both ways whatever
                    // the proportions.
                    float x = (px + (sx + 0.5f) / kSamples) / p.width, y = (py + (sy + 0.5f) / kSamples) / p.height;
                    float cr, cg, cb, ca;
                    p.shade(x, y, cr, cg, cb, ca);
                    // Colours are weighted by their alpha, so that transparent samples do not tint
                    // the edge; the division by the summed alpha below undoes the weighting.
                    r += cr * ca, g += cg * ca, b += cb * ca, a += ca;
                }
            unsigned char* o = &rgba[static_cast<size_t>((py * p.width + px) * 4)];
            float inv = a > 0 ? 1.0f / a : 0;
            o[0] = static_cast<unsigned char>(std::lround(std::clamp(r * inv, 0.0f, 1.0f) * 255));
            o[1] = static_cast<unsigned char>(std::lround(std::clamp(g * inv, 0.0f, 1.0f) * 255));
            o[2] = static_cast<unsigned char>(std::lround(std::clamp(b * inv, 0.0f, 1.0f) * 255));
            // Alpha, unlike colour, is averaged over all 16 samples.
            o[3] = static_cast<unsigned char>(std::lround(a / (kSamples * kSamples) * 255));
        }
    return rgba;
}

// The application's icon for desktops (256x256): a candle on a water-blue badge, its
// flame just doused by a falling drop, a splash at its wick.
Picture AppIcon() {
    return {"douse", 256, 256, [](float x, float y, float& r, float& g, float& b, float& a) {
                float badge = Box(x, y, 0.5f, 0.5f, 0.46f, 0.46f, 0.2f);
                a = badge < 0 ? 1.0f : 0.0f;
                if (a == 0) return;
                // Sky at the top to deep water at the bottom, a light rim inside the edge.
                Set(r, g, b, {0.30f + 0.25f * (1 - y), 0.55f + 0.30f * (1 - y), 0.95f});
                // The water covers the sky's gradient from y = 0.80 down, and the rim comes next
                // so that it frames both.
                if (y > 0.80f) Set(r, g, b, {0.05f, 0.35f, 0.75f});
                if (badge > -0.02f) Set(r, g, b, {0.80f, 0.92f, 1.0f});
                float shadow = Ellipse(x, y, 0.5f, 0.82f, 0.20f, 0.035f);
                if (shadow < 0) Set(r, g, b, {0.03f, 0.25f, 0.55f});
                float wax = Box(x, y, 0.5f, 0.62f, 0.12f, 0.20f, 0.05f);
                float drip = Union(Ellipse(x, y, 0.42f, 0.50f, 0.035f, 0.07f), Ellipse(x, y, 0.585f, 0.47f, 0.03f, 0.05f));
                if (Union(wax, drip) < 0) Set(r, g, b, {1.0f, 0.93f, 0.80f});
                // Shades the right side of the candle, including the part of the right drip that
                // lies there; the drips alone do not count as wax.
                if (wax < 0 && x > 0.56f) Set(r, g, b, {0.93f, 0.80f, 0.66f});
                float top = Ellipse(x, y, 0.5f, 0.42f, 0.12f, 0.03f);
                if (top < 0) Set(r, g, b, {1.0f, 0.97f, 0.90f});
                float wick = Segment(x, y, 0.5f, 0.42f, 0.5f, 0.35f, 0.012f);
                if (wick < 0) Set(r, g, b, {0.25f, 0.2f, 0.2f});
                // The last of the flame, half drowned, and the drop coming down on it.
                float flame = Union(Circle(x, y, 0.5f, 0.31f, 0.045f), Triangle(x, y, 0.458f, 0.30f, 0.542f, 0.30f, 0.5f, 0.22f));
                if (flame < 0) Set(r, g, b, {1.0f, 0.62f, 0.15f});
                // The drop spans y from about 0.04 to 0.29 and is painted after the flame, whose
                // tip is at 0.22, so it covers that tip.
                float drop = Drop(x, y, 0.5f, 0.17f, 0.9f);
                if (drop < 0) Set(r, g, b, y < 0.17f ? Rgb{0.85f, 0.97f, 1.0f} : Rgb{0.55f, 0.85f, 1.0f});
                float splash = Union(Union(Circle(x, y, 0.36f, 0.33f, 0.025f), Circle(x, y, 0.64f, 0.33f, 0.025f)),
                                     Union(Circle(x, y, 0.31f, 0.25f, 0.018f), Circle(x, y, 0.69f, 0.25f, 0.018f)));
                if (splash < 0) Set(r, g, b, {0.80f, 0.95f, 1.0f});
            }};
}

}  // namespace

// Either writes the one desktop icon or fills the given folders. Returns 0 on success, 1 when a
// file cannot be written and 2 on wrong arguments. Written paths go to the standard output, errors
// to the error stream.
int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--app-icon") {
        const Picture icon = AppIcon();
        std::vector<unsigned char> rgba = Paint(icon);
        // 4 is the number of channels; the last argument is the length of a row in bytes.
        if (!stbi_write_png(argv[2], icon.width, icon.height, 4, rgba.data(), icon.width * 4)) {
            std::fprintf(stderr, "douse_icons: cannot write %s\n", argv[2]);
            return 1;
        }
        std::printf("%s\n", argv[2]);
        return 0;
    }
    // A leading '-' is refused, so a mistyped option is not taken for a folder. The --app-icon
    // form with its file has already returned above.
    if (argc < 3 || argc > 5 || argv[1][0] == '-' || argv[2][0] == '-' || (argc >= 4 && argv[3][0] == '-') ||
        (argc == 5 && argv[4][0] == '-')) {
        std::fprintf(stderr,
                     "usage: douse_icons WEAPON_ICON_FOLDER CONTROL_SPRITE_FOLDER [FLAG_FOLDER [BONUS_ICON_FOLDER]]\n"
                     "       douse_icons --app-icon PNG_FILE\n");
        return 2;
    }
    // The folders have to exist, since writing a PNG does not create them.
    std::string folder = argv[1];
    for (const Icon& icon : Icons()) {
        std::vector<unsigned char> rgba = Draw(icon);
        std::string path = folder + "/" + icon.file + ".png";
        if (!stbi_write_png(path.c_str(), kSize, kSize, 4, rgba.data(), kSize * 4)) {
            std::fprintf(stderr, "douse_icons: cannot write %s\n", path.c_str());
            // The run stops at the first failure; files written before it stay in place.
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    // Without the fourth folder the list is empty and nothing is drawn, so argv[4] is read only
    // when it is there.
    for (const Icon& icon : argc == 5 ? BonusIcons() : std::vector<Icon>{}) {
        std::vector<unsigned char> rgba = Draw(icon);
        std::string path = std::string(argv[4]) + "/" + icon.file + ".png";
        if (!stbi_write_png(path.c_str(), kSize, kSize, 4, rgba.data(), kSize * 4)) {
            std::fprintf(stderr, "douse_icons: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    for (const Picture& picture : Pictures()) {
        std::vector<unsigned char> rgba = Paint(picture);
        std::string path = std::string(argv[2]) + "/" + picture.file + ".png";
        if (!stbi_write_png(path.c_str(), picture.width, picture.height, 4, rgba.data(), picture.width * 4)) {
            std::fprintf(stderr, "douse_icons: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    // The flags need the third folder; with only two folders the run ends after the control
    // sprites.
    if (argc >= 4)
        for (const Picture& picture : Flags()) {
            std::vector<unsigned char> rgba = Paint(picture);
            std::string path = std::string(argv[3]) + "/" + picture.file + ".png";
            if (!stbi_write_png(path.c_str(), picture.width, picture.height, 4, rgba.data(), picture.width * 4)) {
                std::fprintf(stderr, "douse_icons: cannot write %s\n", path.c_str());
                return 1;
            }
            std::printf("%s\n", path.c_str());
        }
    return 0;
}
