// render: Douse's eyes.  An SDL2 window with a GLES 3.0 context (or SDL's offscreen
// driver, or nothing at all when headless), a small forward renderer and the window's
// input events.  Game code includes this header (or the ones below) and never GL or SDL.
//
// What it draws, each frame, from the main Camera:
//   1. opaque MeshRenderers, grouped by mesh and material look (one instanced draw per group),
//      lit by one directional Light plus RenderWorld::ambientLight;
//   2. transparent and additive MeshRenderers and SpriteRenderers, back to front;
//   3. the frame's WorldBatch: camera-facing billboards and ribbons (particles, beams);
//   4. the frame's Canvas2D: quads, sprites, filled images and text in screen pixels (UI).
//
// Drawing hooks for other modules (particles, UI) - both run in every mode, headless too:
//   auto& rw = runtime.Service<render::RenderWorld>();
//   int id = rw.AddWorldDrawer([&] { for (auto& p : live) rw.world.Billboard(p.pos, p.size, p.color); });
//   rw.AddOverlayDrawer([&] { rw.canvas.FillRect({0, 0, 540, 80}, Color(0, 0, 0, 0.5f));
//                             rw.canvas.DrawText(*Font::Default(true), "Level 3", {20, 30}, 36, Color::white()); },
//                       /*order*/ 10);
//   rw.RemoveDrawer(id);
// Calls made outside a hook during the frame (Update, LateUpdate) are drawn too.
// Canvas coordinates: pixels, origin bottom-left, same as engine::PointerEvent and
// engine::Screen::width()/height().  Text: DrawText(font, utf8, baselineLeft, pixelSize,
// colour); Font::Measure / Ascent / Descent / LineHeight lay out lines and wrapping.
//
// Setting up (the app):
//   render::RegisterComponents();                    // template bindings + PNG loaders
//   render::DisplayOptions o;  int i = 1;  std::string err;
//   while (i < argc) { if (!render::ParseDisplayArgument(argc, argv, i, o, err)) {...} ++i; }
//   if (!render::OpenDisplay(runtime, o)) return render::DisplayExitCode();   // 2: no display
//   while (!runtime.quitRequested()) runtime.Tick();
//   render::CloseDisplay(runtime);                   // writes the last-frame screenshot
//
// Needs: SDL2, GLES 3.0 (Mesa llvmpipe is enough), stb_image(_write), stb_truetype,
// DejaVu fonts.  Headless needs none of them at run time.
#pragma once

#include "platform/render/Canvas2D.h"
#include "platform/render/Components.h"
#include "platform/render/Display.h"
#include "platform/render/Font.h"
#include "platform/render/Gradient.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Registration.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Texture.h"
#include "platform/render/WorldBatch.h"
