#pragma once
// The geometric rules every soldier, turret, compass and the hands rig use to choose and face
// what they shoot at, look at or walk to. Positions are world positions; distances are 3D.

#include "engine/core/component.h"

#include <string_view>

struct Targeting {
    // The nearest active object tagged `tag`, measured from `from`; on equal distances the
    // first the tag search returns wins. Null when nothing carries the tag.
    static engine::GameObject* FindClosest(engine::World& world, engine::Vec3 from, std::string_view tag);

    // Any tagged object except the last one the tag search returns: a uniform index in
    // [0, count - 2]; the only one when there is one; null when there is none.
    static engine::GameObject* PickRandomButLast(engine::World& world, std::string_view tag);

    // Distance between the positions of two transforms.
    static float Distance(const engine::Transform& from, const engine::Transform& to);

    // Cosine of the angle between the observer's forward and the direction to `point`;
    // 0 when the point is (nearly) at the observer.
    static float Facing(const engine::Transform& observer, engine::Vec3 point);

    // The yaw `current` moves to when it turns toward `target` by at most `step` degrees.
    // Within one step it lands on the target; a target exactly behind turns the positive way.
    static float StepYaw(float current, float target, float step);

    // Turns `turner` toward `aimPoint` at `degreesPerSecond` (over `dt`): world Euler angles
    // become (0, new yaw, 0). Returns the rotation that faces the aim point with world up.
    static engine::Quat TurnToward(engine::Transform& turner, engine::Vec3 aimPoint,
                                   float degreesPerSecond, float dt);

    // The turret's extra step after TurnToward: tilt at once to the facing rotation's pitch,
    // keeping the yaw and roll just set.
    static void TiltToPitch(engine::Transform& turner, const engine::Quat& facing);
};
