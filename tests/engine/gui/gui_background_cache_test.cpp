// Backgrounds the GUI keeps from frame to frame: whatever a box's look, rectangle, tint or the
// screen's height becomes, the next frame's triangles are those the look makes afresh.

#include "engine/gui/internal/background_cache.h"
#include "tests/engine/gui/gui_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

using namespace engine;

// What the test's panel draws. The panel reads these fields afresh on each OnGUI, so a change made
// between two frames shows in the next one.
struct Box {
    GUIStyle style;
    Rect rect{100, 50, 240, 90};
    Color tint{1, 1, 1, 1};
};

// Equality to the last bit, with no tolerance: a kept background must be the very triangles a new
// one would have, and a difference of one float step counts.
bool SameGeometry(const DrawList& a, const DrawList& b) {
    if (a.vertices.size() != b.vertices.size() || a.indices != b.indices || a.commands.size() != b.commands.size())
        return false;
    // The check for emptiness keeps memcmp from being given the data pointer of an empty vector,
    // which may be null.
    if (!a.vertices.empty() && std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(GuiVertex)) != 0)
        return false;
    for (size_t i = 0; i < a.commands.size(); ++i) {
        const GuiDrawCommand &x = a.commands[i], &y = b.commands[i];
        // Equal vertices are not enough: the commands say which source and texture each run of
        // indices is drawn with.
        if (x.source != y.source || x.texture != y.texture || x.firstIndex != y.firstIndex || x.indexCount != y.indexCount)
            return false;
    }
    return true;
}

class GuiBackgroundCacheTest : public gui_testing::GuiTest {
protected:
    Box box;
    // The starting look has rounded corners, a border and a coloured icon, so that each later
    // change to one of them has something visible to alter.
    GuiBackgroundCacheTest() {
        gui.SetBuildGeometry(true);
        GUIBackground& b = box.style.normal.background;
        b.color = {0.2f, 0.3f, 0.4f, 0.9f};
        b.cornerRadius = 12;
        b.borderWidth = 3;
        b.borderColor = {1, 1, 1, 1};
        b.icon = GUIIcon::Heart;
        b.iconColor = {1, 0, 0, 1};
        // The lambda holds this, not a copy of the box, which is how the changes made by the test
        // reach the next frame.
        Panel([this] {
            GUI::color = box.tint;
            GUI::Box(box.rect, "", box.style);
        });
    }
    // What the box's look makes with nothing kept, on the current screen.
    DrawList Fresh() const {
        DrawList d;
        // Goes straight to the DrawList and so past the cache. The last argument is the skin unit:
        // 1 at a height of 720, 1.5 at 1080.
        d.Background(box.rect, box.style.normal.background, box.tint, static_cast<float>(world.screen.height) / 720.0f);
        return d;
    }
};

