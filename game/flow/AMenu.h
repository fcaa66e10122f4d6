// AMenu: the base of every menu; showing and hiding a menu activate and deactivate its object.
#pragma once

#include "game/flow/QVBehaviour.h"

namespace douse {

class AMenu : public QVBehaviour {
public:
    virtual void Display() { gameObject().SetActive(true); }
    virtual void Hide() { gameObject().SetActive(false); }
    // The bonus offer a menu carries (the home menu's), shown each time Home is entered.
    virtual AMenu* bonusMenu() const { return nullptr; }
};

}  // namespace douse
