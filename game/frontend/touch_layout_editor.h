#pragma once
// The touch layout's editor, opened from the settings page's Touch section: the HUD drawn as
// in play (PlayerController::DrawLayout) over a dim backdrop, where the player arranges it.
// Touch: a drag moves the button or the stick's area under the finger, a second finger pinches
// it bigger or smaller. The toolbar's slider (and its - and + buttons) scales the chosen item
// for a mouse; keys and the gamepad choose an item with Tab / Y (Shift+Tab / X back), move it
// with the arrows, WASD, the d-pad or the left stick, and scale it with Q / E or the shoulders.
// Return, Escape, Backspace, A or B, and the toolbar's Done, close it. Every change acts at
// once (a player under the page follows it) and is written to the settings store on closing.

#include "game/player/touch_layout.h"

#include "engine/core/component.h"
#include "engine/gui/gui_style.h"
#include "engine/gui/rect.h"

class TouchLayoutEditor : public engine::Component {
    COMPONENT(TouchLayoutEditor)
public:
    engine::AssetRef<engine::GUISkin> skin;     // loaded as "TouchEditor" when none is given
    engine::AssetRef<engine::GUISkin> hudSkin;  // loaded as "PlayerHUD" when none is given
    bool open = false;
    int selected = TouchLayout::kFire;

    // The editor of this world, made on first use, opened.
    static TouchLayoutEditor& Show(engine::World& world);
    // True while an editor is open, and in the frame it closed: the page under it leaves the
    // keys alone.
    static bool Holding(engine::World& world);
    static bool IsOpen(engine::World& world);

    void Start() override;
    void Update() override;
    void OnGUI() override;
    // Writes the layout to the settings store and closes.
    void Close();

    // The toolbar and its controls at 1920x1080 figures scaled to the screen: above the middle
    // of the screen, or below it while the chosen item lies under the upper place.
    engine::Rect ToolbarRect(int W, int H) const;
    engine::Rect SmallerRect(int W, int H) const;
    engine::Rect SliderRect(int W, int H) const;
    engine::Rect BiggerRect(int W, int H) const;
    engine::Rect MirrorRect(int W, int H) const;
    engine::Rect ResetRect(int W, int H) const;
    engine::Rect DoneRect(int W, int H) const;
    // The item whose picture holds a GUI point, buttons before the stick's area; -1 for none.
    int ItemAt(engine::Vec2 guiPoint, int W, int H) const;

private:
    struct Finger {
        int id = -1;  // -1: none
        engine::Vec2 at{0};
        bool moves = false;  // it went down on an item, which it drags
    };

    void Pointers();
    void Keys();
    void MoveBy(int item, engine::Vec2 guiPixels);
    void ScaleTo(int item, float scale);
    engine::Rect Bar(float x, float y, float w, float h, int W, int H) const;

    Finger drag_, pinch_;
    float pinchFrom_ = 0;   // the fingers' distance when the pinch began
    float scaleFrom_ = 1;   // the item's scale then
    bool dirty_ = false;
    int openedFrame_ = -1;  // the press that opened it acts on nothing here
    int closedFrame_ = -1;
    float toolbarDrop_ = 0;  // figures the toolbar stands below its upper place
};
