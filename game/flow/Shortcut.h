// Shortcut: a marker component with no fields and no behaviour of its own.
#pragma once

#include "game/flow/QVBehaviour.h"

namespace douse {

class Shortcut : public QVBehaviour {};

}  // namespace douse
