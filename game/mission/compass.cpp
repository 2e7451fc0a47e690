#include "game/mission/compass.h"

#include "game/ai/targeting.h"
#include "game/player/player_controller.h"

#include "engine/core/time.h"

void Compass::Start() { InvokeRepeating("FindClosestObjective", 0, 1); }

void Compass::FindClosestObjective() {
    // During a mission the points and objectives steer the needle; with none active it keeps
    // the last target.
    if (PlayerController::playingMission) return;
    if (engine::GameObject* nearest = Targeting::FindClosest(world(), transform().position(), "Objective"))
        target = &nearest->transform();
}

void Compass::Update() {
    engine::Transform* goal = target.get();
    if (!goal) return;
    // The needle turns as if it stood where the player stands.
    engine::Vec3 from = player ? player->position() : transform().position();
    engine::Vec3 aim = transform().position() + (goal->position() - from);
    targetRotation = Targeting::TurnToward(transform(), aim, lookSpeed, engine::Time::deltaTime());
}

REFLECT(Compass, FIELDS(target, player, lookSpeed), METHODS(FindClosestObjective))
