// The player's touch layout: untouched it is the HUD's own rectangles to the last bit, at any
// screen size; moves and scales stay on the screen and within range; the mirror; a moved
// button pressed where it is drawn (real touches); and the layout's own keys in settings.db,
// apart from the progress, with a damaged value read as its default and one log line.

#include "tests/game/player/player_fixture.h"

#include "game/frontend/pause.h"
#include "game/frontend/settings_page.h"
#include "game/frontend/touch_layout_editor.h"
#include "game/player/desktop_controls.h"
#include "game/player/touch_layout.h"

#include "engine/prefs/prefs.h"
#include "tests/support/settings_fixture.h"

namespace {

using engine::Rect;
using engine::Vec2;
using player_test::PlayerTest;
using Item = TouchLayout::Item;

void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 0.01) << what;
    EXPECT_NEAR(got.y, want.y, 0.01) << what;
    EXPECT_NEAR(got.width, want.width, 0.01) << what;
    EXPECT_NEAR(got.height, want.height, 0.01) << what;
}

// A player world with its own in-memory settings store, the layout read from it.
class TouchLayoutTest : public PlayerTest {
protected:
    testing_support::ScopedSettings settings;

    TouchLayout& Layout() { return TouchLayout::Get(); }
    void Key(engine::Key k) {
        engine::InputEvent e;
        e.type = engine::InputEvent::Type::KeyDown;
        e.key = k;
        input->Push(e);
        Step();
        e.type = engine::InputEvent::Type::KeyUp;
        input->Push(e);
        Step();
    }
    Rect Fire() { return player->attackButton(); }
};

TEST_F(TouchLayoutTest, UntouchedEveryRectangleIsTheHudsOwnAtAnySize) {
    // The HUD's own formulas, written out: aim a tenth of the width square, inset an eightieth.
    struct Size {
        int W, H;
        Rect aim, crouch, fire, memento, stick, ammo;
    } sizes[] = {
        {1920, 1080, {1704, 864, 192, 192}, {1473.6f, 864, 192, 192}, {1704, 633.6f, 192, 192},
         {1704, 403.2f, 192, 192}, {0, 0, 960, 1080}, {1536, 0, 384, 79.09f}},
        {1366, 768, {1213, 615, 136, 136}, {1049.8f, 615, 136, 136}, {1213, 451.8f, 136, 136},
         {1213, 288.6f, 136, 136}, {0, 0, 683, 768}, {1093, 0, 273, 56.23f}},
    };
    for (const Size& s : sizes) {
        const std::string at = std::to_string(s.W) + "x" + std::to_string(s.H);
        const TouchLayout::Rects laid = Layout().Lay(s.W, s.H), own = TouchLayout::Defaults(s.W, s.H);
        // Bit for bit: no arithmetic at all touches an unmoved rectangle.
        EXPECT_EQ(laid.aim, own.aim) << at;
        EXPECT_EQ(laid.crouch, own.crouch) << at;
        EXPECT_EQ(laid.fire, own.fire) << at;
        EXPECT_EQ(laid.memento, own.memento) << at;
        EXPECT_EQ(laid.stick, own.stick) << at;
        EXPECT_EQ(laid.ammo, own.ammo) << at;
        EXPECT_EQ(laid.arrow, own.arrow) << at;
        MakePlayer(s.W, s.H);
        ExpectRect(player->aimButton(), s.aim, "aim " + at);
        ExpectRect(player->crouchButton(), s.crouch, "crouch " + at);
        ExpectRect(player->attackButton(), s.fire, "fire " + at);
        ExpectRect(player->mementoButton(), s.memento, "memento " + at);
        ExpectRect(player->stickArea(), s.stick, "stick " + at);
        ExpectRect(PlayerController::AmmoButton(s.W, s.H), s.ammo, "ammo " + at);
        EXPECT_EQ(player->StickPoint(), Vec2(static_cast<float>(s.W) * 0.2f, static_cast<float>(s.H) * 0.3f)) << at;
        world.Destroy(&player->gameObject());
        Step();
    }
}

