/*
 * Enters the navigation components in the engine's component registry, each under a string name
 * with the named values that can be set on it. A value reaches its component in one of two ways:
 * through a lambda that calls a setter, or through a pointer to a member.
 */
#include "platform/engine/Template.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"

namespace nav {
using namespace engine;

void RegisterComponents() {
    auto& reg = ComponentRegistry::Get();
    // The numbers go through setters, so a speed of 3.5 arrives as a.SetSpeed(3.5f) and the
    // setter's own code runs; the two update flags are bound as members.
    reg.Register<NavMeshAgent>("NavMeshAgent")
        .Property<float>("speed", [](NavMeshAgent& a, const float& v) { a.SetSpeed(v); })
        .Property<float>("angularSpeed", [](NavMeshAgent& a, const float& v) { a.SetAngularSpeed(v); })
        .Property<float>("acceleration", [](NavMeshAgent& a, const float& v) { a.SetAcceleration(v); })
        .Property<float>("stoppingDistance", [](NavMeshAgent& a, const float& v) { a.SetStoppingDistance(v); })
        .Property<float>("radius", [](NavMeshAgent& a, const float& v) { a.SetRadius(v); })
        .Property<float>("height", [](NavMeshAgent& a, const float& v) { a.SetHeight(v); })
        .Property<float>("baseOffset", [](NavMeshAgent& a, const float& v) { a.SetBaseOffset(v); })
        .Property<int>("areaMask", [](NavMeshAgent& a, const int& v) { a.SetAreaMask(v); })
        .Field("updatePosition", &NavMeshAgent::updatePosition)
        .Field("updateRotation", &NavMeshAgent::updateRotation);
    // Bound by member pointer alone, so no method of the surface is called with the new value.
    reg.Register<NavMeshSurface>("NavMeshSurface")
        .Field("agentRadius", &NavMeshSurface::agentRadius)
        .Field("agentHeight", &NavMeshSurface::agentHeight)
        .Field("agentMaxSlope", &NavMeshSurface::agentMaxSlope)
        .Field("agentClimb", &NavMeshSurface::agentClimb)
        .Field("cellSize", &NavMeshSurface::cellSize)
        .Field("cellHeight", &NavMeshSurface::cellHeight)
        .Field("layerMask", &NavMeshSurface::layerMask)
        .Field("defaultArea", &NavMeshSurface::defaultArea);
    // The string names stand apart from the members: renaming a member leaves its string as it is.
    reg.Register<NavMeshModifier>("NavMeshModifier")
        .Field("area", &NavMeshModifier::area)
        .Field("overrideArea", &NavMeshModifier::overrideArea)
        .Field("ignoreFromBuild", &NavMeshModifier::ignoreFromBuild);
}

}  // namespace nav
