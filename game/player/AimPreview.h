// AimPreview: shows where a lobbed weapon lands while it is aimed.  For the selected
// weapon's emitter whose projectile falls (bombs, fish, bubbles, tornado bullets...),
// it traces the flight the physics world will give the next projectile (the launch
// impulse over its mass, the world's gravity, the extra pull the projectile adds
// itself, its drag, step by physics step) and lays dots along the arc and a ring where
// the projectile first touches something solid.  Streams, straight and homing kinds
// show nothing.  The camera reads the landing spot to keep it in view.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "game/flow/QVBehaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Template.h"

namespace douse {

class PrefabThrower;

// How a thrown body moves: where it starts, its velocity after the launch impulse,
// the constant acceleration it falls under, its drag (the velocity is divided by
// 1 + drag·dt each step) and the radius of its round shape (0 for a point).
struct ThrownFlight {
    engine::Vector3 origin, velocity, acceleration;
    float drag = 0;
    float radius = 0;
};

// The traced path: the body's centre after each physics step until it touches
// something solid (`lands`) or the time runs out.
struct FlightPath {
    std::vector<engine::Vector3> points;
    bool lands = false;
    engine::Vector3 landingCentre;  // the body's centre when it touches
    engine::Vector3 landingPoint;   // the touched surface
    engine::Vector3 landingNormal{0, 1, 0};
    float time = 0;                 // seconds of flight to the touch (or traced)
};

class AimPreview : public QVBehaviour {
public:
    engine::Handle<engine::GameObject> _dot;   // cloned along the arc
    engine::Handle<engine::GameObject> _ring;  // laid on the landing spot
    int _dotCount = 12;
    float _maxFlightTime = 4.0f;

    // Whether a falling projectile is aimed now, and the path traced this frame.
    bool showing() const { return showing_; }
    const FlightPath& path() const { return path_; }

    // The flight of the next projectile of `thrower`; false when it does not fall
    // (no gravity on it) or cannot be thrown.
    bool FlightOf(const PrefabThrower& thrower, ThrownFlight& out);
    // Traces `flight` step by physics step against solid shapes that stop a projectile.
    static FlightPath Trace(const ThrownFlight& flight, float maxTime);
    // The layers a thrown projectile can land on.
    static unsigned LandingMask();

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    // What a template's body is made of, read once from an inert copy.
    struct BodyFacts {
        bool thrown = false;  // has a rigid body
        float mass = 1;
        float drag = 0;
        float radius = 0;
        engine::Vector3 acceleration;  // gravity and the body's own extra pull
    };
    const BodyFacts& FactsOf(const engine::TemplateRef& projectile);
    void Hide();
    void Show(const FlightPath& path);

    std::map<const engine::Template*, std::pair<std::weak_ptr<const engine::Template>, BodyFacts>> facts_;
    std::vector<engine::Handle<engine::GameObject>> dots_;
    FlightPath path_;
    bool showing_ = false;
};

}  // namespace douse
