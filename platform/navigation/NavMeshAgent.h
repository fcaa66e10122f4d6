// NavMeshAgent: walks its object along the navigation mesh towards a destination,
// avoiding other agents.  Units: speed in units/s, angular speed in degrees/s,
// acceleration in units/s².  The object's position is the agent's feet plus baseOffset.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class NavigationWorld;

class NavMeshAgent : public Component {
public:
    ~NavMeshAgent() override;

    float speed() const { return speed_; }
    void SetSpeed(float s);
    float angularSpeed() const { return angularSpeed_; }
    void SetAngularSpeed(float s) { angularSpeed_ = s; }
    float acceleration() const { return acceleration_; }
    void SetAcceleration(float a);
    float stoppingDistance() const { return stoppingDistance_; }
    void SetStoppingDistance(float d) { stoppingDistance_ = d < 0 ? 0 : d; }
    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    void SetHeight(float h);
    float baseOffset() const { return baseOffset_; }
    void SetBaseOffset(float o) { baseOffset_ = o; }
    int areaMask() const { return areaMask_; }
    void SetAreaMask(int m);
    bool updatePosition = true;
    bool updateRotation = true;

    // Plans a path to the nearest mesh point of target; false when the agent is not on
    // the mesh or the target is nowhere near it.
    bool SetDestination(Vector3 target);
    Vector3 destination() const { return destination_; }
    void ResetPath();
    // A path is planned and the agent has not reached its end yet.
    bool hasPath();
    bool pathPending();
    bool isOnNavMesh();
    bool isStopped() const { return isStopped_; }
    // A stopped agent keeps its path and stands still until resumed.
    void SetIsStopped(bool stopped);
    float remainingDistance();
    Vector3 velocity();
    // Places the agent at the nearest mesh point of position; false when there is none.
    bool Warp(Vector3 position);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationWorld;
    float speed_ = 3.5f;
    float angularSpeed_ = 120.0f;
    float acceleration_ = 8.0f;
    float stoppingDistance_ = 0.0f;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float baseOffset_ = 0.0f;
    int areaMask_ = -1;
    bool isStopped_ = false;
    Vector3 destination_{};
    NavigationWorld* world_ = nullptr;
    void* rec_ = nullptr;
};

}  // namespace engine
