// The compass, destruction objectives with their turret setters, and the plain trigger.

#include "game/ai/turret.h"
#include "game/mission/compass.h"
#include "game/mission/kill_objectives.h"
#include "game/mission/obective_ting.h"
#include "game/mission/objective_objects.h"
#include "game/mission/setter.h"
#include "game/player/player_controller.h"

#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "tests/support/world_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;

class MarkersTest : public testing_support::WorldTest {
protected:
    void SetUp() override { PlayerController::playingMission = false; }
    GameObject* At(const std::string& name, Vec3 p, const std::string& tag = "Untagged") {
        GameObject* o = world.CreateObject(name);
        o->transform().SetPosition(p);
        o->SetTag(tag);
        return o;
    }
    Compass* MakeCompass() {
        GameObject* player = At("Player", {0, 0, 0});
        auto* c = At("Needle", {0, 1, 0})->AddComponent<Compass>();
        c->player = &player->transform();
        return c;
    }
    float Yaw(const Compass* c) { return c->transform().eulerAngles().y; }
};

TEST_F(MarkersTest, WithNoMissionTheCompassFindsTheNearestPointWithinASecond) {
    Compass* c = MakeCompass();
    GameObject* far = At("Far", {0, 0, 50}, "Objective");
    Step();
    EXPECT_EQ(c->target.get(), &far->transform());
    // A nearer point that becomes active later (its previous object gone) is taken up.
    GameObject* near = At("Near", {10, 0, 0}, "Untagged");
    Step();
    near->SetTag("Objective");
    StepSeconds(1.05f);
    EXPECT_EQ(c->target.get(), &near->transform());

    // During a mission the target it was given stays, nearer points or not.
    PlayerController::playingMission = true;
    c->target = &far->transform();
    StepSeconds(2.5f);
    EXPECT_EQ(c->target.get(), &far->transform());
}

TEST_F(MarkersTest, TheNeedleTurnsAt80DegreesASecondSnapsOnAndStopsWithoutATarget) {
    Compass* c = MakeCompass();
    PlayerController::playingMission = true;  // nothing overrides the target set here
    GameObject* east = At("East", {100, 0, 0});
    c->target = &east->transform();
    Step(30, 0.01f);  // 0.3 s: 24 degrees of the 90
    EXPECT_NEAR(Yaw(c), 24, 0.5f);
    Step(100, 0.01f);  // long enough to get there: lands exactly on the bearing
    EXPECT_NEAR(Yaw(c), 90, 1e-3f);

    // The bearing is taken from the player, not from the needle: a player east of the
    // needle sees a target north of the player as north.
    c->player->SetPosition({100, 0, -100});
    Step(200, 0.01f);
    EXPECT_NEAR(Yaw(c), 0, 1e-3f);

    // Destroyed, the target no longer steers: a bearing that would swing round to 180 does not.
    world.Destroy(east);
    Step();
    c->player->SetPosition({100, 0, 100});
    Step(200, 0.01f);
    EXPECT_FALSE(c->target);
    EXPECT_NEAR(Yaw(c), 0, 1e-3f);
}

class KillObjectivesTest : public MarkersTest {
protected:
    Turret* MakeTurret(const std::string& name, bool crewed) {
        GameObject* t = At(name, {0, 0, 0});
        auto* turret = t->AddComponent<Turret>();
        if (crewed) {
            GameObject* crew = At(name + " Crew", {0, 0, -1});
            crew->transform().SetParent(&t->transform(), true);
            turret->user = crew;
        }
        return turret;
    }
};

