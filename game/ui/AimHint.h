// AimHint: the first level's "drag to aim" hint, a label with a finger sliding from side
// to side.  It shows while level 1 is played until the first creature is put out; that
// kill is stored, so the hint never comes back, on this level or any other.
#pragma once

#include <string>

#include "game/flow/QVBehaviour.h"
#include "platform/engine/Math.h"

namespace ui {
class RectTransform;
}

namespace douse {

class AimHint : public QVBehaviour {
public:
    // Stored key, set to 1 by the first kill on level 1.
    static inline const std::string SEEN = "AIMHINT";

    // What shows and hides; the finger slides `_travel` canvas units either side of where
    // it stands, one full sweep every `_period` seconds.
    engine::Handle<engine::GameObject> _content;
    engine::Handle<ui::RectTransform> _finger;
    float _travel = 220;
    float _period = 1.6f;

    bool Showing() const;
    // The hint's rule: level 1, and no creature put out there yet.
    static bool ShouldShow(int level);

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Show(bool value);
    static int KillsSoFar();
    void OnKill();

    int killsAtShow_ = 0;
    engine::Vector2 fingerHome_{};
    bool fingerHomeSet_ = false;
    float time_ = 0;
};

}  // namespace douse
