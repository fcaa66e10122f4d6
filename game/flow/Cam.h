// Cam: holds the scene's camera so that the registry's CAM slot finds it.
#pragma once

#include "game/flow/QVBehaviour.h"

namespace douse {

class Cam : public QVBehaviour {
public:
    // The object carrying the scene's camera.
    engine::Handle<engine::GameObject> qvCamera;
};

}  // namespace douse