TEST_F(KillObjectivesTest, AnObjectiveIsCompleteWhenEveryEntryHasBeenSeenGone) {
    struct Case {
        const char* what;
        int entries;
        bool unsetOne;     // one entry never set
        int destroyed;     // how many of the set ones are destroyed
        bool complete;
    } cases[] = {
        {"an empty list", 0, false, 0, true},
        {"an entry never set", 1, true, 0, true},
        {"two alive", 2, false, 0, false},
        {"one of two destroyed", 2, false, 1, false},
        {"both destroyed", 2, false, 2, true},
        {"unset and the other destroyed", 2, true, 1, true},
    };
    for (const Case& c : cases) {
        GameObject* o = At(std::string("Objective ") + c.what, {0, 0, 0});
        auto* k = o->AddComponent<KillObjectives>();
        std::vector<GameObject*> targets;
        for (int i = 0; i < c.entries; ++i) {
            if (c.unsetOne && i == 0) {
                k->objectsToBeDestroyed.push_back(nullptr);
                continue;
            }
            targets.push_back(At("Target", {0, 0, 0}));
            k->objectsToBeDestroyed.push_back(targets.back());
        }
        Step();
        for (int i = 0; i < c.destroyed; ++i) world.Destroy(targets[static_cast<size_t>(i)]);
        Step(3);
        bool alive = false;
        for (auto& ob : world.objects()) alive |= ob.get() == o;
        EXPECT_EQ(!alive, c.complete) << c.what;
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(KillObjectivesTest, TheSetterListsTheTurretsThenTheirCrewsAtThatMoment) {
    Turret* manned = MakeTurret("Nest 1", true);
    Turret* deadCrew = MakeTurret("Nest 2", false);  // its gunner died before the point ran
    GameObject* o = world.CreateObject("Crews");
    GameObject* spare = At("Spare", {0, 0, 0});
    KillObjectives* k = nullptr;
    {
        engine::World::Batch batch(world);
        k = o->AddComponent<KillObjectives>();
        k->objectsToBeDestroyed = {spare};
        auto* s = o->AddComponent<Setter>();
        s->turrets = {manned, deadCrew};
    }
    Step();
    ASSERT_EQ(k->objectsToBeDestroyed.size(), 2u);
    EXPECT_EQ(k->objectsToBeDestroyed[0].get(), &manned->gameObject());
    EXPECT_EQ(k->gone(), (std::vector<bool>{false, false}));

    o->GetComponent<Setter>()->SetShit();
    Step();
    EXPECT_EQ(k->objectsToBeDestroyed[0].get(), manned->user.get());
    EXPECT_EQ(k->gone(), (std::vector<bool>{false, true}));  // the empty crew counts at once
    // A replacement gunner is not on the list: the listed one's death completes it.
    GameObject* first = manned->user.get();
    GameObject* replacement = At("Replacement", {0, 0, 0});
    world.Destroy(first);
    Step();
    manned->user = replacement;
    Step(2);
    bool alive = false;
    for (auto& ob : world.objects()) alive |= ob.get() == o;
    EXPECT_FALSE(alive);
}

TEST_F(KillObjectivesTest, EntriesSeenGoneStayMarkedWhenTheSetterReplacesTheList) {
    Turret* a = MakeTurret("Nest 1", true);
    Turret* b = MakeTurret("Nest 2", true);
    GameObject* o = world.CreateObject("Crews");
    KillObjectives* k = nullptr;
    {
        engine::World::Batch batch(world);
        k = o->AddComponent<KillObjectives>();
        o->AddComponent<Setter>()->turrets = {a, b};
    }
    Step();
    world.Destroy(&a->gameObject());  // the whole first turret
    Step(2);
    ASSERT_EQ(k->gone(), (std::vector<bool>{true, false}));
    o->GetComponent<Setter>()->SetShit();
    Step();
    EXPECT_EQ(k->gone(), (std::vector<bool>{true, false}));
}

TEST_F(KillObjectivesTest, CompletionPointsTheCompassToItsPointsNextObjectiveOrElseToThePointWaitingForIt) {
    enum Expect { kBefore, kNext, kWaiting };
    struct Case {
        bool withPoint;    // an objective point on the objective's own object
        bool withWaiting;  // a point elsewhere whose previousObject is the objective
        Expect compass;
    } cases[] = {
        {true, false, kNext},
        {false, false, kBefore},
        // During a mission the compass looks for no point itself: without this it would be
        // left pointing at the destroyed objective, that is nowhere.
        {false, true, kWaiting},
        {true, true, kNext},
    };
    for (const Case& c : cases) {
        PlayerController::playingMission = true;
        Compass* compass = MakeCompass();
        GameObject* before = At("Before", {0, 0, 5});
        GameObject* next = At("Next", {0, 0, 9});
        compass->target = &before->transform();
        GameObject* o = At("Crews", {0, 0, 0});
        GameObject* waiting = At("Final", {0, 0, 14});
        {
            engine::World::Batch batch(world);
            o->AddComponent<KillObjectives>()->objectsToBeDestroyed = {At("Gunner", {0, 0, 20})};
            if (c.withPoint) o->AddComponent<ObjectiveObjects>()->nextObjective = &next->transform();
            if (c.withWaiting) waiting->AddComponent<ObjectiveObjects>()->previousObject = o;
        }
        Step(2);
        EXPECT_EQ(compass->target.get(), &before->transform()) << "moved before the crews died";
        world.Destroy(world.Find("Gunner"));
        Step(3);
        engine::Transform* expected = c.compass == kNext      ? &next->transform()
                                      : c.compass == kWaiting ? &waiting->transform()
                                                              : &before->transform();
        EXPECT_EQ(compass->target.get(), expected) << c.withPoint << c.withWaiting;
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(MarkersTest, ThePlainTriggerActsWhenThePlayerWalksIn) {
    world.Service<engine::PhysicsWorld>();
    GameObject* trigger = At("Ting", {0, 0, 0});
    trigger->AddComponent<engine::BoxCollider>()->isTrigger = true;
    auto* ting = trigger->AddComponent<ObectiveTing>();
    GameObject* wreck = At("Wreck", {0, 0, 20});
    GameObject* hidden = At("Hidden", {0, 0, 20});
    hidden->SetActive(false);
    ting->objectsToDestroy = {wreck};
    ting->objectsToMakeActive = {hidden};
    // Something that is not the player changes nothing.
    GameObject* crate = At("Crate", {0, 5, 0});
    crate->AddComponent<engine::BoxCollider>();
    Step();
    crate->transform().SetPosition({0, 0, 0});
    Step(5);
    EXPECT_FALSE(hidden->activeSelf());

    GameObject* player = At("Player", {0, 5, 0});
    player->AddComponent<engine::BoxCollider>();
    player->AddComponent<PlayerController>();
    Step();
    player->transform().SetPosition({0, 0, 0});
    Step(5);
    EXPECT_TRUE(hidden->activeSelf());
    bool wreckAlive = false;
    for (auto& ob : world.objects()) wreckAlive |= ob.get() == wreck;
    EXPECT_FALSE(wreckAlive);
}

}  // namespace