TEST_F(TouchLayoutTest, MovesAndScalesStayOnTheScreenAndWithinTheScaleRange) {
    struct Case {
        const char* what;
        Item item;
        TouchLayout::Place place;
        Rect want;  // at 1920x1080, where a figure is a pixel
    } cases[] = {
        {"fire moved left", TouchLayout::kFire, {-300, 0, 1}, {1404, 633.6f, 192, 192}},
        {"fire grown against the right edge", TouchLayout::kFire, {0, 0, 1.5f}, {1632, 585.6f, 288, 288}},
        {"aim pushed past the bottom right", TouchLayout::kAim, {5000, 5000, 1}, {1728, 888, 192, 192}},
        {"crouch pushed past the top left", TouchLayout::kCrouch, {-5000, -5000, 1}, {0, 0, 192, 192}},
        {"memento scaled 5: twice", TouchLayout::kMemento, {0, 0, 5}, {1536, 307.2f, 384, 384}},
        {"memento scaled 0.1: half", TouchLayout::kMemento, {0, 0, 0.1f}, {1752, 451.2f, 96, 96}},
        {"stick area scaled 2: three quarters wide, full high", TouchLayout::kStick, {0, 0, 2}, {0, 0, 1440, 1080}},
        {"stick area halved about its centre", TouchLayout::kStick, {0, 0, 0.5f}, {240, 270, 480, 540}},
    };
    for (const Case& c : cases) {
        TouchLayout l;
        l.places[c.item] = c.place;
        const TouchLayout::Rects r = l.Lay(1920, 1080);
        const Rect got[] = {r.stick, r.fire, r.aim, r.crouch, r.memento};
        ExpectRect(got[c.item], c.want, c.what);
        // The others stay where they were.
        const TouchLayout::Rects d = TouchLayout::Defaults(1920, 1080);
        const Rect own[] = {d.stick, d.fire, d.aim, d.crouch, d.memento};
        for (int i = 0; i < 5; ++i)
            if (i != c.item) {
                EXPECT_EQ(got[i], own[i]) << c.what << ", item " << i;
            }
    }
    // The weapon counter moves with its arrow and the picker below it.
    TouchLayout l;
    l.places[TouchLayout::kWeapons] = {-800, 400, 1};
    const TouchLayout::Rects r = l.Lay(1920, 1080);
    ExpectRect(r.ammo, {736, 400, 384, 79.09f}, "ammo");
    ExpectRect(r.arrow, {880, 479.09f, 96, 69.82f}, "arrow");
    ExpectRect(r.items[TouchLayout::kWeapons](TouchLayout::DefaultPickerRow(2, 1920)), {736, 558.19f, 384, 79.09f}, "row 2");
    // So far down that the opened picker would leave the screen: it stops where all four rows fit.
    l.places[TouchLayout::kWeapons] = {0, 2000, 1};
    EXPECT_NEAR(l.Lay(1920, 1080).ammo.y, 1080 - 316.38f, 0.01);
}

TEST_F(TouchLayoutTest, LeftHandedMirrorsEveryRectangleAndTheMeters) {
    TouchLayout right;
    right.places[TouchLayout::kFire] = {-300, -50, 1.2f};
    TouchLayout left = right;
    left.leftHanded = true;
    const TouchLayout::Rects r = right.Lay(1920, 1080), m = left.Lay(1920, 1080);
    const std::pair<Rect, Rect> pairs[] = {{r.stick, m.stick}, {r.fire, m.fire}, {r.aim, m.aim}, {r.crouch, m.crouch},
                                           {r.memento, m.memento}, {r.ammo, m.ammo}, {r.arrow, m.arrow}};
    for (const auto& [a, b] : pairs) ExpectRect(b, {1920 - a.x - a.width, a.y, a.width, a.height}, "mirrored");
    ExpectRect(m.stick, {960, 0, 960, 1080}, "the stick's area is the right half");

    Layout() = left;
    MakePlayer();
    auto icon = Drawn("HealthIcon");
    ASSERT_FALSE(icon.empty());
    ExpectRect(icon[0].rect, {1722, 0, 90, 90}, "the health icon at the top right");
    auto bars = Drawn("HealthBar");
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_NEAR(bars[0].rect.x + bars[0].rect.width, 1920 - 220.5f, 0.01) << "the bar fills from beside its icon";
    // Keys and pads hold the stick in the middle of its area now...
    EXPECT_EQ(player->StickPoint(), Vec2(1440, 540));
    // ... or beside a button the player put there.
    Layout().places[TouchLayout::kFire] = {-1320, -189.6f, 1};
    Step();
    ExpectRect(Fire(), {1344, 444, 192, 192}, "fire in the middle of the stick's half");
    const Vec2 thumb = player->StickPoint();
    EXPECT_TRUE(Rect(960, 0, 960, 1080).Contains(thumb)) << thumb.x << ", " << thumb.y;
    EXPECT_FALSE(Rect(1344, 1080 - 444 - 192, 192, 192).Contains(thumb)) << thumb.x << ", " << thumb.y;
}

