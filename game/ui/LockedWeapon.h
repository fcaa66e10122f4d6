// LockedFeature: an unlock-table object that handles its own locking; LockedWeapon
// locks and unlocks a weapon icon of the customize menu, which then equips itself in a
// free slot, and asks the home menu to highlight its customize button after a win.
#pragma once

#include "game/flow/QVBehaviour.h"

namespace douse {

class DragDrop;

class LockedFeature : public QVBehaviour {
public:
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

class LockedWeapon : public LockedFeature {
public:
    engine::Handle<DragDrop> dd;

    void Lock() override;
    void Unlock() override;
};

}  // namespace douse
