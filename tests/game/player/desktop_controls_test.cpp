// Keyboard, mouse and gamepad through the touches they stand for: walking with the keys and
// the left stick, the corner of two keys, firing with the captured mouse and the trigger,
// aiming and crouching once per press, the memento, the weapon keys, and mouse look.

#include "tests/game/player/player_fixture.h"

#include "game/frontend/user_settings.h"
#include "game/player/desktop_controls.h"

#include "engine/input/internal/input_system.h"
#include "engine/input/desktop_touches.h"
#include "tests/support/input_events.h"

namespace {

using engine::InputEvent;
using engine::Key;
using player_test::PlayerTest;
using T = engine::InputEvent::Type;

class DesktopControlsTest : public PlayerTest {
protected:
    DesktopControls* controls = nullptr;

    void SetUp() override {
        PlayerTest::SetUp();
        MakePlayer();
        controls = player->GetComponent<DesktopControls>();
        ASSERT_TRUE(controls);
        Hold("M1 Garand");
    }
    void KeyEvent(T type, Key k) { input->Push(testing_support::KeyEvent(type, k)); }
    void Press(Key k) {
        KeyEvent(T::KeyDown, k);
        Step();
        KeyEvent(T::KeyUp, k);
        Step(3);
    }
    void Mouse(T type, int button) {
        InputEvent e;
        e.type = type;
        e.finger = button;
        e.position = {960, 540};
        input->Push(e);
    }
    void Pad(engine::GamepadAxis a, float v) { input->Push(testing_support::PadAxisEvent(a, v)); }
};

TEST_F(DesktopControlsTest, KeysAndTheLeftStickHoldTheVirtualStick) {
    struct Case {
        std::vector<Key> keys;
        float padX, padY;  // the left stick: right and down are positive
        float side, forward;
    } cases[] = {
        {{Key::W}, 0, 0, 0, 5},
        {{Key::UpArrow}, 0, 0, 0, 5},
        {{Key::S, Key::A}, 0, 0, -5, -5},
        {{}, 0.5f, -1, 2.5f, 5},
    };
    for (const Case& c : cases) {
        for (Key k : c.keys) KeyEvent(T::KeyDown, k);
        Pad(engine::GamepadAxis::LeftX, c.padX);
        Pad(engine::GamepadAxis::LeftY, c.padY);
        Step(6);
        EXPECT_NEAR(player->stickSpeed().x, c.side, 1e-3);
        EXPECT_NEAR(player->stickSpeed().y, c.forward, 1e-3);
        // Two keys at once are the stick's corner: 0.7 of the per-axis speeds.
        const float k = c.keys.size() == 2 ? 0.7f : 1;
        EXPECT_NEAR(player->lastMotion().x, c.side * k, 1e-3);
        EXPECT_NEAR(player->lastMotion().z, c.forward * k, 1e-3);
        for (Key key : c.keys) KeyEvent(T::KeyUp, key);
        Pad(engine::GamepadAxis::LeftX, 0);
        Pad(engine::GamepadAxis::LeftY, 0);
        Step(4);
        EXPECT_EQ(player->stickSpeed(), engine::Vec2(0, 0));
    }
}

TEST_F(DesktopControlsTest, TheCapturedMouseFiresAimsAndLooks) {
    ASSERT_TRUE(controls->pointerCaptured());
    Mouse(T::MouseDown, 0);
    Step(3);
    EXPECT_TRUE(player->isShooting());
    // Aiming while firing: one click toggles once and the fire goes on.
    Mouse(T::MouseDown, 1);
    Step();
    Mouse(T::MouseUp, 1);
    Step(3);
    EXPECT_TRUE(player->aiming);
    EXPECT_TRUE(player->isShooting());
    Mouse(T::MouseUp, 0);
    Step(3);
    EXPECT_FALSE(player->isShooting());
    EXPECT_LT(player->currentGun->currentAmmoInMag, player->currentGun->ammoPerMag);

    // 480 pixels of mouse to the right and 270 up: a quarter of the screen each way.
    const float yaw = player->xAngle;
    world.Service<engine::DesktopTouches>().AddMouseMotion({240, 135});
    Step();
    world.Service<engine::DesktopTouches>().AddMouseMotion({240, 135});
    Step(10);
    EXPECT_NEAR(player->xAngle - yaw, 60, 0.01);
    EXPECT_NEAR(player->yAngle, -30, 0.01);
    // Later motion carries on from there after the finger has been put down again.
    Step(10);
    world.Service<engine::DesktopTouches>().AddMouseMotion({-96, 0});
    Step(10);
    EXPECT_NEAR(player->xAngle - yaw, 48, 0.01);
}

TEST_F(DesktopControlsTest, TheButtonsAndAClickFollowALiveResize) {
    // The window is resized after the player started (F11, a drag of its edge).
    struct Case {
        int W, H;
    } cases[] = {{1280, 720}, {800, 600}, {2560, 1440}, {1920, 1080}};
    for (const Case& c : cases) {
        world.screen = {c.W, c.H};
        Step(2);
        const float side = static_cast<float>(c.W / 10), inset = static_cast<float>(c.W / 80);
        EXPECT_FLOAT_EQ(player->aimButton().x, static_cast<float>(c.W) - side - inset) << c.W << "x" << c.H;
        EXPECT_FLOAT_EQ(player->attackButton().y, static_cast<float>(c.H) - side * 2.2f - inset) << c.W << "x" << c.H;
        // One click fires while it is held and stops when it is let go.
        Mouse(T::MouseDown, 0);
        Step(3);
        EXPECT_TRUE(player->isShooting()) << c.W << "x" << c.H;
        Mouse(T::MouseUp, 0);
        Step(3);
        EXPECT_FALSE(player->isShooting()) << c.W << "x" << c.H;
    }
}

TEST_F(DesktopControlsTest, EscapeFreesThePointerAndTheMouseIsAFingerAgain) {
    Press(Key::Escape);
    EXPECT_FALSE(controls->pointerCaptured());
    EXPECT_TRUE(input->mouseAsTouch());
    Mouse(T::MouseDown, 0);  // at the middle of the screen: neither half, no button
    Step(3);
    Mouse(T::MouseUp, 0);
    Step(2);
    EXPECT_FALSE(player->isShooting());
    EXPECT_EQ(player->currentGun->currentAmmoInMag, player->currentGun->ammoPerMag);
    Press(Key::Escape);
    EXPECT_TRUE(controls->pointerCaptured());
    EXPECT_FALSE(input->mouseAsTouch());
}

TEST_F(DesktopControlsTest, EachKeyPressActsOnce) {
    Press(Key::C);
    EXPECT_TRUE(player->crouching);
    Press(Key::C);
    EXPECT_FALSE(player->crouching);
    hands->SetBool("InWater", false);
    Press(Key::E);
    EXPECT_TRUE(player->lookingAtMemento);
    Press(Key::E);
    EXPECT_FALSE(player->lookingAtMemento);
}

TEST_F(DesktopControlsTest, ARebindingActsFromTheNextPress) {
    const DesktopControls::Actions saved = DesktopControls::bindings;
    DesktopControls::bindings.crouch.first = engine::Binding::Of(Key::V);
    DesktopControls::bindings.weapons[2].second = engine::Binding::Of(Key::P);
    Press(Key::C);
    EXPECT_FALSE(player->crouching);
    Press(Key::V);
    EXPECT_TRUE(player->crouching);
    Press(Key::P);
    Step(4);
    DesktopControls::bindings = saved;
    EXPECT_EQ(player->currentGun->gameObject().name(), "M1911");
}

TEST_F(DesktopControlsTest, NumberKeysChooseWeaponsThroughThePicker) {
    Press(Key::Alpha3);
    Step(4);
    EXPECT_EQ(player->currentGun->gameObject().name(), "M1911");
    EXPECT_FALSE(player->changingWeapons);
    player->gunsThatCanBeUsed = {true, false, true, true};
    Press(Key::Alpha2);  // locked: nothing opens
    Step(4);
    EXPECT_EQ(player->currentGun->gameObject().name(), "M1911");
    EXPECT_FALSE(player->changingWeapons);
    Press(Key::Q);
    EXPECT_TRUE(player->changingWeapons);
    Press(Key::Alpha4);
    EXPECT_EQ(player->currentGun->gameObject().name(), "springfield");
    EXPECT_EQ(hands->controllerName(), "PickupSniper");
}

TEST_F(DesktopControlsTest, TheGamepadTriggersFireAndAim) {
    Pad(engine::GamepadAxis::RightTrigger, 1);
    Step(3);
    EXPECT_TRUE(player->isShooting());
    Pad(engine::GamepadAxis::LeftTrigger, 1);
    Step(3);
    Pad(engine::GamepadAxis::LeftTrigger, 0);
    Step(3);
    EXPECT_TRUE(player->aiming);
    EXPECT_TRUE(player->isShooting());
    Pad(engine::GamepadAxis::RightTrigger, 0);
    Step(3);
    EXPECT_FALSE(player->isShooting());
    // The right stick looks.
    Pad(engine::GamepadAxis::RightX, 1);
    Step(30);
    Pad(engine::GamepadAxis::RightX, 0);
    Step(3);
    EXPECT_GT(player->xAngle, 60);
}

TEST_F(DesktopControlsTest, ThePlayersSensitivityAndInvertedLookShapeTheMouseLook) {
    struct Case {
        float sensitivity;
        bool invert;
        float yaw, pitch;  // for 480 pixels right and 270 up
    } cases[] = {{1, false, 60, -30}, {0.5f, false, 30, -15}, {1, true, 60, 30}, {0.5f, true, 30, 15}};
    for (const Case& c : cases) {
        UserSettings::Get().mouseSensitivity = c.sensitivity;
        UserSettings::Get().invertLook = c.invert;
        Step(10);  // the look finger is put down afresh, from the angles of now
        const float yaw = player->xAngle, pitch = player->yAngle;
        world.Service<engine::DesktopTouches>().AddMouseMotion({240, 135});
        Step();
        world.Service<engine::DesktopTouches>().AddMouseMotion({240, 135});
        Step(10);
        EXPECT_NEAR(player->xAngle - yaw, c.yaw, 0.01) << c.sensitivity << (c.invert ? " inverted" : "");
        EXPECT_NEAR(player->yAngle - pitch, c.pitch, 0.01) << c.sensitivity << (c.invert ? " inverted" : "");
        world.Service<engine::DesktopTouches>().AddMouseMotion({-480, -270});  // back where it was
        Step(10);
    }
    UserSettings::Get() = UserSettings();
}

TEST_F(DesktopControlsTest, TheGamepadDeadZoneIsThePlayersSetting) {
    struct Case {
        float deadZone, stick;
        bool walks;
    } cases[] = {{0.2f, 0.1f, false}, {0.2f, 0.3f, true}, {0.4f, 0.3f, false}, {0.3f, 0.35f, true}};
    for (const Case& c : cases) {
        UserSettings::Get().padDeadZone = c.deadZone;
        Step(2);  // the layout with the new zone
        Pad(engine::GamepadAxis::LeftX, c.stick);
        Step(6);
        EXPECT_EQ(player->stickSpeed().x != 0, c.walks) << c.deadZone << " / " << c.stick;
        Pad(engine::GamepadAxis::LeftX, 0);
        Step(4);
    }
    UserSettings::Get() = UserSettings();
}

}  // namespace