TEST_F(TouchLayoutTest, AMovedButtonIsPressedWhereItIsDrawnAndNotWhereItWas) {
    // Fire into the stick's half, a quarter bigger: (280, 609.6, 240, 240), as a run of the
    // game finds it in settings.db at start.
    settings->SetFloat("TouchFireX", -1400);
    settings->SetFloat("TouchFireScale", 1.25f);
    TouchLayout::Reload();
    MakePlayer();
    const Rect was = TouchLayout::Defaults(1920, 1080).fire;
    ExpectRect(Fire(), {280, 609.6f, 240, 240}, "fire");
    auto drawn = Drawn("Fire");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].rect, Fire()) << "drawn where it presses";

    Down(1, TouchPoint(was));
    Step(2);
    EXPECT_FALSE(player->isShooting()) << "the old place is only the look now";
    Up(1, TouchPoint(was));
    Step(2);

    Down(2, TouchPoint(Fire()));
    Step(2);
    EXPECT_TRUE(player->isShooting());
    EXPECT_EQ(player->stickFinger(), 20) << "a button in the stick's area is a button, not the stick";
    Up(2, TouchPoint(Fire()));
    Step(2);
    EXPECT_FALSE(player->isShooting()) << "lifted on the fire button, in the stick's half, it stops";

    // Beside the button the half is still the stick.
    Down(3, {100, 300});
    Step(2);
    EXPECT_EQ(player->stickFinger(), 3);
}

TEST_F(TouchLayoutTest, AMovedWeaponCounterOpensItsPickerWhereItIsDrawn) {
    // Down to the middle of the screen and a quarter bigger, about the middle of its room (the
    // counter and the four rows of its picker).
    Layout().places[TouchLayout::kWeapons] = {-1000, 400, 1.25f};
    MakePlayer();
    const Rect ammo = PlayerController::AmmoButton(1920, 1080);
    ExpectRect(ammo, {488, 360.45f, 480, 98.86f}, "ammo");
    Tap(1, TouchPoint(TouchLayout::Defaults(1920, 1080).ammo));
    EXPECT_FALSE(player->changingWeapons) << "nothing where it was";
    Tap(1, TouchPoint(ammo));
    ASSERT_TRUE(player->changingWeapons);
    Step();
    auto pistol = Drawn("M1911");
    ASSERT_EQ(pistol.size(), 1u);
    ExpectRect(pistol[0].rect, player->PickerButton(2, 1920, 1080), "the picker's row, drawn where it presses");
    EXPECT_NEAR(pistol[0].rect.y, ammo.y + 2 * ammo.height, 0.01) << "the rows below the counter, at its scale";
    EXPECT_EQ(player->skin->customStyle(16).fontSize, 33) << "the text grows with the counter";
    Tap(1, TouchPoint(player->PickerButton(2, 1920, 1080)));
    EXPECT_EQ(player->currentGun->gameObject().name(), "M1911");
}

TEST_F(TouchLayoutTest, LeftHandedTheStickIsOnTheRightAndTheLookOnTheLeft) {
    Layout().leftHanded = true;
    MakePlayer();
    Down(1, {1400, 300});
    Step(2);
    EXPECT_EQ(player->stickFinger(), 1);
    EXPECT_EQ(player->stickBase(), Vec2(1400, 780));
    Down(2, {400, 500});
    Step(2);
    EXPECT_EQ(player->viewFinger(), 2);
    const float yaw = player->xAngle;
    Move(2, {496, 500});
    Step(2);
    EXPECT_NEAR(player->xAngle, yaw + 96 * 240 / 1920.0f, 1e-3) << "a drag to the right still turns right";

    // Fire sits at the bottom left; a touch that ends on the stick's side leaves it firing, one
    // that ends on the look's side stops it.
    ExpectRect(Fire(), {24, 633.6f, 192, 192}, "fire");
    Down(3, TouchPoint(Fire()));
    Step(2);
    ASSERT_TRUE(player->isShooting());
    Up(1, {1400, 300});
    Step(2);
    EXPECT_TRUE(player->isShooting());
    Up(2, {496, 500});
    Step(2);
    EXPECT_FALSE(player->isShooting());

    // The pause button moves to the top right, out of the mirrored weapon counter's way.
    Tap(4, {1920 - 54, 1080 - 54});
    Step();
    EXPECT_TRUE(player->GetComponent<Pause>()->paused);
}

TEST_F(TouchLayoutTest, LeftHandedTheKeysWalkWithTheStickOnTheRight) {
    Layout().leftHanded = true;
    MakePlayer();
    Hold("M1 Garand");
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::KeyDown;
    e.key = engine::Key::W;
    input->Push(e);
    Step(6);
    EXPECT_EQ(player->stickFinger(), DesktopControls::kStickFinger);
    EXPECT_EQ(player->stickBase(), Vec2(1440, 540));
    EXPECT_NEAR(player->stickSpeed().y, 5, 1e-3);
    e.type = engine::InputEvent::Type::KeyUp;
    input->Push(e);
    Step(4);
    EXPECT_EQ(player->stickSpeed(), Vec2(0, 0));
}

