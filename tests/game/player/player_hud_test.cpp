// The HUD: where each element stands at 1920 × 1080, the weapon area and its picker, the
// meters' colours, the memento button, one tap toggling aim and crouch exactly once, and the
// touch buttons hidden while keys, the mouse or a gamepad play.

#include "tests/game/player/player_fixture.h"

#include "engine/input/desktop_touches.h"
#include "engine/input/internal/input_system.h"
#include "engine/gui/gui.h"
#include "tests/support/input_events.h"

#include <functional>

namespace {

using engine::GuiDrawItem;
using engine::Rect;
using player_test::PlayerTest;

class PlayerHudTest : public PlayerTest {};

void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 0.01) << what;
    EXPECT_NEAR(got.y, want.y, 0.01) << what;
    EXPECT_NEAR(got.width, want.width, 0.01) << what;
    EXPECT_NEAR(got.height, want.height, 0.01) << what;
}

TEST_F(PlayerHudTest, EveryElementStandsWhereItBelongsAt1920By1080) {
    MakePlayer(1920, 1080);
    EXPECT_FLOAT_EQ(player->stickSize(), 216);
    EXPECT_FLOAT_EQ(player->knobSize(), 162);
    EXPECT_FLOAT_EQ(player->barHeight(), 45);
    EXPECT_FLOAT_EQ(player->fullBarLength(), 480);
    ExpectRect(player->aimButton(), {1704, 864, 192, 192}, "aim");
    ExpectRect(player->crouchButton(), {1473.6f, 864, 192, 192}, "crouch");
    ExpectRect(player->attackButton(), {1704, 633.6f, 192, 192}, "fire");
    ExpectRect(player->mementoButton(), {1704, 403.2f, 192, 192}, "memento");

    player->aimingDownSight = true;
    Step();
    struct Row {
        const char* style;
        Rect rect;  // width or height 0: not checked (bars follow the meters)
    } rows[] = {
        {"M1 Garand", {1536, 0, 384, 79.09f}},
        {"DownArrow", {1680, 79.09f, 96, 69.82f}},
        {"HealthIcon", {108, 0, 90, 90}},
        {"HealthBack", {220.5f, 22, 480, 45}},
        {"MentalHealthIcon", {108, 90, 108, 127.13f}},
        {"MentalHealthIconGear", {108, 90, 108, 127.13f}},
        {"Crosshair", {924, 504, 72, 72}},
        {"Fire", {1704, 633.6f, 192, 192}},
        {"Stand", {1473.6f, 864, 192, 192}},
        {"Aim", {1704, 864, 192, 192}},
        {"Brain", {1704, 403.2f, 192, 192}},
    };
    for (const Row& r : rows) {
        auto items = Drawn(r.style);
        ASSERT_FALSE(items.empty()) << r.style;
        ExpectRect(items[0].rect, r.rect, r.style);
    }
    auto backs = Drawn("HealthBack");
    ASSERT_EQ(backs.size(), 2u);
    ExpectRect(backs[1].rect, {220.5f, 120, 480, 45}, "mental bar");
    auto bars = Drawn("HealthBar");
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_FLOAT_EQ(bars[0].rect.x, 220.5f);
    EXPECT_FLOAT_EQ(bars[0].rect.y, 22);
    EXPECT_FLOAT_EQ(bars[0].rect.width, 480);  // full health
    EXPECT_FLOAT_EQ(bars[1].rect.y, 120);

    const engine::GuiPass* pass = HudPass();
    ASSERT_TRUE(pass);
    EXPECT_EQ(pass->depth, 1);
    bool scope = false;
    for (auto& item : pass->items)
        if (item.kind == GuiDrawItem::Kind::Texture && item.rect == Rect{0, -420, 1920, 1920}) scope = true;
    EXPECT_TRUE(scope);

    // The weapon styles' text: a fifth of the ammunition button's height down, a third high.
    const engine::GUISkin& skin = *player->skin;
    for (int i = 16; i <= 19; ++i) {
        EXPECT_NEAR(skin.customStyle(i).contentOffset.y, 15.82, 0.01) << i;
        EXPECT_EQ(skin.customStyle(i).fontSize, 26) << i;
    }
    EXPECT_EQ(skin.customStyle(16).name, "M1 Garand");
    EXPECT_EQ(skin.customStyle(19).name, "springfield");
}

TEST_F(PlayerHudTest, TheAmmunitionButtonCountsTheMagazine) {
    MakePlayer();
    player->currentGun->currentAmmoInMag = 7;
    Step();
    auto ammo = Drawn("M1 Garand");
    ASSERT_EQ(ammo.size(), 1u);
    EXPECT_EQ(ammo[0].text, "7 / ∞");
}

