// ui: screen-space user interface.  Canvases (with a scaler to a reference
// resolution) hold trees of rect-transformed elements: images (sprites, colours,
// filled images), plain and rich text, buttons, toggles, sliders, drop-down lists,
// text input fields, layout groups and scroll views.  The EventSystem turns pointer input into
// press, release, click, drag and drop events for the elements under the finger.
// Needs: engine and render (sprites, fonts, the 2D canvas).  Drawing is recorded
// by the renderer in every mode, so everything works headless.
#pragma once

#include "platform/ui/BackStack.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiDraw.h"

namespace ui {

// Binds the UI components' template fields (and the renderer's sprite loader); call once.
void RegisterComponents();

}  // namespace ui
