// DragDrop: one weapon element of the customize menu, an equipped slot or an icon of
// the list.  Pressing it lifts a ghost copy that follows the finger; releasing or
// dropping registers it for an exchange with the menu, which swaps the contents of two
// elements selected within 0.2 s.  A locked element shows its padlock and ignores
// every touch.
#pragma once

#include "game/flow/QVBehaviour.h"
#include "game/player/WaterProjectionType.h"
#include "platform/ui/EventHandlers.h"

namespace ui {
class Image;
}

namespace douse {

class DragDrop : public QVBehaviour,
                 public ui::IPointerDownHandler,
                 public ui::IPointerUpHandler,
                 public ui::IDragHandler,
                 public ui::IEndDragHandler,
                 public ui::IDropHandler {
public:
    WaterProjectionType _waterType = WaterProjectionType::NONE;
    engine::Handle<ui::Image> image;    // background
    engine::Handle<ui::Image> icon;     // weapon picture
    engine::Handle<ui::Image> lockimg;  // padlock
    bool _is_lock = false;

    WaterProjectionType waterType() const { return _waterType; }
    void SetWaterType(WaterProjectionType t) { _waterType = t; }

    void Lock();
    // Also tries to equip the weapon in a free slot.
    void Unlock();
    // image keeps its colour with alpha a; icon turns white with alpha a.
    void FadeColor(float a);
    // Shows the picture only when there is one (an empty slot has none).
    void RefreshIcon();

    void OnPointerDown(ui::PointerEventData& e) override;
    void OnPointerUp(ui::PointerEventData& e) override;
    void OnDrag(ui::PointerEventData& e) override;
    void OnEndDrag(ui::PointerEventData& e) override;
    void OnDrop(ui::PointerEventData& e) override;

protected:
    void Awake() override;

private:
    void Released();
};

}  // namespace douse
