// DamageType: what kind of damage a hit carries.  The player derives FIRE or FREEZE from
// the water's colour; every hit passes NEUTRAL and nothing depends on the value.
#pragma once

namespace douse {

enum class DamageType { FIRE = 0, FREEZE = 1, CRUSH = 2, NEUTRAL = 3 };

}  // namespace douse
