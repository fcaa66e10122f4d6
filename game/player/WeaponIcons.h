// Interfaces through which the player reaches the menus without depending on them:
// whatever shows the weapon buttons (the in-game menu) implements WeaponIcons, and
// whatever holds the equipped slots (the customize menu) implements WeaponSlots.
#pragma once

namespace douse {

struct WeaponData;

class WeaponIcons {
public:
    virtual ~WeaponIcons() = default;
    // Button i shows data.sprite and is enabled exactly when data.waterType is not NONE.
    virtual void SetIcone(int i, const WeaponData& data) = 0;
};

class WeaponSlots {
public:
    virtual ~WeaponSlots() = default;
    // Hands the kinds of the three slots to the player's SwitchWeapons.
    virtual void SwitchPlayerWeapon() = 0;
};

}  // namespace douse
