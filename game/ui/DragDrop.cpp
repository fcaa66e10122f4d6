/*
 * Translates pointer events on a weapon element into ghost movement and exchange requests to the
 * customize menu. The ghost is a single DragDrop owned by the menu: a press copies this element's
 * look into it, dragging moves it, and a release hides it. What an exchange does is left to the
 * menu's TryToChange.
 */
#include "game/ui/DragDrop.h"

#include "game/flow/Game.h"
#include "game/ui/MenuCustomize.h"
#include "platform/ui/Graphic.h"
#include "services/QVManager.h"
#include "services/SoundManager.h"

namespace douse {
namespace {

MenuCustomize* Menu() {
    Game* g = QVBehaviour::GAME.get();
    // The cast gives null when there is no game or the menu is of another class; callers then skip
    // the menu part.
    return g ? dynamic_cast<MenuCustomize*>(g->menuCustomize.get()) : nullptr;
}

void PlayUIButton(float pitch) {
    gearvane::QVManager* m = gearvane::QVManager::instance.get();
    if (gearvane::SoundManager* s = m ? m->soundManager.get() : nullptr) s->PlayEffect("UIButton", 1.0f, pitch, "", 0.03f);
}

}  // namespace

void DragDrop::Awake() {
    QVBehaviour::Awake();
    RefreshIcon();
}

void DragDrop::RefreshIcon() {
    if (icon) icon->SetEnabled(icon->sprite != nullptr);
}

void DragDrop::Lock() {
    _is_lock = true;
    FadeColor(0.5f);
    if (lockimg) lockimg->gameObject().SetActive(true);
}

void DragDrop::Unlock() {
    _is_lock = false;
    FadeColor(1.0f);
    if (lockimg) lockimg->gameObject().SetActive(false);
    // The equip attempt comes last, when the element already counts as unlocked.
    if (MenuCustomize* menu = Menu()) menu->TryToEquip(this);
}

void DragDrop::FadeColor(float a) {
    if (image) image->color.a = a;
    if (icon) icon->color = engine::Color{1, 1, 1, a};
}

void DragDrop::OnPointerDown(ui::PointerEventData&) {
    if (_is_lock) return;
    PlayUIButton(1.5f);
    if (MenuCustomize* menu = Menu())
        if (DragDrop* ghost = menu->_fakeImage.get()) {
            ghost->gameObject().SetActive(true);
            if (ghost->icon && icon) ghost->icon->sprite = icon->sprite;
            // The background colour is copied before this element is faded below; the other way
            // round, the ghost would take the half alpha too.
            if (ghost->image && image) ghost->image->color = image->color;
            // The copied sprite may be null, in which case the ghost's icon must be hidden as
            // well.
            ghost->RefreshIcon();
            ghost->transform().SetPosition(transform().position());
        }
    FadeColor(0.5f);
}

void DragDrop::OnDrag(ui::PointerEventData& e) {
    if (_is_lock) return;
    // The pointer's coordinates are used directly as the ghost's position, with z fixed at 0.
    if (MenuCustomize* menu = Menu())
        if (DragDrop* ghost = menu->_fakeImage.get()) ghost->transform().SetPosition({e.position.x, e.position.y, 0});
}

// Pointer-up and end-of-drag both come here, so one gesture can run this twice. Each step has to
// tolerate that, including TryToChange receiving the same element again.
void DragDrop::Released() {
    if (MenuCustomize* menu = Menu()) {
        if (DragDrop* ghost = menu->_fakeImage.get()) ghost->gameObject().SetActive(false);
        FadeColor(1.0f);
        menu->TryToChange(this);
    } else {
        FadeColor(1.0f);
    }
}

void DragDrop::OnPointerUp(ui::PointerEventData&) {
    if (!_is_lock) Released();
}

void DragDrop::OnEndDrag(ui::PointerEventData&) {
    if (!_is_lock) Released();
}

void DragDrop::OnDrop(ui::PointerEventData&) {
    if (_is_lock) return;
    // This is the receiving side of a drop; the dragged element registers itself through Released.
    if (MenuCustomize* menu = Menu()) menu->TryToChange(this);
    PlayUIButton(0.8f);
}

}  // namespace douse
