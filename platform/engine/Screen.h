// Screen: the size of the window (or of the simulated screen when headless), in pixels.
#pragma once

namespace engine {

namespace Screen {
int width();
int height();
void SetSize(int width, int height);
float dpi();
}  // namespace Screen

}  // namespace engine