TEST_F(PlayerHudTest, ThePickerListsUnlockedWeaponsWithoutGapsAndChoosesOne) {
    MakePlayer();
    player->gunsThatCanBeUsed = {true, false, true, false};
    Tap(1, TouchPoint(PlayerController::AmmoButton(1920, 1080)));
    EXPECT_TRUE(player->changingWeapons);
    Step();
    EXPECT_EQ(Drawn("M1 Garand").size(), 1u);
    EXPECT_TRUE(Drawn("Thompson").empty());
    auto pistol = Drawn("M1911");
    ASSERT_EQ(pistol.size(), 1u);
    ExpectRect(pistol[0].rect, player->PickerButton(2, 1920, 1080), "picker row");
    EXPECT_NEAR(pistol[0].rect.y, 79.09, 0.01);  // right under the first, no gap for the locked one

    Tap(1, TouchPoint(player->PickerButton(2, 1920, 1080)));
    EXPECT_FALSE(player->changingWeapons);
    EXPECT_EQ(player->currentGun->gameObject().name(), "M1911");
    EXPECT_EQ(hands->controllerName(), "PistolController");
    EXPECT_EQ(hands->GetInteger("Animation"), 1);

    player->gunsThatCanBeUsed = {false, false, true, false};
    Tap(1, TouchPoint(PlayerController::AmmoButton(1920, 1080)));
    Step();
    EXPECT_EQ(Drawn("M1911").size(), 1u);
    EXPECT_TRUE(Drawn("M1 Garand").empty());
}

