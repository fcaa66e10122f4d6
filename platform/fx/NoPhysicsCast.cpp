// Built when the physics module is absent: nothing is ever hit.
#include "platform/fx/WorldCast.h"

namespace fx {

bool CastAgainstWorld(engine::Runtime&, Vector3, Vector3, float, float, unsigned, bool, CastHit&) { return false; }

bool SweepBodies(engine::Runtime&, Vector3, Vector3, float, float, unsigned, bool, CastHit&) { return false; }

WorldCaster::WorldCaster(engine::Runtime&) {}
bool WorldCaster::Cast(Vector3, Vector3, float, float, unsigned, bool, CastHit&) const { return false; }

}  // namespace fx
