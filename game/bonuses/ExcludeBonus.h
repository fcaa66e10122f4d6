// ExcludeBonus: on a map, the keys of the bonuses that are not available there.
#pragma once

#include <string>
#include <vector>

#include "game/flow/QVBehaviour.h"

namespace douse {

class ExcludeBonus : public QVBehaviour {
public:
    std::vector<std::string> bonuses;
};

}  // namespace douse
