/*
 * Keeps an object's transform and its agent in the Detour crowd in step. Place finds a spot on the
 * mesh and takes a crowd slot, index_; while that is -1 the per-frame hooks return at once.
 * BeforeCrowdUpdate hands the crowd what game code changed, and AfterCrowdUpdate brings position
 * and velocity back, so they belong on either side of the crowd's step. The wish to walk lives in
 * wantsPath_ and destination_, apart from the crowd's own target, so it outlasts a stop or a
 * change of slot.
 */
#include "engine/nav/nav_mesh_agent.h"

#include "engine/core/log.h"
#include "engine/nav/internal/detour_crowd.h"
#include "engine/nav/nav_mesh.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include <limits>

namespace engine {

namespace {

// How far from a point the mesh is searched for it: generous in height, where the surfaces
// of a scene and its navigation mesh differ most.
const Vec3 kPlaceReach{3, 6, 3};
constexpr float kNoPath = std::numeric_limits<float>::infinity();
// Closer than this to its destination an agent with no stopping distance has arrived.
constexpr float kArrived = 0.1f;

}  // namespace

NavMeshAgent::~NavMeshAgent() {
    if (nav_) nav_->RemoveAgent(*this);
}

void NavMeshAgent::OnEnable() { world().Service<NavMeshWorld>().AddAgent(*this); }

void NavMeshAgent::OnDisable() {
    if (nav_) nav_->RemoveAgent(*this);
    velocity_ = Vec3(0);
}

void NavMeshAgent::Place() {
    dtCrowd* crowd = nav_ ? nav_->crowd() : nullptr;
    if (!crowd) return;
    // The old slot is given up before the search, so a failed placement leaves index_ at -1 and no
    // agent behind in the crowd.
    if (index_ >= 0) crowd->removeAgent(index_);
    index_ = -1;
    Vec3 nearest;
    if (!nav_->NearestPoly(transform().position(), kPlaceReach, nearest)) {
        log::Warning("navigation agent " + gameObject().path() + " is nowhere near the navigation mesh");
        return;
    }
    transform().SetPosition(nearest);
    written_ = nearest;
    appliedSpeed_ = -1;
    const dtCrowdAgentParams p = nav_detail::MakeAgentParams(radius, height, acceleration, speed);
    index_ = crowd->addAgent(&nearest.x, &p);
    if (index_ < 0) {
        log::Warning("navigation agent " + gameObject().path() + ": the crowd is full");
        return;
    }
    PushParams();
    appliedStopped_ = false;
    // A newly added crowd agent has no target, so a walk under way has to be requested again.
    if (wantsPath_ && !isStopped) RequestTarget();
}

// Needs a valid index_. It edits a copy of the agent's current parameters, so whatever the helper
// does not set keeps its value; the applied values let BeforeCrowdUpdate push again only after a
// change.
void NavMeshAgent::PushParams() {
    dtCrowd* crowd = nav_->crowd();
    dtCrowdAgentParams p = crowd->getAgent(index_)->params;
    nav_detail::SetAgentSizeAndPace(p, radius, height, acceleration, speed);
    crowd->updateAgentParameters(index_, &p);
    appliedSpeed_ = speed;
    appliedAcceleration_ = acceleration;
    appliedRadius_ = radius;
    appliedHeight_ = height;
}

void NavMeshAgent::RequestTarget() {
    Vec3 nearest;
    auto ref = static_cast<dtPolyRef>(nav_->NearestPoly(destination_, kPlaceReach, nearest));
    hasPath_ = ref != 0 && nav_->crowd()->requestMoveTarget(index_, ref, &nearest.x);
    // A straight-line estimate, until AfterCrowdUpdate can measure along the corners.
    remaining_ = hasPath_ ? Distance(transform().position(), nearest) : kNoPath;
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    destination_ = target;
    wantsPath_ = true;
    // The wait may end with this agent placed, so index_ is tested again afterwards. If it is
    // still -1, the wish stays recorded for a later Place.
    if (index_ < 0 && nav_) nav_->WaitUntilReady();
    if (index_ < 0) return false;
    if (isStopped) return true;
    RequestTarget();
    return hasPath_;
}

void NavMeshAgent::ResetPath() {
    wantsPath_ = false;
    hasPath_ = false;
    remaining_ = 0;
    if (index_ >= 0) nav_->crowd()->resetMoveTarget(index_);
}

bool NavMeshAgent::Warp(Vec3 position) {
    transform().SetPosition(position);
    if (!nav_ || !nav_->crowd()) return false;
    Place();
    return index_ >= 0;
}

void NavMeshAgent::BeforeCrowdUpdate() {
    if (index_ < 0) return;
    // Moved by code since the last update: the agent goes where its transform is.
    Vec3 now = transform().position();
    // written_ is the position last set here, so a larger gap means other code moved the object.
    // Place runs first because it can change or lose the slot the steps below use.
    if (Distance(now, written_) > 0.01f) {
        Place();
        if (index_ < 0) return;
    }
    if (speed != appliedSpeed_ || acceleration != appliedAcceleration_ || radius != appliedRadius_ ||
        height != appliedHeight_)
        PushParams();
    if (isStopped != appliedStopped_) {
        // Stopping drops only the crowd's target; wantsPath_ stays set, so clearing isStopped can
        // request it again.
        appliedStopped_ = isStopped;
        if (isStopped)
            nav_->crowd()->resetMoveTarget(index_);
        else if (wantsPath_)
            RequestTarget();
    }
}

void NavMeshAgent::AfterCrowdUpdate(float dt) {
    if (index_ < 0) return;
    dtCrowd* crowd = nav_->crowd();
    dtCrowdAgent* ag = crowd->getEditableAgent(index_);
    Vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
    bool walking = wantsPath_ && !isStopped;
    if (walking && ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        hasPath_ = false;
        walking = false;
    }
    if (walking && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        // Along the corners the crowd steers by; past the last one, straight to the target.
        float d = 0;
        Vec3 from = pos;
        for (int i = 0; i < ag->ncorners; ++i) {
            Vec3 c(ag->cornerVerts[i * 3], ag->cornerVerts[i * 3 + 1], ag->cornerVerts[i * 3 + 2]);
            d += Distance(from, c);
            from = c;
        }
        // The crowd holds only the next few corners. From (0,0,0) by (3,0,0) to (3,0,4) they give
        // 3 + 4 = 7; unless the last is flagged as the path's end, the straight stretch to the
        // target is added.
        bool ends = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
        if (!ends) d += Distance(from, Vec3(ag->targetPos[0], ag->targetPos[1], ag->targetPos[2]));
        remaining_ = d;
        if (d <= std::max(stoppingDistance, kArrived)) {
            // Arrived: it stands still where it is.
            crowd->resetMoveTarget(index_);
            // Dropping the target alone would let the agent coast until its acceleration had
            // slowed it.
            for (int i = 0; i < 3; ++i) ag->vel[i] = ag->dvel[i] = ag->nvel[i] = 0;
            wantsPath_ = false;
            walking = false;
        }
    }
    velocity_ = walking ? Vec3(ag->vel[0], ag->vel[1], ag->vel[2]) : Vec3(0);
    Transform& t = transform();
    Vec3 flat(velocity_.x, 0, velocity_.z);
    // Height is left out so that the object does not tilt, and below 0.05 the direction is too
    // weak to turn by. At 120 degrees per second and a dt of 0.02, one call turns at most 2.4
    // degrees.
    if (updateRotation && glm::length(flat) > 0.05f) {
        // The turn starts from the rotation before the move, which a move leaves as it is.
        Quat goal = LookRotation(flat, vec::up);
        t.SetPositionAndRotation(pos, RotateTowards(t.rotation(), goal, angularSpeed * dt));
    } else {
        t.SetPosition(pos);
    }
    // Read back instead of copying pos, so that rounding inside the transform does not look like a
    // move by other code.
    written_ = t.position();
}

}  // namespace engine

REFLECT(engine::NavMeshAgent,
        FIELDS(speed, angularSpeed, acceleration, stoppingDistance, radius, height, isStopped, updateRotation))
