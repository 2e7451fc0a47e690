// The touch layout's editor: a scripted drag moves the button under the finger and a pinch
// scales it, the toolbar serves a mouse, keys choose, move and scale, and the settings page's
// Touch section opens it and waits for it; the layout reaches the settings store on closing.

#include "game/frontend/settings_page.h"
#include "game/frontend/touch_layout_editor.h"
#include "game/frontend/user_settings.h"
#include "game/player/touch_layout.h"

#include "engine/data/internal/yaml_scene_source.h"
#include "engine/input/internal/input_system.h"
#include "engine/prefs/prefs.h"
#include "tests/engine/gui/gui_fixture.h"
#include "tests/support/settings_fixture.h"

namespace {

using engine::GuiDrawItem;
using engine::Rect;
using T = engine::InputEvent::Type;

class TouchLayoutEditorTest : public gui_testing::GuiTest {
protected:
    testing_support::ScopedSettings settings;
    TouchLayoutEditor* editor = nullptr;

    void SetUp() override {
        world.screen = {1920, 1080};
        world.assets.SetLoader(engine::MakeAssetLoader(LANDFALL_ASSETS_DIR, world.assets));
    }
    void Open() {
        editor = &TouchLayoutEditor::Show(world);
        Step(2);
    }
    void KeyEvent(T type, engine::Key k) {
        engine::InputEvent e;
        e.type = type;
        e.key = k;
        input.Push(e);
    }
    void Key(engine::Key k) {
        KeyEvent(T::KeyDown, k);
        Step();
        KeyEvent(T::KeyUp, k);
        Step();
    }
    void Click(const Rect& r) {
        Tap(0, r.center().x, r.center().y);
        Step(2);
    }
    const GuiDrawItem* Drawn(const std::string& style) const {
        for (auto& p : gui.passes())
            for (auto& i : p.items)
                if (i.style == style) return &i;
        return nullptr;
    }
    TouchLayout::Place Place(TouchLayout::Item item) { return TouchLayout::Get().places[item]; }
};

TEST_F(TouchLayoutEditorTest, ADragMovesTheButtonUnderTheFingerAndAPinchScalesIt) {
    Open();
    const Rect fire = TouchLayout::Defaults(1920, 1080).fire;
    const GuiDrawItem* drawn = Drawn("Fire");
    ASSERT_NE(drawn, nullptr) << "the HUD's own pictures";
    EXPECT_EQ(drawn->rect, fire);
    // Down on fire, dragged 300 left and 100 up in three moves.
    Touch(T::Down, 0, fire.center().x, fire.center().y);
    Step();
    for (int i = 1; i <= 3; ++i) {
        Touch(T::Move, 0, fire.center().x - 100.0f * i, fire.center().y - 100.0f * i / 3);
        Step();
    }
    Touch(T::Up, 0, fire.center().x - 300, fire.center().y - 100);
    Step(2);
    EXPECT_EQ(editor->selected, TouchLayout::kFire);
    EXPECT_NEAR(Place(TouchLayout::kFire).x, -300, 0.01);
    EXPECT_NEAR(Place(TouchLayout::kFire).y, -100, 0.01);
    ASSERT_NE(Drawn("Fire"), nullptr);
    EXPECT_NEAR(Drawn("Fire")->rect.x, fire.x - 300, 0.01) << "drawn where it went";

    // Two fingers on the moved fire button, 100 apart, spread to 150: half as big again.
    const engine::Vec2 at{fire.center().x - 300, fire.center().y - 100};
    Touch(T::Down, 0, at.x, at.y);
    Step();
    Touch(T::Down, 1, at.x - 100, at.y);
    Step();
    Touch(T::Move, 1, at.x - 150, at.y);
    Step();
    EXPECT_NEAR(Place(TouchLayout::kFire).scale, 1.5f, 1e-4);
    EXPECT_NEAR(Place(TouchLayout::kFire).x, -300, 0.01) << "a pinch does not move it";
    // Squeezed far together: no smaller than half.
    Touch(T::Move, 1, at.x - 2, at.y);
    Step();
    EXPECT_FLOAT_EQ(Place(TouchLayout::kFire).scale, TouchLayout::kMinScale);
    Touch(T::Up, 1, at.x - 2, at.y);
    Touch(T::Up, 0, at.x, at.y);
    Step(2);
    // Grown against the screen's edge, it is pushed back onto it.
    const Rect aim = TouchLayout::Defaults(1920, 1080).aim;
    Touch(T::Down, 0, aim.center().x, aim.center().y);
    Step();
    Touch(T::Down, 1, aim.center().x - 100, aim.center().y);
    Step();
    Touch(T::Move, 1, aim.center().x - 200, aim.center().y);
    Step();
    Touch(T::Up, 1, aim.center().x - 200, aim.center().y);
    Touch(T::Up, 0, aim.center().x, aim.center().y);
    Step(2);
    EXPECT_EQ(editor->selected, TouchLayout::kAim);
    const Rect grown = TouchLayout::Get().Lay(1920, 1080).aim;
    EXPECT_NEAR(grown.width, 384, 0.01);
    EXPECT_NEAR(grown.x + grown.width, 1920, 0.01);
    EXPECT_NEAR(grown.y + grown.height, 1080, 0.01);

    // Dragged far past the edge, it stops at the edge and comes straight back.
    const Rect memento = TouchLayout::Defaults(1920, 1080).memento;
    Touch(T::Down, 0, memento.center().x, memento.center().y);
    Step();
    Touch(T::Move, 0, memento.center().x, memento.center().y - 3000);
    Step();
    Touch(T::Move, 0, memento.center().x, memento.center().y - 2990);
    Step();
    Touch(T::Up, 0, memento.center().x, memento.center().y - 2990);
    Step(2);
    EXPECT_EQ(editor->selected, TouchLayout::kMemento);
    EXPECT_NEAR(TouchLayout::Get().Lay(1920, 1080).memento.y, 10, 0.01);

    // A pinch from around the chosen button, both fingers off it: smaller, and not moved.
    Touch(T::Down, 0, 1000, 120);
    Step();
    Touch(T::Down, 1, 1300, 120);
    Step();
    Touch(T::Move, 0, 1075, 120);
    Touch(T::Move, 1, 1225, 120);
    Step();
    Touch(T::Up, 0, 1075, 120);
    Touch(T::Up, 1, 1225, 120);
    Step(2);
    EXPECT_EQ(editor->selected, TouchLayout::kMemento);
    EXPECT_NEAR(Place(TouchLayout::kMemento).scale, 0.5f, 1e-4);
    EXPECT_NEAR(TouchLayout::Get().Lay(1920, 1080).memento.y + 48, 10 + 96, 0.01) << "about its centre";

    EXPECT_FALSE(settings->HasKey("TouchFireX")) << "written when the editor closes";
    Click(editor->DoneRect(1920, 1080));
    EXPECT_FALSE(editor->open);
    EXPECT_NEAR(settings->GetFloat("TouchFireX", 0), -300, 0.01);
    EXPECT_FLOAT_EQ(settings->GetFloat("TouchFireScale", 0), 0.5f);
    EXPECT_FLOAT_EQ(settings->GetFloat("TouchAimScale", 0), 2);
}

TEST_F(TouchLayoutEditorTest, TheToolbarScalesMirrorsAndResetsForAMouse) {
    Open();
    // Choose the stick's area by its empty middle, then slide its scale to the right end.
    Click({300, 700, 10, 10});
    ASSERT_EQ(editor->selected, TouchLayout::kStick);
    const Rect slider = editor->SliderRect(1920, 1080);
    Touch(T::Down, 0, slider.center().x, slider.center().y);
    Step(2);
    Touch(T::Move, 0, slider.x + slider.width + 100, slider.center().y);
    Step();
    Touch(T::Up, 0, slider.x + slider.width + 100, slider.center().y);
    Step(2);
    EXPECT_NEAR(TouchLayout::Get().Lay(1920, 1080).stick.width, 1440, 0.01) << "three quarters of the screen at most";
    Click(editor->SmallerRect(1920, 1080));
    EXPECT_NEAR(Place(TouchLayout::kStick).scale, 1.4f, 1e-4);
    Click(editor->MirrorRect(1920, 1080));
    EXPECT_TRUE(TouchLayout::Get().leftHanded);
    Step();
    ASSERT_NE(Drawn("Aim"), nullptr);
    EXPECT_EQ(Drawn("Aim")->rect.x, 24) << "the preview mirrors at once";
    Click(editor->ResetRect(1920, 1080));
    EXPECT_TRUE(TouchLayout::Get().Untouched());

    // Fire dragged up under the toolbar: the toolbar steps down out of its way.
    const Rect fire = TouchLayout::Defaults(1920, 1080).fire;
    EXPECT_FLOAT_EQ(editor->ToolbarRect(1920, 1080).y, 250);
    Touch(T::Down, 0, fire.center().x, fire.center().y);
    Step();
    Touch(T::Move, 0, fire.center().x - 600, fire.center().y - 400);
    Step();
    Touch(T::Up, 0, fire.center().x - 600, fire.center().y - 400);
    Step(2);
    EXPECT_FLOAT_EQ(editor->ToolbarRect(1920, 1080).y, 620);
}

TEST_F(TouchLayoutEditorTest, KeysChooseMoveAndScaleTheChosenItem) {
    Open();
    ASSERT_EQ(editor->selected, TouchLayout::kFire);
    Key(engine::Key::Tab);
    EXPECT_EQ(editor->selected, TouchLayout::kAim);
    KeyEvent(T::KeyDown, engine::Key::LeftArrow);
    Step(30);  // half a second at 600 figures a second
    KeyEvent(T::KeyUp, engine::Key::LeftArrow);
    Step();
    EXPECT_NEAR(Place(TouchLayout::kAim).x, -300, 15);
    EXPECT_EQ(Place(TouchLayout::kAim).y, 0);
    KeyEvent(T::KeyDown, engine::Key::E);
    Step(60);
    KeyEvent(T::KeyUp, engine::Key::E);
    Step();
    EXPECT_NEAR(Place(TouchLayout::kAim).scale, 1.75f, 0.03);
    Key(engine::Key::Escape);
    EXPECT_FALSE(editor->open);
    EXPECT_NEAR(settings->GetFloat("TouchAimScale", 0), Place(TouchLayout::kAim).scale, 1e-5);
}

TEST_F(TouchLayoutEditorTest, TheTouchSectionOpensTheEditorAndThePageWaitsForIt) {
    SettingsPage& page = SettingsPage::Show(world, SettingsPage::kTouch);
    Step();
    ASSERT_EQ(page.Rows().size(), 3u);
    Key(engine::Key::DownArrow);
    Key(engine::Key::Return);  // "Edit layout"
    ASSERT_TRUE(TouchLayoutEditor::IsOpen(world));
    EXPECT_EQ(page.rowSelected, 0);
    Key(engine::Key::DownArrow);  // moves the chosen button, not the page's row
    EXPECT_EQ(page.rowSelected, 0);
    EXPECT_GT(TouchLayout::Get().places[TouchLayout::kFire].y, 0);
    Key(engine::Key::Escape);  // closes the editor only
    EXPECT_FALSE(TouchLayoutEditor::IsOpen(world));
    EXPECT_TRUE(page.open);
    EXPECT_TRUE(settings->HasKey("TouchFireY"));

    Key(engine::Key::DownArrow);
    Key(engine::Key::Return);  // "Left-handed"
    EXPECT_TRUE(TouchLayout::Get().leftHanded);
    Key(engine::Key::DownArrow);
    Key(engine::Key::Return);  // "Reset touch layout"
    EXPECT_TRUE(TouchLayout::Get().Untouched());
    Key(engine::Key::Escape);
    EXPECT_FALSE(page.open);
    EXPECT_EQ(settings->GetInt("TouchLeftHanded", -1), 0);
    EXPECT_EQ(settings->GetFloat("TouchFireY", -1), 0);
}

}  // namespace
