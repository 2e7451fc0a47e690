/*
 * Holds stateless helpers for choosing a target by tag and turning toward it. TurnToward combines
 * a facing rotation with StepYaw's limited yaw and returns the full rotation, whose pitch
 * TiltToPitch can then apply.
 */
#include "game/ai/targeting.h"

#include <cmath>
#include <limits>

engine::GameObject* Targeting::FindClosest(engine::World& world, engine::Vec3 from, std::string_view tag) {
    engine::GameObject* best = nullptr;
    float bestSq = std::numeric_limits<float>::infinity();
    for (engine::GameObject* o : world.FindGameObjectsWithTag(tag)) {
        engine::Vec3 d = o->transform().position() - from;
        // Squared lengths keep the same order as distances and spare a square root per object.
        float sq = glm::dot(d, d);
        if (sq < bestSq) {
            bestSq = sq;
            best = o;
        }
    }
    return best;
}

engine::GameObject* Targeting::PickRandomButLast(engine::World& world, std::string_view tag) {
    auto found = world.FindGameObjectsWithTag(tag);
    if (found.empty()) return nullptr;
    // With a single object the range below would be empty, so it is returned directly.
    if (found.size() == 1) return found[0];
    // Integer ranges exclude their upper end: [0, count - 1) never reaches the last one.
    int i = world.random.Range(0, static_cast<int>(found.size()) - 1);
    return found[static_cast<size_t>(i)];
}

float Targeting::Distance(const engine::Transform& from, const engine::Transform& to) {
    return glm::length(to.position() - from.position());
}

float Targeting::Facing(const engine::Transform& observer, engine::Vec3 point) {
    engine::Vec3 d = point - observer.position();
    float len = glm::length(d);
    d = len > 0.00001f ? d / len : engine::Vec3(0);
    return glm::dot(d, observer.forward());
}

float Targeting::StepYaw(float current, float target, float step) {
    float diff = target - current;
    // Wraps the difference into one turn: from 350 to 10 it is -340, which becomes 20, so the turn
    // goes forward through 360. From 10 to 350 it is 340, and the next line makes it -20.
    float delta = engine::Clamp(diff - 360.0f * std::floor(diff / 360.0f), 0.0f, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    if (-step < delta && delta < step) return target;
    // The result is not wrapped: 358 plus a step of 6 gives 364.
    return delta >= 0 ? current + step : current - step;
}

engine::Quat Targeting::TurnToward(engine::Transform& turner, engine::Vec3 aimPoint,
                                   float degreesPerSecond, float dt) {
    engine::Quat facing = engine::LookRotation(aimPoint - turner.position(), engine::vec::up);
    float targetYaw = engine::ToEuler(facing).y;
    float current = turner.eulerAngles().y;
    float yaw = StepYaw(current, targetYaw, degreesPerSecond * dt);
    // Pitch and roll are zeroed on each call, so TiltToPitch has to come after this.
    turner.SetEulerAngles({0, yaw, 0});
    return facing;
}

void Targeting::TiltToPitch(engine::Transform& turner, const engine::Quat& facing) {
    engine::Vec3 now = turner.eulerAngles();
    turner.SetEulerAngles({engine::ToEuler(facing).x, now.y, now.z});
}
