// Rigidbody: makes its object (and the shapes on it and below it) a simulated body.
// Dynamic bodies are moved by the world and write their placement back to their object
// after every physics step; kinematic bodies follow their object's placement and push
// dynamic ones.  Units: mass in kg, forces in N, velocities in units/s, angular
// velocities in rad/s, drag per second.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail { struct BodyRec; }

// How AddForce/AddTorque change the velocity within one step of length dt:
// Force F*dt/m, Acceleration F*dt, Impulse F/m, VelocityChange F.
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

// Axes the simulation may not move or turn the body along (bit flags).
struct RigidbodyConstraints {
    enum : int {
        None = 0,
        FreezePositionX = 2, FreezePositionY = 4, FreezePositionZ = 8,
        FreezeRotationX = 16, FreezeRotationY = 32, FreezeRotationZ = 64,
        FreezePosition = 14, FreezeRotation = 112, FreezeAll = 126,
    };
};

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float m);
    // Linear and angular drag: each step the velocity is divided by (1 + drag * dt).
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool g);
    bool isKinematic() const { return isKinematic_; }
    // Switching to dynamic starts from rest; switching to kinematic stops the body.
    void SetIsKinematic(bool k);
    int constraints() const { return constraints_; }
    void SetConstraints(int c);
    bool freezeRotation() const { return (constraints_ & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation; }
    void SetFreezeRotation(bool f);

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 w);
    // Centre of mass in the object's local space; by default the volume-weighted centre
    // of its solid shapes.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(Vector3 c);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // Placement of the body as the simulation sees it.
    Vector3 position() const;
    Quaternion rotation() const;
    // Kinematic bodies: placement for the next step (dynamic ones are teleported).
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddForce(float x, float y, float z, ForceMode mode = ForceMode::Force) { AddForce({x, y, z}, mode); }
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    // c' = explosionPosition - upwardsModifier * up; d = |centre of mass - c'|; nothing when
    // radius > 0 and d > radius; else explosionForce * (1 - d / radius) (the full force
    // when radius <= 0) along the unit vector from c' to the centre of mass.
    void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = RigidbodyConstraints::None;
    bool customCenterOfMass_ = false;
    Vector3 centerOfMass_{};
    // Kept while the body is out of the simulation.
    Vector3 velocity_{}, angularVelocity_{};
    PhysicsWorld* world_ = nullptr;
    physics_detail::BodyRec* rec_ = nullptr;
};

}  // namespace engine
