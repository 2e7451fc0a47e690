// Where GUI and GUILayout calls put their rectangles.

#include "tests/engine/gui/gui_fixture.h"

#include <vector>

namespace {

using engine::GUILayout;
using engine::Rect;

class GuiLayoutTest : public gui_testing::GuiTest {
protected:
    std::vector<Rect> Rects() const {
        std::vector<Rect> out;
        for (auto& p : gui.passes())
            for (auto& i : p.items) out.push_back(i.rect);
        return out;
    }
};

TEST_F(GuiLayoutTest, LayoutPlacesItemsOneAfterAnother) {
    engine::GUIStyle margined;
    margined.margin = {4, 4, 3, 3};
    engine::GUIStyle fixed;
    fixed.fixedWidth = 80;
    fixed.fixedHeight = 25;

    struct Case {
        const char* what;
        std::function<void()> body;
        std::vector<Rect> rects;
    };
    const std::vector<Case> cases = {
        {"a vertical area with spaces",
         [] {
             GUILayout::BeginArea({100, 50, 300, 400});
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
             GUILayout::Space(20);
             GUILayout::Button("", GUILayout::Width(50), GUILayout::Height(30));
             GUILayout::Button("", GUILayout::Width(60), GUILayout::Height(45));
             GUILayout::EndHorizontal();
             GUILayout::Box("", GUILayout::Height(10));
             GUILayout::EndArea();
         },
         {{20, 100, 50, 30}, {70, 100, 60, 45}, {0, 145, 500, 10}}},
        {"stretching buttons share a row",
         [] {
             GUILayout::BeginArea({10, 0, 300, 100});
             GUILayout::BeginHorizontal();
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
             GUILayout::Box("", margined, GUILayout::Height(20));
             GUILayout::EndArea();
         },
         {{4, 3, 192, 20}, {4, 29, 192, 20}}},
        {"a style's fixed size applies unless an option says otherwise",
         [&] {
             GUILayout::BeginArea({0, 0, 200, 200});
             GUILayout::Box("", fixed);
             GUILayout::Box("", fixed, GUILayout::Height(5));
             GUILayout::EndArea();
         },
         {{0, 0, 80, 25}, {0, 25, 80, 5}}},
        {"without an area, layout starts at the screen's corner",
         [] { GUILayout::Button("", GUILayout::Width(30), GUILayout::Height(30)); },
         {{0, 0, 30, 30}}},
        {"absolute calls keep their rectangles",
         [] {
             engine::GUI::Box({1.5f, 2.25f, 3, 4}, "");
             engine::GUI::Button({1704, 864, 192, 192}, "");
         },
         {{1.5f, 2.25f, 3, 4}, {1704, 864, 192, 192}}},
    };
    for (auto& c : cases) {
        auto* p = Panel(c.body);
        Step(2);  // rows learn the room their stretching items share from the frame before
        EXPECT_EQ(Rects(), c.rects) << c.what;
        world.Destroy(&p->gameObject());
    }
}

TEST_F(GuiLayoutTest, AnUnclosedGroupIsReportedAndClosed) {
    testing_support::LogCapture log;
    Panel([] {
        GUILayout::BeginArea({0, 0, 100, 100});
        GUILayout::BeginHorizontal();
        GUILayout::Box("", GUILayout::Width(10), GUILayout::Height(10));
    });
    auto* after = Panel([] { GUILayout::Box("", GUILayout::Width(10), GUILayout::Height(10)); }, "After");
    (void)after;
    Step(2);
    EXPECT_TRUE(log.Contains("left 2 layout groups or areas open"));
    // The next pass starts fresh at the corner.
    ASSERT_NE(PassNamed("After"), nullptr);
    EXPECT_EQ(PassNamed("After")->items[0].rect, Rect(0, 0, 10, 10));
    EXPECT_EQ(log.lines.size(), 1u);  // once, not every frame
}

TEST_F(GuiLayoutTest, EndWithoutBeginIsReportedNotFatal) {
    testing_support::LogCapture log;
    Panel([] {
        GUILayout::EndHorizontal();
        GUILayout::EndArea();
        GUILayout::Box("", GUILayout::Width(10), GUILayout::Height(10));
    });
    Step();
    EXPECT_TRUE(log.Contains("EndHorizontal without BeginHorizontal"));
    EXPECT_TRUE(log.Contains("EndArea without BeginArea"));
    EXPECT_EQ(Rects(), (std::vector<Rect>{{0, 0, 10, 10}}));
}

}  // namespace
