// GeysirSpot: a vent in a step's floor that erupts on its own.  While the game is in
// play and the vent's step is the current one, it creates its geyser every _period
// seconds, the first _firstDelay seconds after the step became current (the jump there
// takes 3 s); creatures walking over it are thrown up and put out as under the geyser
// bonus.  It rests on the other steps.
#pragma once

#include "game/flow/QVBehaviour.h"
#include "platform/engine/Template.h"

namespace douse {

class Step;

class GeysirSpot : public QVBehaviour {
public:
    engine::TemplateRef _prefabGeysir;
    float _period = 6.0f;
    float _firstDelay = 4.0f;

    // Seconds of play on the vent's step until the next eruption.
    float TimeToNextEruption() const { return _timer; }

protected:
    void Start() override;
    void Update() override;

private:
    bool OnCurrentStep() const;

    engine::Handle<Step> _step;
    float _timer = 0;
    bool _armed = false;
};

}  // namespace douse
