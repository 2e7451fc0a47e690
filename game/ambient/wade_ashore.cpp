#include "game/ambient/wade_ashore.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/nav/nav_mesh_agent.h"

namespace {

constexpr float kMoving = 0.2f;  // metres a second below which the trooper stands

}  // namespace

void WadeAshore::Start() {
    if (!agent) {
        engine::log::Warning("WadeAshore on " + gameObject().path() + ": agent is not set; it stays where it landed");
        return;
    }
    auto& random = world().random;
    const engine::Vec3 landed = transform().position();
    // Every trooper of a wave lands at the same point: each steps off on his own.
    agent->Warp(landed + engine::Vec3(random.Range(-scatter, scatter), 0, random.Range(-scatter, scatter)));
    agent->speed = runSpeed;
    const engine::Vec3 cover(coverX - random.Range(0.0f, coverDepth), landed.y, landed.z + random.Range(-drift, drift));
    if (!agent->SetDestination(cover))
        engine::log::Warning("WadeAshore on " + gameObject().path() + ": its place in cover is off the navigation mesh");
}

void WadeAshore::Update() {
    // Every wader runs this each frame: the handles are resolved and the pose read once.
    engine::Animator* anim = body.get();
    const engine::NavMeshAgent* walker = agent.get();
    if (!anim || !walker) return;
    const engine::Vec3 v = walker->velocity();
    const bool moving = glm::length(v) > kMoving;
    const engine::Transform& t = transform();
    anim->SetBool("Moving", moving);
    anim->SetBool("Crouch", !moving);
    anim->SetBool("Swimming", moving && t.position().y <= swimHeight);
    const engine::Quat facing = t.rotation();
    anim->SetFloat("Side", glm::dot(facing * engine::vec::right, v));
    anim->SetFloat("Forward", glm::dot(facing * engine::vec::forward, v));
}

REFLECT(WadeAshore, FIELDS(agent, body, coverX, coverDepth, drift, scatter, swimHeight, runSpeed))
