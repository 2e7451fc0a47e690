// Depth order of drawing and of presses; clicks, holds and the slider.

#include "tests/engine/gui/gui_fixture.h"

#include <vector>

namespace {

using engine::GUI;
using engine::Rect;
using T = engine::InputEvent::Type;

// Steps small panels of GUI controls through frames, feeds them touch and mouse events, and checks
// which control reports a click, a value or a shield. A panel's body sets GUI::depth and
// GUI::color and then calls its controls; the depth, the order of creation and the order of calls
// decide both what is drawn on top and who gets a press. Input sent between steps is seen by the
// frames that follow, so counts are read only after stepping again. Tests that loop over cases
// share one world, so each case destroys its panels before the next begins.
class GuiPressTest : public gui_testing::GuiTest {};

TEST_F(GuiPressTest, PassesDrawByDepthTheLowestOnTop) {
    // The element type is deduced from the first entry alone, so only that one spells out
    // std::pair. Each body copies its depth with [d = depth], because it runs in Step, when the
    // loop's own variables are gone.
    for (auto [name, depth] : {std::pair{"Menu", 1000}, {"Overlay", 0}, {"Pause", 10}, {"Hud", 1}, {"AlsoHud", 1}})
        Panel([d = depth] {
            GUI::depth = d;
            GUI::Box({0, 0, 10, 10}, "");
        }, name);
    Step();
    std::vector<std::string> order;
    // Keeps what follows the last space of the pass name, here the panel's name. With no space,
    // npos + 1 wraps to 0 and the whole name is kept.
    for (auto& p : gui.passes()) order.push_back(p.name.substr(p.name.rfind(' ') + 1));
    // Equal depths keep creation order: the later one is drawn later, over the earlier.
    EXPECT_EQ(order, (std::vector<std::string>{"Menu", "Pause", "Hud", "AlsoHud", "Overlay"}));
}

TEST_F(GuiPressTest, APressGoesToTheTopMostControlUnderIt) {
    struct Case {
        const char* what;
        int depthA, depthB;  // A is created first
        bool aClicks, bClicks;
    };
    const Case cases[] = {
        {"lower depth wins", 5, 1, false, true},
        {"lower depth wins even when made first", 1, 5, true, false},
        {"equal depth: the later pass is on top", 3, 3, false, true},
    };
    for (auto& c : cases) {
        int aClicks = 0, bClicks = 0;
        auto* a = Panel([&, d = c.depthA] {
            // The depth is set before the button is called, and again on each frame, because a
            // pass starts at depth 0.
            GUI::depth = d;
            if (GUI::Button({100, 100, 200, 100}, "")) ++aClicks;
        }, "A");
        auto* b = Panel([&, d = c.depthB] {
            GUI::depth = d;
            if (GUI::Button({150, 120, 200, 100}, "")) ++bClicks;
        }, "B");
        Step();
        // A covers x 100 to 300 and y 100 to 200, B covers x 150 to 350 and y 120 to 220, so only
        // the order can decide who gets the tap.
        Tap(0, 160, 130);  // inside both
        Step(3);
        EXPECT_EQ(aClicks, c.aClicks ? 1 : 0) << c.what;
        EXPECT_EQ(bClicks, c.bClicks ? 1 : 0) << c.what;
        // The bodies hold references to aClicks and bClicks, which end with this iteration, so
        // both panels must go before another case steps a frame.
        world.Destroy(&a->gameObject());
        world.Destroy(&b->gameObject());
        Step();
    }
}

TEST_F(GuiPressTest, WithinAPassTheLaterControlIsOnTop) {
    int first = 0, second = 0;
    Panel([&] {
        if (GUI::Button({0, 0, 100, 100}, "")) ++first;
        if (GUI::Button({50, 50, 100, 100}, "")) ++second;
    });
    Step();
    // The buttons overlap from 50 to 100 both ways. They share one pass and one depth, which
    // leaves the order of the calls to decide.
    Tap(0, 75, 75);
    Step(3);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(GuiPressTest, AButtonClicksOnceWhenPressAndReleaseFallInsideIt) {
    struct Case {
        const char* what;
        Rect press, release;  // only x, y used
        int clicks;
    };
    // The button spans 10 to 110 both ways, so x = 150 is outside it. A slide from (20, 20) to
    // (90, 90) stays inside and still counts as one click.
    const Case cases[] = {
        {"tap inside", {50, 50, 0, 0}, {50, 50, 0, 0}, 1},
        {"slide within", {20, 20, 0, 0}, {90, 90, 0, 0}, 1},
        {"released outside", {50, 50, 0, 0}, {150, 50, 0, 0}, 0},
        {"pressed outside", {150, 50, 0, 0}, {50, 50, 0, 0}, 0},
    };
    for (auto& c : cases) {
        int clicks = 0;
        auto* p = Panel([&] {
            if (GUI::Button({10, 10, 100, 100}, "")) ++clicks;
        });
        Step();
        Touch(T::Down, 0, c.press.x, c.press.y);
        // The press is held over drawn frames before the finger moves, so the button has to
        // remember it rather than see down and up together.
        Step(2);
        Touch(T::Move, 0, c.release.x, c.release.y);
        Step();
        Touch(T::Up, 0, c.release.x, c.release.y);
        // Several frames pass before the count is read, so a click reported twice would show as 2.
        Step(3);
        EXPECT_EQ(clicks, c.clicks) << c.what;
        world.Destroy(&p->gameObject());
        Step();
    }
}

TEST_F(GuiPressTest, EachFingerPressesOnItsOwn) {
    int clicks = 0;
    Panel([&] {
        if (GUI::Button({500, 300, 100, 100}, "")) ++clicks;
    });
    Touch(T::Down, 0, 100, 600);  // a thumb on the stick, away from the button
    Step(2);
    // The second finger goes down and up while the first is still held elsewhere. Lifting the
    // first one afterwards must not add a click.
    Tap(1, 550, 350);
    Step(3);
    Touch(T::Up, 0, 100, 600);
    Step(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(GuiPressTest, TheMouseClicksWhenItIsNotATouch) {
    // With this off, mouse events do not count as touches. The touchCount of 0 below confirms that
    // the click came from the mouse itself.
    engine::Input::SetMouseAsTouch(false);
    int clicks = 0;
    Panel([&] {
        if (GUI::Button({0, 0, 100, 100}, "")) ++clicks;
    });
    Step();
    Touch(T::MouseDown, 0, 50, 50);
    // Down and up are both sent before the next frame, so a click shorter than a frame must still
    // count.
    Touch(T::MouseUp, 0, 50, 50);
    Step(3);
    EXPECT_EQ(engine::Input::touchCount(), 0);
    EXPECT_EQ(clicks, 1);
}

TEST_F(GuiPressTest, ABoxDoesNotTakeThePressFromAButtonUnderIt) {
    int clicks = 0;
    Panel([&] {
        GUI::depth = 10;
        if (GUI::Button({0, 0, 100, 100}, "")) ++clicks;
    });
    Panel([&] {
        GUI::depth = 0;
        // The box is on top, at depth 0 over 10, and covers the button entirely, but its style
        // does not ask for presses. The veil test below sets takesPresses for the opposite result.
        GUI::Box({0, 0, 1280, 720}, "");
    }, "Cover");
    Step();
    Tap(0, 50, 50);
    Step(3);
    EXPECT_EQ(clicks, 1);
}

// A veil or a loading screen: a box whose style takes presses, drawn with some opacity.
TEST_F(GuiPressTest, ABoxThatTakesPressesShieldsTheControlsUnderIt) {
    engine::GUIStyle veil;
    veil.name = "Veil";
    veil.normal.background.color = {0, 0, 0, 1};
    veil.takesPresses = true;
    struct Case {
        const char* what;
        float alpha;       // the tint the veil is drawn with
        int veilDepth;     // the button's pass is at depth 10
        bool sameTurn;     // veil drawn in the button's own pass, after it
        bool buttonOnTop;  // a second button drawn over the veil, in the veil's pass
        int under, over;   // clicks expected
    };
    // Depth 0 is above the button's 10 and depth 20 is below it. An alpha of 0.05 still shields,
    // while an alpha of exactly 0 does not.
    const Case cases[] = {
        {"an opaque veil above shields the button", 1, 0, false, false, 0, 0},
        {"a faint veil shields too", 0.05f, 0, false, false, 0, 0},
        {"a veil drawn at opacity 0 lets the press through", 0, 0, false, false, 1, 0},
        {"a veil below the button does not", 1, 20, false, false, 1, 0},
        {"later in the same pass it shields", 1, 10, true, false, 0, 0},
        {"a button drawn over the veil still clicks", 1, 0, false, true, 0, 1},
    };
    for (auto& c : cases) {
        int under = 0, over = 0;
        auto* a = Panel([&] {
            GUI::depth = 10;
            if (GUI::Button({0, 0, 100, 100}, "")) ++under;
            // Called after the button in the same pass, the veil lies over it, as a later control
            // does.
            if (c.sameTurn) {
                GUI::color.a = c.alpha;
                GUI::Box({0, 0, 1280, 720}, "", veil);
            }
        }, "Under");
        auto* b = Panel([&] {
            GUI::depth = c.veilDepth;
            // The veil is already drawn in the other pass. A second one here, at the same depth
            // but created later, would shield the button by itself and hide what the case tests.
            if (c.sameTurn) return;
            GUI::color.a = c.alpha;
            GUI::Box({0, 0, 1280, 720}, "", veil);
            // The tint stays in force for later calls in the pass, so the second button would
            // otherwise be drawn at the veil's alpha.
            GUI::color.a = 1;
            if (c.buttonOnTop && GUI::Button({20, 20, 60, 60}, "")) ++over;
        }, "Veil");
        Step();
        Tap(0, 50, 50);
        Step(3);
        EXPECT_EQ(under, c.under) << c.what;
        EXPECT_EQ(over, c.over) << c.what;
        world.Destroy(&a->gameObject());
        world.Destroy(&b->gameObject());
        Step();
    }
}

TEST_F(GuiPressTest, CodeReadingRawTouchesCanAskWhetherAVeilCoversThem) {
    engine::GUIStyle veil;
    veil.name = "Veil";
    veil.takesPresses = true;
    struct Case {
        const char* what;
        int veilDepth;
        float alpha;
        engine::Vec2 touch;  // bottom-left origin
        // Touches count y from the bottom and boxes from the top: in a 720 high screen, y = 670 is
        // 50 from the top, inside the 100 by 100 veil, while (500, 300) is 420 down and outside.
        bool shielded;
    } cases[] = {
        {"under a veil drawn above", 0, 1, {50, 670}, true},
        {"beside it", 0, 1, {500, 300}, false},
        {"under a veil drawn below", 5, 1, {50, 670}, false},
        {"under a veil at opacity 0", 0, 0, {50, 670}, false},
    };
    for (auto& c : cases) {
        // Each frame overwrites this, so the value checked comes from the second step, when the
        // veil has already been drawn once.
        bool shielded = false;
        auto* hud = Panel([&] {
            GUI::depth = 1;
            // The question is asked from depth 1, so a veil at 0 counts as above and one at 5 does
            // not.
            shielded = GUI::Shielded(c.touch);
        }, "Hud");
        auto* v = Panel([&] {
            GUI::depth = c.veilDepth;
            GUI::color.a = c.alpha;
            GUI::Box({0, 0, 100, 100}, "", veil);
        }, "Veil");
        Step(2);  // the answer is the last frame's
        EXPECT_EQ(shielded, c.shielded) << c.what;
        world.Destroy(&hud->gameObject());
        world.Destroy(&v->gameObject());
        Step();
    }
}

TEST_F(GuiPressTest, AStyleCaptionIsDrawnWhenTheCallGivesNoText) {
    engine::GUIStyle word;
    word.name = "Loading1";
    word.caption = "Loading.";
    Panel([&] {
        GUI::Box({0, 0, 100, 20}, "", word);
        GUI::Box({0, 30, 100, 20}, "Saved", word);
    });
    Step();
    ASSERT_EQ(gui.passes().size(), 1u);
    const auto& items = gui.passes()[0].items;
    ASSERT_EQ(items.size(), 2u);
    // The caption only fills in for an empty text; "Saved" takes its place in the second box.
    EXPECT_EQ(items[0].text, "Loading.");
    EXPECT_EQ(items[1].text, "Saved");
}

TEST_F(GuiPressTest, TheSliderFollowsTheFingerAndReachesItsEndsExactly) {
    float value = 240;
    // The slider takes the current value and returns the new one, so the caller must store the
    // result for a drag to last.
    Panel([&] { value = GUI::HorizontalSlider({100, 100, 400, 20}, value, 40, 480); });
    Step();
    // The track runs from 100 to 500, so 300 is its middle and the value must land strictly
    // between the ends.
    Touch(T::Down, 0, 300, 110);
    Step(2);
    EXPECT_GT(value, 40);
    EXPECT_LT(value, 480);
    Touch(T::Move, 0, 2000, 110);  // far past the right end
    Step();
    // Compared with == on purpose: a finger past the end must give the limit itself, not a float
    // close to it. The drag also goes on although the finger has left the slider's rectangle.
    EXPECT_EQ(value, 480);
    Touch(T::Move, 0, -50, 110);
    Step();
    EXPECT_EQ(value, 40);
    Touch(T::Up, 0, -50, 110);
    Step();
    // x = 400 is on the track and would change the value if the slider still held this finger.
    Touch(T::Move, 0, 400, 110);  // no longer held
    Step();
    EXPECT_EQ(value, 40);
}

TEST_F(GuiPressTest, AHoldOutlivesASkippedFrameButACancelledTouchNeverClicks) {
    int clicks = 0;
    bool shown = true;
    Panel([&] {
        // When shown is false, && skips the call, so the button does not exist at all for that
        // frame.
        if (shown && GUI::Button({0, 0, 100, 100}, "")) ++clicks;
    });
    Step();
    Touch(T::Down, 0, 50, 50);
    Step();
    shown = false;
    Step();
    shown = true;
    // The release arrives once the button is called again, and the press from two frames earlier
    // still makes the click.
    Touch(T::Up, 0, 50, 50);
    Step(2);
    EXPECT_EQ(clicks, 1);  // the hold survives a frame the control skipped...
    Touch(T::Down, 0, 50, 50);
    Step();
    Touch(T::Cancel, 0, 50, 50);
    Step(2);
    EXPECT_EQ(clicks, 1);  // ...but a cancelled touch never clicks
}

TEST_F(GuiPressTest, WithoutGLThePassesRunButBuildNoTriangles) {
    Panel([] { GUI::Button({0, 0, 100, 100}, "Play"); });
    Step();
    ASSERT_EQ(gui.passes().size(), 1u);
    EXPECT_TRUE(gui.passes()[0].geometry.indices.empty());
    // Geometry is built while a frame is stepped, so the switch shows only after the next Step.
    gui.SetBuildGeometry(true);
    Step();
    EXPECT_FALSE(gui.passes()[0].geometry.indices.empty());
}

TEST_F(GuiPressTest, EachPassStartsWithWhiteTintDepthZeroAndTheDefaultSkin) {
    engine::GUISkin skin;
    std::vector<engine::Color> seen;
    std::vector<int> depths;
    std::vector<bool> defaultSkin;
    for (int i = 0; i < 2; ++i)
        Panel([&] {
            seen.push_back(GUI::color);
            depths.push_back(GUI::depth);
            defaultSkin.push_back(GUI::skin == nullptr);
            // The first panel leaves a red tint, depth 7 and another skin behind. The second
            // records the defaults all the same, so nothing leaks from pass to pass.
            GUI::color = {1, 0, 0, 0.5f};
            GUI::depth = 7;
            GUI::skin = &skin;
            GUI::Box({0, 0, 1, 1}, "");
        });
    Step();
    // Exactly two entries also means that each body ran once in the frame.
    EXPECT_EQ(seen, (std::vector<engine::Color>{{1, 1, 1, 1}, {1, 1, 1, 1}}));
    EXPECT_EQ(depths, (std::vector<int>{0, 0}));
    EXPECT_EQ(defaultSkin, (std::vector<bool>{true, true}));
    // An item keeps the tint in force when its control was called.
    EXPECT_EQ(gui.passes()[0].items[0].tint, engine::Color(1, 0, 0, 0.5f));
    EXPECT_EQ(GUI::color, engine::Color(1, 1, 1, 1));  // and outside OnGUI it reads white again
}

}  // namespace
