// Where GUI and GUILayout calls put their rectangles.

#include "tests/engine/gui/gui_fixture.h"

#include <vector>

namespace {

using engine::GUILayout;
using engine::Rect;

class GuiLayoutTest : public gui_testing::GuiTest {
protected:
    // The rectangles of all passes in one flat list, pass by pass and in the order the items were
    // recorded, so tests can compare it whole.
    std::vector<Rect> Rects() const {
        std::vector<Rect> out;
        for (auto& p : gui.passes())
            for (auto& i : p.items) out.push_back(i.rect);
        return out;
    }
};

TEST_F(GuiLayoutTest, LayoutPlacesItemsOneAfterAnother) {
    engine::GUIStyle margined;
    // The order is left, right, top, bottom, as the expected rectangles of the margin case show.
    margined.margin = {4, 4, 3, 3};
    engine::GUIStyle fixed;
    fixed.fixedWidth = 80;
    fixed.fixedHeight = 25;

    struct Case {
        const char* what;
        std::function<void()> body;
        std::vector<Rect> rects;
    };
    // Each case lists the rectangles in the order of its calls; spaces, areas and groups record
    // none of their own.
    const std::vector<Case> cases = {
        {"a vertical area with spaces",
         [] {
             GUILayout::BeginArea({100, 50, 300, 400});
             // The area starts at y = 50, so the button lies at 60 and ends at 100, and the space
             // of 5 puts the box at 105. The button has no width option and fills the area's 300.
             GUILayout::Space(10);
             GUILayout::Button("", GUILayout::Height(40));
             GUILayout::Space(5);
             GUILayout::Box("", GUILayout::Width(120), GUILayout::Height(30));
             GUILayout::EndArea();
         },
         {{100, 60, 300, 40}, {100, 105, 120, 30}}},
        {"a row of fixed widths, then the next item under the row",
         [] {
             GUILayout::BeginArea({0, 100, 500, 300});
             GUILayout::BeginHorizontal();
             // Inside a row a space runs sideways: the first button starts at 20 and ends at 70,
             // where the second one begins.
             GUILayout::Space(20);
             GUILayout::Button("", GUILayout::Width(50), GUILayout::Height(30));
             GUILayout::Button("", GUILayout::Width(60), GUILayout::Height(45));
             GUILayout::EndHorizontal();
             // The row is as high as its tallest button, 45, so this box starts at 100 + 45 = 145.
             GUILayout::Box("", GUILayout::Height(10));
             GUILayout::EndArea();
         },
         {{20, 100, 50, 30}, {70, 100, 60, 45}, {0, 145, 500, 10}}},
        {"stretching buttons share a row",
         [] {
             GUILayout::BeginArea({10, 0, 300, 100});
             GUILayout::BeginHorizontal();
             // No widths are given, so the five share the area's 300 evenly, 60 each.
             for (int i = 0; i < 5; ++i) GUILayout::Button("", GUILayout::Height(20));
             GUILayout::EndHorizontal();
             GUILayout::EndArea();
         },
         {{10, 0, 60, 20}, {70, 0, 60, 20}, {130, 0, 60, 20}, {190, 0, 60, 20}, {250, 0, 60, 20}}},
        {"a flexible space pushes the rest to the far side",
         [] {
             GUILayout::BeginArea({0, 0, 400, 100});
             GUILayout::BeginHorizontal();
             GUILayout::Button("", GUILayout::Width(50), GUILayout::Height(20));
             // Takes what the fixed widths leave over, 400 - 50 - 50 = 300, which puts the second
             // button at x = 350.
             GUILayout::FlexibleSpace();
             GUILayout::Button("", GUILayout::Width(50), GUILayout::Height(20));
             GUILayout::EndHorizontal();
             GUILayout::EndArea();
         },
         {{0, 0, 50, 20}, {350, 0, 50, 20}}},
        {"margins keep items apart",
         [&] {
             GUILayout::BeginArea({0, 0, 200, 200});
             GUILayout::Box("", margined, GUILayout::Height(20));
             // Margins add up and do not overlap: the first box ends at 23, then come its 3 below
             // and this one's 3 above, giving y = 29. The width is 200 less 4 on either side.
             GUILayout::Box("", margined, GUILayout::Height(20));
             GUILayout::EndArea();
         },
         {{4, 3, 192, 20}, {4, 29, 192, 20}}},
        {"a style's fixed size applies unless an option says otherwise",
         [&] {
             GUILayout::BeginArea({0, 0, 200, 200});
             GUILayout::Box("", fixed);
             // The option replaces the fixed height only; the width stays at the style's 80.
             GUILayout::Box("", fixed, GUILayout::Height(5));
             GUILayout::EndArea();
         },
         {{0, 0, 80, 25}, {0, 25, 80, 5}}},
        {"without an area, layout starts at the screen's corner",
         [] { GUILayout::Button("", GUILayout::Width(30), GUILayout::Height(30)); },
         {{0, 0, 30, 30}}},
        {"absolute calls keep their rectangles",
         [] {
             // Fractions must come through as given, without rounding to whole pixels.
             engine::GUI::Box({1.5f, 2.25f, 3, 4}, "");
             engine::GUI::Button({1704, 864, 192, 192}, "");
         },
         {{1.5f, 2.25f, 3, 4}, {1704, 864, 192, 192}}},
    };
    for (auto& c : cases) {
        auto* p = Panel(c.body);
        Step(2);  // rows learn the room their stretching items share from the frame before
        EXPECT_EQ(Rects(), c.rects) << c.what;
        // Without this the panel would go on drawing and add its rectangles to the next case's
        // list.
        world.Destroy(&p->gameObject());
    }
}

TEST_F(GuiLayoutTest, APauseMenuColumnAt1920By1080) {
    // Whole numbers on purpose: divisions such as W / 3 are integer divisions, while those by a
    // float constant keep their fraction.
    const int W = 1920, H = 1080;
    engine::GUISkin skin;
    // 1080 / 15 = 72, which is more than the 18 the slider below asks for, so the test shows which
    // of the two counts.
    skin.horizontalSlider.fixedHeight = H / 15;  // as the pause menu sizes its skin
    skin.horizontalSliderThumb.fixedWidth = skin.horizontalSliderThumb.fixedHeight = H / 15;
    float value = 240;
    // The lambda holds skin and value by reference, so both have to outlive every frame stepped
    // with this panel.
    Panel([&] {
        engine::GUI::skin = &skin;
        // The area works out as x 640, y 270, width 640 and height 864.
        GUILayout::BeginArea({W / 3, H / 4, W / 3, H / 1.25f});
        GUILayout::Button("", GUILayout::Height((W / 3) / 4.5585585f));
        GUILayout::Space(H / 20);
        GUILayout::Box("", GUILayout::Height((W / 3) / 4.5585585f));
        value = GUILayout::HorizontalSlider(value, 40, 480, GUILayout::Height(H / 60));
        GUILayout::Space(H / 15);
        GUILayout::BeginHorizontal();
        // Centres the Quit button in the 640 wide column: 320 less half the button's 426.67 leaves
        // about 106.67 in front of it.
        GUILayout::Space(W / 6 - (W / 4.5f) * 0.5f);
        GUILayout::Button("", GUILayout::Width(W / 4.5f), GUILayout::Height(W / 4.5f / 3.5370371f));
        GUILayout::EndHorizontal();
        GUILayout::EndArea();
    });
    // One frame is enough, since nothing in the row stretches and no shared room has to be learnt
    // first.
    Step();
    const float b = 640 / 4.5585585f;
    auto r = Rects();
    // Four controls make five rectangles, because the slider records its track and its thumb
    // separately.
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0], Rect(640, 270, 640, b));                 // Continue
    EXPECT_EQ(r[1], Rect(640, 270 + b + 54, 640, b));        // Sensitivity
    EXPECT_EQ(r[2], Rect(640, 270 + 2 * b + 54, 640, 18));   // the slider's track: the option wins
    EXPECT_EQ(r[3].height, 72);                              // its thumb, taller than the track
    // The thumb is centred on the track: the track's middle is 9 below its top and the thumb
    // reaches 36 above that, so it starts 27 higher than the track.
    EXPECT_FLOAT_EQ(r[3].y, r[2].y + 9 - 36);
    EXPECT_FLOAT_EQ(r[4].x, 640 + 320 - (1920 / 4.5f) * 0.5f);  // Quit, after the row's space
    // Below the slider the layout moves on by the track's 18, not by the thumb's height. The 72 at
    // the end is the space of H / 15.
    EXPECT_FLOAT_EQ(r[4].y, 270 + 2 * b + 54 + 18 + 72);
}

