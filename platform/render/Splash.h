// Splash: the picture a display shows the moment its GL context exists, while the game
// is still loading: the game's name over a sky gradient.  It is drawn with one shader
// pipeline (the interface's textured one, the font atlas bound for every quad), so a
// software rasteriser presents it after building a single pipeline, and the game's own
// text reuses that pipeline afterwards.
#pragma once

#include <string>

#include "platform/engine/Math.h"
#include "platform/render/Canvas2D.h"

namespace render {

struct SplashOptions {
    bool show = false;
    std::string title = "Douse";
    engine::Color top{0.31f, 0.62f, 0.91f, 1};     // sky gradient, top of the screen
    engine::Color bottom{0.79f, 0.93f, 0.98f, 1};  // and bottom
    engine::Color titleColor = engine::Color::white();
    engine::Color shadowColor{0.12f, 0.36f, 0.66f, 0.55f};
};

// Records the splash for a screen of width x height pixels: the gradient, then the title
// centred a little above the middle with a soft drop shadow, in the bold face.  Every
// call binds that face's atlas, so the canvas holds a single batch.
void BuildSplash(Canvas2D& canvas, const SplashOptions& options, int width, int height);

}  // namespace render
