// Built when the physics module is absent: nothing is ever hit.
#include "platform/fx/WorldCast.h"

namespace fx {

bool CastAgainstWorld(engine::Runtime&, Vector3, Vector3, float, float, unsigned, bool, CastHit&) { return false; }

}  // namespace fx