TEST_F(GuiLayoutTest, AnUnclosedGroupIsReportedAndClosed) {
    testing_support::LogCapture log;
    Panel([] {
        // The area and the row are both left open, which makes the 2 in the expected message.
        GUILayout::BeginArea({0, 0, 100, 100});
        GUILayout::BeginHorizontal();
        GUILayout::Box("", GUILayout::Width(10), GUILayout::Height(10));
    });
    auto* after = Panel([] { GUILayout::Box("", GUILayout::Width(10), GUILayout::Height(10)); }, "After");
    (void)after;
    // Two frames, so that a report repeated on every frame would be seen as a second line.
    Step(2);
    EXPECT_TRUE(log.Contains("left 2 layout groups or areas open"));
    // The next pass starts fresh at the corner.
    ASSERT_NE(PassNamed("After"), nullptr);
    // Had the open area or row leaked out of the first panel's pass, this box would not stand
    // alone at the corner.
    EXPECT_EQ(PassNamed("After")->items[0].rect, Rect(0, 0, 10, 10));
    EXPECT_EQ(log.lines.size(), 1u);  // once, not every frame
}

TEST_F(GuiLayoutTest, EndWithoutBeginIsReportedNotFatal) {
    testing_support::LogCapture log;
    Panel([] {
        GUILayout::EndHorizontal();
        GUILayout::EndArea();
        // Still placed at the screen's corner: a stray End call is reported and leaves the layout
        // as it was.
        GUILayout::Box("", GUILayout::Width(10), GUILayout::Height(10));
    });
    Step();
    // Each names the pass it happened in, which has drawn nothing yet when it happens.
    EXPECT_TRUE(log.Contains("EndHorizontal without BeginHorizontal in GuiTestPanel on Panel"));
    EXPECT_TRUE(log.Contains("EndArea without BeginArea in GuiTestPanel on Panel"));
    EXPECT_EQ(Rects(), (std::vector<Rect>{{0, 0, 10, 10}}));
}

}  // namespace