TEST_F(PlayerHudTest, TheHandsControllerDecidesWhetherThePickerCanOpen) {
    struct Case {
        const char* controller;
        bool ammoDrawn;
        bool opens;
    } cases[] = {
        {"DefaultController", true, true},
        {"IntroController", false, false},
        {"CarryingBody", true, false},
    };
    for (const Case& c : cases) {
        MakePlayer();
        if (std::string(c.controller) == "CarryingBody") {
            // A scripted controller of the objective points, by its name alone.
            auto carrying = std::make_shared<engine::AnimatorController>();
            carrying->name = "CarryingBody";
            carrying->states.push_back({"Carry"});
            std::string error;
            ASSERT_TRUE(carrying->OnLoaded(error)) << error;
            hands->SetController(engine::AnimatorControllerRef(carrying));
        } else {
            hands->SetController(world.assets.Get<engine::AnimatorController>(c.controller));
        }
        Step();
        EXPECT_EQ(Drawn("M1 Garand").size(), c.ammoDrawn ? 1u : 0u) << c.controller;
        EXPECT_EQ(Drawn("DownArrow").size(), c.ammoDrawn ? 1u : 0u) << c.controller;
        EXPECT_EQ(Drawn("Fire").size(), 1u) << c.controller;  // the buttons and meters stay
        EXPECT_EQ(Drawn("HealthIcon").size(), 1u) << c.controller;
        Tap(1, TouchPoint(PlayerController::AmmoButton(1920, 1080)));
        EXPECT_EQ(player->changingWeapons, c.opens) << c.controller;
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(PlayerHudTest, OneTapTogglesAimAndCrouchOnce) {
    MakePlayer();
    Hold("M1 Garand");
    // A finger toggles as it goes down; its click on release does not toggle again.
    Down(1, TouchPoint(player->aimButton()));
    Step();
    EXPECT_TRUE(player->aiming);
    Up(1, TouchPoint(player->aimButton()));
    Step(3);
    EXPECT_TRUE(player->aiming);
    EXPECT_FLOAT_EQ(FieldOfView(), 30);
    Tap(2, TouchPoint(player->crouchButton()));
    Step(2);
    EXPECT_TRUE(player->crouching);
    Tap(2, TouchPoint(player->crouchButton()));
    EXPECT_FALSE(player->crouching);

    // The mouse, when it is not acting as a finger, is a pointer: its press hides the touch
    // buttons, which it then cannot click (the bound buttons press them instead); the next
    // touch brings them back, and a finger toggles once again.
    input->SetMouseAsTouch(false);
    auto click = [&](engine::Vec2 p) {
        Event(engine::InputEvent::Type::MouseDown, 0, p);
        Step();
        Event(engine::InputEvent::Type::MouseUp, 0, p);
        Step(2);
    };
    click(TouchPoint(player->aimButton()));
    EXPECT_TRUE(player->aiming);
    click(TouchPoint(player->crouchButton()));
    EXPECT_FALSE(player->crouching);
    Tap(2, TouchPoint(player->crouchButton()));
    Step(2);
    EXPECT_TRUE(player->crouching);
}

TEST_F(PlayerHudTest, TheMementoButtonWorksByItsClickAndNotWhileWading) {
    MakePlayer();
    hands->SetBool("InWater", true);
    Tap(1, TouchPoint(player->mementoButton()));
    EXPECT_FALSE(player->lookingAtMemento);
    hands->SetBool("InWater", false);
    Tap(1, TouchPoint(player->mementoButton()));
    EXPECT_TRUE(player->lookingAtMemento);
}

TEST_F(PlayerHudTest, TheMementoButtonBlinksAtThirtyOrLess) {
    MakePlayer();
    struct Case {
        float mental;
        bool blinks;
    } cases[] = {{31, false}, {30, true}, {5, true}};
    for (const Case& c : cases) {
        PlayerController::mentalHealth = c.mental;
        std::vector<engine::Color> tints;
        for (int i = 0; i < 40; ++i) {
            Step();
            tints.push_back(Drawn("Brain").at(0).tint);
        }
        bool grey = false, white = false;
        for (auto& t : tints) (t.r == 0.5f ? grey : white) = true;
        EXPECT_EQ(grey && white, c.blinks) << c.mental;
    }
}

TEST_F(PlayerHudTest, NothingIsDrawnWhileDead) {
    MakePlayer();
    player->dead = true;
    Step();
    const engine::GuiPass* pass = HudPass();
    EXPECT_TRUE(pass == nullptr || pass->items.empty());
}

}  // namespace

namespace {

// The touch buttons and the stick are for touch screens: hidden from the first use of the
// keys, the mouse or a gamepad, back at the next touch of the screen.
TEST_F(PlayerHudTest, TheTouchButtonsHideWhileKeysMouseOrPadPlayAndComeBackOnTheNextTouch) {
    MakePlayer();
    hands->SetBool("InWater", false);
    auto shown = [&] { return !Drawn("Fire").empty() && !Drawn("Aim").empty() && !Drawn("Brain").empty(); };
    EXPECT_TRUE(shown()) << "a run starts as a touch screen";
    using T = engine::InputEvent::Type;
    const engine::Vec2 middle{960, 540};
    struct Case {
        const char* what;
        std::function<void()> use;
        bool shown;
        engine::InputDevice device;
    } cases[] = {
        {"a key", [&] { input->Push(testing_support::KeyEvent(T::KeyDown, engine::Key::K)); }, false,
         engine::InputDevice::Keyboard},
        {"a touch", [&] { Down(3, middle); }, true, engine::InputDevice::Touch},
        {"the touch moving on", [&] { Up(3, middle); }, true, engine::InputDevice::Touch},
        {"the mouse moving", [&] { Event(T::MouseMove, 0, {100, 100}); }, false, engine::InputDevice::Mouse},
        {"a touch again", [&] { Tap(4, {100, 900}); }, true, engine::InputDevice::Touch},
        {"a stick resting off centre", [&] { input->Push(testing_support::PadAxisEvent(engine::GamepadAxis::LeftX, 0.1f)); },
         true, engine::InputDevice::Touch},
        {"a stick pushed", [&] { input->Push(testing_support::PadAxisEvent(engine::GamepadAxis::RightX, 0.9f)); }, false,
         engine::InputDevice::Gamepad},
        {"a touch, then a pad button",
         [&] {
             input->Push(testing_support::PadAxisEvent(engine::GamepadAxis::RightX, 0));
             Tap(5, {100, 900});
             input->Push(testing_support::PadButtonEvent(T::PadDown, engine::GamepadButton::LeftStick));
         },
         false, engine::InputDevice::Gamepad},
        // The desktop controls' own fingers (E taps the memento) are not touches of the screen.
        {"a bound key's press",
         [&] {
             Tap(6, {100, 900});
             input->Push(testing_support::KeyEvent(T::KeyDown, engine::Key::E));
         },
         false, engine::InputDevice::Keyboard},
    };
    for (const Case& c : cases) {
        c.use();
        Step(3);
        EXPECT_EQ(shown(), c.shown) << c.what;
        EXPECT_EQ(engine::Input::lastDevice(), c.device) << c.what << ": " << engine::InputDeviceName(engine::Input::lastDevice());
        EXPECT_EQ(Drawn("Crosshair").size(), 1u) << c.what << ": the crosshair and the meters stay";
    }
    // E, bound to the memento, pressed it although its button is hidden.
    EXPECT_TRUE(player->lookingAtMemento);
}

// Hidden, the buttons answer the bound keys and buttons only: the mouse acting as a finger
// cannot press a button it does not see.
TEST_F(PlayerHudTest, HiddenButtonsAnswerTheBindingsAndNotTheMouseAsAFinger) {
    MakePlayer();
    Hold("M1 Garand");
    using T = engine::InputEvent::Type;
    auto* desktop = &world.Service<engine::DesktopTouches>();
    desktop->SetPointerCaptured(false);  // the mouse is a finger
    Step();
    Event(T::MouseDown, 0, TouchPoint(player->aimButton()));
    Step();
    Event(T::MouseUp, 0, TouchPoint(player->aimButton()));
    Step(2);
    EXPECT_FALSE(player->aiming) << "the mouse's finger pressed the hidden aim button";
    EXPECT_TRUE(Drawn("Aim").empty());
    // The right mouse button is bound to aim: the desktop controls press the button for it.
    Event(T::MouseDown, 1, {960, 540});
    Step();
    Event(T::MouseUp, 1, {960, 540});
    Step(2);
    EXPECT_TRUE(player->aiming);
    // A finger on the screen shows the buttons and presses them again.
    Tap(2, TouchPoint(player->crouchButton()));
    EXPECT_TRUE(player->crouching);
    EXPECT_FALSE(Drawn("Stand").empty() && Drawn("Crouch").empty());
}

}  // namespace
