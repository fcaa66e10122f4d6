// Touch reactions of UI elements.  A component implements the interfaces for the
// events it wants; the event system calls the first object, from the one under the
// finger up through its parents, that has a component implementing it.
#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace ui {

using engine::GameObject;
using engine::Vector2;

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;        // screen pixels, origin bottom-left
    Vector2 delta;           // since the previous event of this pointer
    Vector2 pressPosition;
    GameObject* pointerPress = nullptr;  // element that received the press
    GameObject* pointerDrag = nullptr;   // element that receives the drag
    GameObject* pointerCurrentRaycast = nullptr;  // topmost element under the finger
    GameObject* rawPointerPress = nullptr;
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
    float clickTime = 0;  // unscaled time of the last click
    bool used = false;
    void Use() { used = true; }
};

struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData& e) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData& e) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData& e) = 0; };
struct IInitializePotentialDragHandler { virtual ~IInitializePotentialDragHandler() = default; virtual void OnInitializePotentialDrag(PointerEventData& e) = 0; };
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData& e) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData& e) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData& e) = 0; };
struct IDropHandler { virtual ~IDropHandler() = default; virtual void OnDrop(PointerEventData& e) = 0; };
// The element lost the selection (another one was pressed); text fields end editing.
struct IDeselectHandler { virtual ~IDeselectHandler() = default; virtual void OnDeselect() = 0; };

}  // namespace ui
