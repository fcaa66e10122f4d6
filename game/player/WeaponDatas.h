// WeaponDatas: the weapon catalogue, a scene singleton mapping each kind to its weapon
// object and icon.  Read-only at run time.
#pragma once

#include <vector>

#include "game/flow/QVSingleton.h"
#include "game/player/WeaponData.h"

namespace douse {

class WeaponDatas : public QVSingleton<WeaponDatas> {
public:
    std::vector<WeaponData> _datas;

    // The first entry of that kind in array order; null when there is none.
    const WeaponData* GetData(WaterProjectionType waterType) const {
        for (const WeaponData& d : _datas)
            if (d.waterType == waterType) return &d;
        return nullptr;
    }
};

}  // namespace douse