TEST_F(TouchLayoutTest, AChangeActsFromTheNextFrameAndFollowsAResize) {
    MakePlayer();
    Layout().places[TouchLayout::kAim] = {-600, -200, 1};
    Step();
    ExpectRect(player->aimButton(), {1104, 664, 192, 192}, "moved in play");
    world.screen = {1366, 768};
    Step();
    EXPECT_EQ(player->aimButton(), Layout().Lay(1366, 768).aim) << "the same move at the new size";
    ExpectRect(player->aimButton(), {1213 - 600 * 1366 / 1920.0f, 615 - 200 * 768 / 1080.0f, 136, 136}, "scaled figures");
}

TEST_F(TouchLayoutTest, MovedFromThePausePanelTheButtonIsThereBackInPlay) {
    MakePlayer();
    Key(engine::Key::P);
    ASSERT_TRUE(player->GetComponent<Pause>()->paused);
    SettingsPage::Show(world, SettingsPage::kTouch);
    Step();
    TouchLayoutEditor::Show(world);
    Step(2);
    // Aim dragged 500 to the left in the editor, over the live HUD: the HUD does not take it.
    const Vec2 from = TouchPoint(player->aimButton());
    Down(1, from);
    Step();
    Move(1, from - Vec2(250, 0));
    Step();
    Move(1, from - Vec2(500, 0));
    Step();
    Up(1, from - Vec2(500, 0));
    Step(2);
    EXPECT_FALSE(player->aiming) << "the editor's backdrop shields the HUD's touch rules";
    ExpectRect(player->aimButton(), {1204, 864, 192, 192}, "the paused player follows at once");
    Key(engine::Key::Escape);  // the editor
    Key(engine::Key::Escape);  // the page
    Key(engine::Key::P);
    ASSERT_FALSE(player->GetComponent<Pause>()->paused);
    Tap(2, TouchPoint({1204, 864, 192, 192}));
    Step(2);
    EXPECT_TRUE(player->aiming);
    EXPECT_FLOAT_EQ(settings->GetFloat("TouchAimX", 0), -500);
}

TEST_F(TouchLayoutTest, TheLayoutIsKeptInSettingsDbAndTheEndOfGameWipeLeavesIt) {
    TouchLayout& l = Layout();
    l.places[TouchLayout::kStick] = {50, -20, 0.8f};
    l.places[TouchLayout::kWeapons] = {-700, 300, 1.4f};
    l.leftHanded = true;
    ASSERT_TRUE(l.Save());
    EXPECT_FLOAT_EQ(settings->GetFloat("TouchWeaponsX", 0), -700);
    EXPECT_FLOAT_EQ(settings->GetFloat("TouchStickScale", 0), 0.8f);
    EXPECT_EQ(settings->GetInt("TouchLeftHanded", -1), 1);
    EXPECT_FALSE(store->HasKey("TouchWeaponsX")) << "not in the progress";
    engine::Prefs::DeleteAll();  // the closing sequence's wipe of the progress
    const TouchLayout saved = l;
    TouchLayout::Reload();
    EXPECT_EQ(TouchLayout::Get(), saved);
}

TEST_F(TouchLayoutTest, ADamagedValueIsReadAsItsDefaultWithOneLogLine) {
    struct Case {
        const char* key;
        void (*write)(engine::PrefsStore&, const char*);
    } cases[] = {
        {"TouchFireX", [](engine::PrefsStore& s, const char* k) { s.SetString(k, "left"); }},
        {"TouchAimScale", [](engine::PrefsStore& s, const char* k) { s.SetFloat(k, 9); }},
        {"TouchStickY", [](engine::PrefsStore& s, const char* k) { s.SetFloat(k, -4000); }},
        {"TouchLeftHanded", [](engine::PrefsStore& s, const char* k) { s.SetInt(k, 2); }},
        {"TouchLeftHanded", [](engine::PrefsStore& s, const char* k) { s.SetString(k, "yes"); }},
    };
    for (const Case& c : cases) {
        settings->DeleteAll();
        settings->SetFloat("TouchCrouchX", -120);  // a sound value beside it is kept
        c.write(*settings, c.key);
        testing_support::LogCapture log;
        TouchLayout::Reload();
        ASSERT_EQ(log.problems.size(), 1u) << c.key;
        EXPECT_NE(log.problems[0].find(c.key), std::string::npos) << log.problems[0];
        TouchLayout want;
        want.places[TouchLayout::kCrouch].x = -120;
        EXPECT_EQ(TouchLayout::Get(), want) << c.key;
    }
}

}  // namespace