TEST_F(GuiBackgroundCacheTest, TheNextFrameDrawsWhatTheChangedBoxMakesAfresh) {
    struct Case {
        const char* what;
        // Gets the world as well, because the screen's height belongs to it and not to the box.
        std::function<void(Box&, World&)> change;
    };
    // The first case changes nothing and so checks plain reuse. The one-step case moves x from 100
    // to about 100.000008, which a key that rounded or compared loosely would miss.
    const Case cases[] = {
        {"nothing", [](Box&, World&) {}},
        {"the rectangle, by one step of its float", [](Box& b, World&) { b.rect.x = std::nextafter(b.rect.x, 1000.0f); }},
        {"the rectangle's size", [](Box& b, World&) { b.rect.width = 120; }},
        {"the tint's alpha", [](Box& b, World&) { b.tint.a = 0.5f; }},
        {"the screen's height (the skin unit)", [](Box&, World& w) { w.screen.height = 1080; }},
        {"the fill colour, in place in the style", [](Box& b, World&) { b.style.normal.background.color.g = 0.8f; }},
        {"a gradient", [](Box& b, World&) {
             b.style.normal.background.gradient = GradientKind::Vertical;
             b.style.normal.background.gradientColor = {0, 0, 0, 1};
         }},
        {"the corner radius", [](Box& b, World&) { b.style.normal.background.cornerRadius = 4; }},
        {"the border's width", [](Box& b, World&) { b.style.normal.background.borderWidth = 1; }},
        {"the border's colour", [](Box& b, World&) { b.style.normal.background.borderColor.r = 0; }},
        {"the icon", [](Box& b, World&) { b.style.normal.background.icon = GUIIcon::Gear; }},
        {"the icon's accent", [](Box& b, World&) { b.style.normal.background.iconAccent = {0, 0, 1, 1}; }},
        {"the icon's scale", [](Box& b, World&) { b.style.normal.background.iconScale = 0.5f; }},
        {"the icon's offset", [](Box& b, World&) { b.style.normal.background.iconOffset = {0.1f, -0.2f}; }},
        {"the icon's colour", [](Box& b, World&) { b.style.normal.background.iconColor = {0, 1, 0, 1}; }},
    };
    const Box start = box;
    for (const Case& c : cases) {
        // Each case begins from the same box and screen, so changes do not pile up from one case
        // to the next.
        box = start;
        world.screen.height = 720;
        // This frame draws the unchanged box and gives the cache something to keep; only then can
        // the frame after the change wrongly reuse it.
        world.Frame(1.0f / 60);
        ASSERT_EQ(gui.passes().size(), 1u);
        ASSERT_TRUE(SameGeometry(gui.passes()[0].geometry, Fresh())) << c.what << ": before the change";
        c.change(box, world);
        // The frame under test: what was kept a moment ago must be used only if it still fits.
        world.Frame(1.0f / 60);
        ASSERT_EQ(gui.passes().size(), 1u);
        EXPECT_TRUE(SameGeometry(gui.passes()[0].geometry, Fresh())) << c.what;
    }
}

TEST(GuiBackgroundCache, KeepsWhatIsDrawnAndForgetsWhatIsNot) {
    BackgroundCache cache;
    GUIBackground look;
    look.color = {1, 1, 1, 1};
    DrawList out;
    for (int frame = 0; frame < 10; ++frame) {
        out.Clear();
        cache.Draw(out, {0, 0, 50, 20}, look, {1, 1, 1, 1}, 1);                                    // still
        // The width runs from 10 to 19, a different rectangle each frame, so each one needs an
        // entry of its own.
        cache.Draw(out, {0, 30, 10.0f + static_cast<float>(frame), 20}, look, {1, 1, 1, 1}, 1);  // growing
        cache.EndFrame();
    }
    // One entry for the still box and ten for the growing one. The widths not drawn again are
    // still held, so a few idle frames do not drop an entry.
    EXPECT_EQ(cache.size(), 11u);
    // Nothing is kept for what draws nothing.
    cache.Draw(out, {0, 0, 0, 20}, look, {1, 1, 1, 1}, 1);
    // The draw above has no width and this one has a look with nothing in it. Both go without an
    // EndFrame, and the count is the same right after them.
    cache.Draw(out, {0, 0, 50, 20}, GUIBackground{}, {1, 1, 1, 1}, 1);
    EXPECT_EQ(cache.size(), 11u);
    // A minute later only the still box, drawn every frame, is left.
    for (int frame = 0; frame < 120; ++frame) {
        // Drawing the still box each frame keeps its entry alive, while the ten widths go unused
        // for 120 frames and are dropped.
        cache.Draw(out, {0, 0, 50, 20}, look, {1, 1, 1, 1}, 1);
        cache.EndFrame();
    }
    EXPECT_EQ(cache.size(), 1u);
    // A frame of a thousand different rounded, bordered boxes is more than is worth keeping.
    look.cornerRadius = 10;
    look.borderWidth = 2;
    // The boxes differ only in x, and that is enough to give each its own entry.
    for (int i = 0; i < 1000; ++i) cache.Draw(out, {static_cast<float>(i), 0, 80, 40}, look, {1, 1, 1, 1}, 1);
    cache.EndFrame();
    // Going over the limit empties the cache completely instead of trimming it to size.
    EXPECT_EQ(cache.size(), 0u);
    cache.Draw(out, {0, 0, 50, 20}, look, {1, 1, 1, 1}, 1);
    // The entry exists as soon as Draw returns, before any EndFrame.
    EXPECT_EQ(cache.size(), 1u) << "and keeps again from the next frame";
}

}  // namespace
