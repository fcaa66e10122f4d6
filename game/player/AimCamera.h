// AimCamera: the player's camera, on an object under the aimed body.  While a weapon that
// flies straight is aimed, the camera rides with the body as it always did, so the
// view turns with the aim.  While a lobbed weapon is aimed (the aim preview shows an
// arc), the body pitches up to throw far and a camera riding with it would see only
// sky: the camera then keeps the body's yaw but not its pitch, and tilts so that the
// current step's creatures (and the landing ring when it fits) sit between the top
// of the screen and the rig at its bottom.  The change between the two is eased.
#pragma once

#include <vector>

#include "game/flow/Character.h"
#include "game/flow/QVBehaviour.h"
#include "platform/engine/Math.h"

namespace douse {

class AimPreview;

class AimCamera : public QVBehaviour {
public:
    // The part of the screen, in fractions of its height from the top, that framed
    // points are kept in while lobbing.
    float _framedTop = 0.14f;
    float _framedBottom = 0.66f;
    // How fast the camera eases to its wanted tilt, per second.
    float _followRate = 6.0f;

    // The tilt (degrees down) the camera wants for points `targets` seen from `eye`
    // looking along `forward` (horizontal), with a vertical field of view `fov`: the
    // one nearest `preferred` that keeps them all in the framed band, or the middle of
    // the band's range when they cannot all fit.
    static float FramingPitch(engine::Vector3 eye, engine::Vector3 forward, const std::vector<engine::Vector3>& targets,
                              float fov, float top, float bottom, float preferred, bool& fits);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    // The points to keep in view: the current step's creatures, feet and heads.
    std::vector<engine::Vector3> CreaturePoints() const;
    // The share of the way to a wanted value covered this frame.
    float Ease() const;

    engine::Handle<AimPreview> preview_;
    engine::Handle<Character> body_;  // what the swipes turn
    engine::Vector3 offset_;  // the camera's place in the body's space
    float basePitch_ = 0;     // its own tilt under the body
    float framing_ = 0;  // the eased tilt while lobbing
    float lobbed_ = 0;   // 0 riding with the body .. 1 framed
    bool placed_ = false;
};

}  // namespace douse
