/*
 * Screen size starts at 540 by 1170; SetSize replaces each dimension only with a positive value.
 */
#include "platform/engine/Screen.h"

namespace engine {
namespace {
int g_width = 540;
int g_height = 1170;
}
int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
void Screen::SetSize(int w, int h) {
    if (w > 0) g_width = w;
    if (h > 0) g_height = h;
}
float Screen::dpi() { return 160.0f; }
}  // namespace engine
