// GlRenderer: the GLES 3.0 backend.  Private to platform/render (the only place GL
// headers are included); it draws one frame of a RenderWorld into the current context.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/RenderWorld.h"
#include "platform/render/Texture.h"

namespace render {

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    // Compiles the shaders and makes the buffers; false with a reason on failure.
    bool Init(std::string& error);
    // Draws the 3D scene, the world batch and the canvas at the given drawable size.
    void DrawFrame(RenderWorld& world, int width, int height);
    // Draws only a canvas over the cleared screen (the start-up splash); not a game frame.
    void DrawCanvasFrame(const Canvas2D& canvas, int width, int height);
    // Draws each untextured kind of the world batch once, with nothing reaching the
    // screen, so a software rasteriser has built their pipelines before play needs them.
    void WarmUpWorldBatch();
    // The colour buffer, bottom row first.
    Image ReadPixels(int width, int height) const;
    void Finish() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace render
