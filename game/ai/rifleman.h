#pragma once
// What an enemy rifleman (Enemies) and an allied rifleman outside the squad's script (NewAlly)
// have in common: they look for the nearest object carrying their target tag every 2 s, turn
// toward it, fire when it is in range and in front, walk on the navigation mesh, and die their
// own death. The two classes differ only in their firing range, how a chaser closes in, and the
// reload events of NewAlly's body.

#include "game/combat/entity.h"
#include "game/combat/gun_owner.h"

#include <string>

namespace engine {
class Animator;
class NavMeshAgent;
}  // namespace engine

class Rifleman : public Entity, public GunOwner {
    COMPONENT(Rifleman)
public:
    enum class EnemyType { Stationary = 0, Chase = 1 };

    EnemyType eType = EnemyType::Stationary;
    std::string targetTag;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Transform> attackTarget;
    float runSpeed = 3.5f;
    float attackRange = 30;
    float stopDistance = 10;
    engine::Ref<engine::Animator> currentAnim;
    engine::Ref<Gun> mainGun;
    bool injured = false;  // carried with the scene data; nothing reads it

    void Start() override;
    void Update() override;
    // Replaces Entity's death: no kill is counted, the soldier halts and leaves its death
    // object (at once) or its corpse (for 10 s). A second call changes nothing.
    void Die() override;

    // Animation events of the body.
    void End();
    void Disable();

    // Cosine of the angle between this soldier's forward and the direction to `point`.
    float Direction(engine::Vec3 point) const;

protected:
    // Within this distance the soldier turns toward its target and fires.
    virtual float FiringRange() const { return attackRange; }
    // A chaser whose target is `distance` away, within attackRange, walks toward it.
    virtual void CloseIn(float distance) = 0;
    void WalkTo(engine::Vec3 point);

private:
    void SetTarget();
    void UpdateAnim();
    engine::GameObject* FindClosestTarget(const std::string& find) const;
    float GetDistance(const engine::Transform& tran) const;

    engine::Quat targetRotation{1, 0, 0, 0};
    bool searched_ = false;
};

REFLECT_ENUM(Rifleman::EnemyType, Stationary, Chase)
