// The overlay's black screen over the player's HUD: while it shows, neither the HUD's buttons
// nor its touch rules take a tap; once it has cleared, they do.

#include "game/frontend/fade.h"
#include "tests/game/player/player_fixture.h"

namespace {

class OverlayHudTest : public player_test::PlayerTest {};

TEST_F(OverlayHudTest, TheVeilKeepsTheHudsButtonsUntilItClears) {
    struct Case {
        const char* what;
        float veil;  // the screen fade
        bool acts;
    } cases[] = {
        {"black: the card's screen", 1, false},
        {"dimmed: the death card", 0.5f, false},
        {"clear", 0, true},
    };
    for (auto& c : cases) {
        MakePlayer();
        Hold("M1 Garand");
        Fade::alphaVal = c.veil;
        Step();  // the veil is drawn before the tap
        Tap(1, TouchPoint(player->aimButton()));      // a touch rule
        Tap(2, TouchPoint(player->crouchButton()));   // a touch rule
        Tap(3, TouchPoint(player->mementoButton()));  // a button's click
        Step(3);
        EXPECT_EQ(player->aiming, c.acts) << c.what;
        EXPECT_EQ(player->crouching, c.acts) << c.what;
        EXPECT_EQ(player->lookingAtMemento, c.acts) << c.what;
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

}  // namespace
