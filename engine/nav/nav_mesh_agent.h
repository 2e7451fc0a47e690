#pragma once
// An agent that walks its object over the navigation mesh with the world's crowd: it moves the
// transform every frame (after the Update hooks) and turns it toward where it is going.
// Enabling it puts it on the nearest point of the mesh. Fields may be written at any time.

#include "engine/core/component.h"

namespace engine {

class NavMeshAgent final : public Component {
    COMPONENT(NavMeshAgent)
public:
    float speed = 3.5f;
    float angularSpeed = 120;  // degrees per second
    float acceleration = 8;
    float stoppingDistance = 0;
    float radius = 0.5f;
    float height = 2;
    bool isStopped = false;
    bool updateRotation = true;

    ~NavMeshAgent() override;

    // Sets where to walk; false when the point is nowhere near the mesh.
    bool SetDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    void ResetPath();
    // Puts the agent at a point of the mesh at once.
    bool Warp(Vec3 position);
    // Zero when standing.
    Vec3 velocity() const { return velocity_; }
    // Along the path to the destination; 0 once arrived, infinity without a destination.
    float remainingDistance() const { return remaining_; }
    bool hasPath() const { return hasPath_; }
    bool isOnNavMesh() const { return index_ >= 0; }

    void OnEnable() override;
    void OnDisable() override;

    // ---- used by NavMeshWorld ----
    void Place();
    void AfterCrowdUpdate(float dt);
    void BeforeCrowdUpdate();
    int index() const { return index_; }

private:
    friend class NavMeshWorld;
    void PushParams();
    void RequestTarget();

    class NavMeshWorld* nav_ = nullptr;
    int index_ = -1;
    Vec3 destination_{0};
    Vec3 velocity_{0};
    Vec3 written_{0};
    float remaining_ = 0;
    bool wantsPath_ = false;  // a destination is set and not reached
    bool hasPath_ = false;
    bool appliedStopped_ = false;
    float appliedSpeed_ = -1, appliedAcceleration_ = -1, appliedRadius_ = -1, appliedHeight_ = -1;
};

}  // namespace engine
