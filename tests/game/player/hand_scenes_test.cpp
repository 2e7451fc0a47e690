// The hands' events of the scripted scenes and the hand-over to a fresh player object.

#include "game/mission/compass.h"
#include "game/frontend/fade.h"

#include "engine/physics/rigidbody.h"
#include "tests/game/player/player_fixture.h"

namespace {

using engine::GameObject;
using player_test::PlayerTest;

// Drives the hands' scripted events and follows their effects over simulated time. A hand-over
// through ChangeAnimator or ReactivatePlayer builds a new player, and the old one is gone after
// the following frames, so tests look the live one up again. Several events finish later, which is
// why steps of chosen length separate a call from its checks. Tests with a case table rebuild the
// fixture for each case and destroy the scene objects at its end, so no case sees what another
// left behind.
class HandScenesTest : public PlayerTest {
protected:
    HandAnimEvents* events = nullptr;
    void SetUp() override {
        PlayerTest::SetUp();
        MakePlayer();
        events = hands->GetComponent<HandAnimEvents>();
        ASSERT_TRUE(events);
    }
    // Searches the world afresh, because the fixture's player pointer still refers to the old
    // object after a hand-over.
    PlayerController* Current() { return world.FindObjectOfType<PlayerController>(); }
    // Compares addresses against the world's list and does not dereference the argument, so it can
    // be asked about an object that has already been destroyed.
    bool Alive(const GameObject* o) {
        for (auto& ob : world.objects())
            if (ob.get() == o) return true;
        return false;
    }
    // The character controller is switched off so that the height given here is still the player's
    // height when the event reads it.
    void Raise(float y) {
        player->transform().SetPosition({0, y, 0});
        player->GetComponent<engine::CharacterController>()->SetEnabled(false);
    }
};

// Index 1 sets the water flag at height 0.95 but not at 2.5, and puts the player on gun 0. Index 2
// at the same 0.95 leaves the flag false, so height alone does not decide it. Indexes 2 and 4 keep
// gun 2, which is selected beforehand so that a change to gun 0 can be seen.
TEST_F(HandScenesTest, ChangeAnimatorSetsTheWaterFlagByControllerAndHeightThenHandsOver) {
    struct Case {
        int index;
        float height;
        const char* controller;
        bool inWater;
        bool firstGun;
    } cases[] = {{1, 0.95f, "DefaultController", true, true},
                 {1, 2.5f, "DefaultController", false, true},
                 {2, 0.95f, "ThompsonController", false, false},
                 {4, 2.3f, "PickupSniper", false, false}};
    for (const Case& c : cases) {
        SetUp();
        Raise(c.height);
        player->currentGun = player->possibleGuns[2];
        hands->SetBool("InWater", false);
        hands->gameObject().SendMessage("ChangeAnimator", c.index);
        EXPECT_EQ(hands->controllerName(), c.controller) << c.index << " at " << c.height;
        EXPECT_EQ(hands->GetBool("InWater"), c.inWater) << c.index << " at " << c.height;
        EXPECT_EQ(player->currentGun.get(), player->possibleGuns[c.firstGun ? 0 : 2].get()) << c.index;
        // Half a second later a fresh player carries on with that controller.
        StepSeconds(0.6f);
        PlayerController* now = Current();
        ASSERT_TRUE(now);
        EXPECT_NE(now, player);
        EXPECT_EQ(now->handAnim->controllerName(), c.controller) << c.index;
        // The new player belongs to the scene too. Flushing removes it at once, so that the lookup
        // in the next case cannot find it.
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(HandScenesTest, TheHandOverCarriesThePlayersStateToTheNewObject) {
    player->xAngle = 123;
    player->yAngle = -17;
    player->health = 4;
    player->gunsThatCanBeUsed = {true, true, false, true};
    player->currentGun = player->possibleGuns[3];
    GameObject* box = world.CreateObject("Box");
    events->ammoBox = &box->transform();
    Compass* oldCompass = player->GetComponentInChildren<Compass>();
    ASSERT_TRUE(oldCompass);
    GameObject* goal = world.CreateObject("Goal");
    oldCompass->target = &goal->transform();
    Fade::alphaVal = 1;
    // Taken before the hand-over, since these hands go away with the old player.
    const engine::Vec3 at = hands->transform().position();

    events->ReactivatePlayer();
    PlayerController* now = nullptr;
    // Both players exist until the next step, so the old one has to be skipped. The position is
    // checked before that step, while nothing has yet moved the new player.
    for (auto* p : world.FindObjectsOfType<PlayerController>())
        if (p != player) now = p;
    ASSERT_TRUE(now);
    EXPECT_EQ(now->transform().position(), at);  // where the hands were, not the body
    Step();
    EXPECT_EQ(world.FindObjectsOfType<PlayerController>().size(), 1u);
    EXPECT_EQ(now->xAngle, 123);
    EXPECT_EQ(now->yAngle, -17);
    EXPECT_EQ(now->health, 4);
    EXPECT_EQ(now->moveSpeed, 5);
    EXPECT_TRUE(now->spawned);
    EXPECT_EQ(now->gunsThatCanBeUsed, (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(now->currentGun->gameObject().name(), "springfield");
    EXPECT_EQ(now->handAnim->GetComponent<HandAnimEvents>()->ammoBox.get(), &box->transform());
    Compass* newCompass = now->GetComponentInChildren<Compass>();
    ASSERT_TRUE(newCompass);
    EXPECT_EQ(newCompass->target.get(), &goal->transform());
    EXPECT_EQ(Fade::alphaVal, 0);
}

// The gun is at index 3 but the list has two entries, so the search covers 0 and 1, finds no match
// and falls back to index 0. With four entries, as in the test above, the same gun is carried
// over.
TEST_F(HandScenesTest, ACurrentGunOutsideTheUnlockedListStartsTheNewPlayerOnTheFirst) {
    player->gunsThatCanBeUsed = {true, true};  // the search stops at this length
    player->currentGun = player->possibleGuns[3];
    events->ReactivatePlayer();
    Step();
    EXPECT_EQ(Current()->currentGun->gameObject().name(), "M1 Garand");
}

// The expected count is the steps needed to cover 0.2 seconds plus one that removes the box: 4 + 1
// at 0.05, 1 + 1 at 0.2, and 1 + 1 at 0.5, where a single step overshoots the whole move.
TEST_F(HandScenesTest, MoveBoxReachesTheHandsInAFifthOfASecondAtAnyFrameRate) {
    struct Case {
        float dt;
        int framesToGo;  // steps until it is destroyed
    } cases[] = {{0.05f, 5}, {0.2f, 2}, {0.5f, 2}};
    for (const Case& c : cases) {
        SetUp();
        GameObject* box = world.CreateObject("Ammo");
        box->transform().SetPosition({3, 0, 3});
        box->AddComponent<engine::BoxCollider>();
        events->ammoBox = &box->transform();
        events->MoveBox();
        EXPECT_FALSE(box->GetComponent<engine::BoxCollider>()->enabled());
        EXPECT_EQ(box->transform().position(), engine::Vec3(3, 0, 3)) << c.dt;  // the first step shows the start
        int frames = 0;
        // The limit of 20 makes a box that is never destroyed fail the count below instead of
        // hanging the test.
        while (Alive(box) && frames < 20) {
            Step(1, c.dt);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToGo) << c.dt;
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

// Distances 5, 2 and 9 remove index 1. With 3 and 3 the first stays chosen, so a later bomb must
// be strictly nearer to replace it. The empty list checks that the event copes with finding no
// bomb.
TEST_F(HandScenesTest, GetRidOfBombTakesTheNearestBombAndTheFirstListedOnATie) {
    struct Case {
        std::vector<float> distances;  // bombs along x from the hands, in creation order
        int removed;                   // -1: none
    } cases[] = {{{}, -1}, {{5, 2, 9}, 1}, {{3, 3}, 0}};
    for (const Case& c : cases) {
        SetUp();
        const engine::Vec3 h = hands->transform().position();
        std::vector<GameObject*> bombs;
        for (float d : c.distances) {
            GameObject* b = world.CreateObject("Mine");
            b->SetTag("Bomb");
            // Placed relative to the hands, so each listed number is the distance from them
            // wherever the fixture puts the player.
            b->transform().SetPosition(h + engine::Vec3{d, 0, 0});
            bombs.push_back(b);
        }
        hands->gameObject().SendMessage("GetRidOfBomb");
        Step();
        for (size_t i = 0; i < bombs.size(); ++i)
            EXPECT_EQ(Alive(bombs[i]), static_cast<int>(i) != c.removed) << c.distances.size() << " bomb " << i;
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(HandScenesTest, MoveBodyLetsTheBodyFallAndAHandOverBeforeThreeSecondsLeavesItFree) {
    GameObject* body = world.CreateObject("Body");
    GameObject* limb = world.CreateObject("Limb");
    limb->transform().SetParent(&body->transform(), false);
    // The rigidbody sits on a child, so the event has to reach below the transform it is given.
    auto* rb = limb->AddComponent<engine::Rigidbody>();
    rb->isKinematic = true;
    events->body = &body->transform();
    events->MoveBody();
    EXPECT_FALSE(rb->isKinematic);
    StepSeconds(3.1f);
    EXPECT_TRUE(rb->isKinematic);  // frozen where it lies

    rb->isKinematic = true;
    events->MoveBody();
    events->ReactivatePlayer();
    // This runs past the three seconds after which the first call froze the limb, so a freeze that
    // outlived the hand-over would show.
    StepSeconds(3.5f);
    EXPECT_FALSE(rb->isKinematic);  // the freeze belonged to the old hands
}

TEST_F(HandScenesTest, MoveCameraDownAndTheCameraSwitches) {
    // Starting from zero makes the offset checked below the work of the event, which has to arrive
    // within 0.3 seconds.
    player->cam->SetLocalPosition({0, 0, 0});
    events->MoveCameraDown();
    StepSeconds(0.3f);
    EXPECT_EQ(player->cam->localPosition(), engine::Vec3(0, 0.5f, 0.1f));
    auto* camera = player->cam->gameObject().GetComponent<engine::Camera>();
    // Both switches take effect during the call, so no step is needed before the checks.
    events->DeactivateCam();
    EXPECT_FALSE(camera->enabled());
    events->ActivateCam();
    EXPECT_TRUE(camera->enabled());
}

}  // namespace
