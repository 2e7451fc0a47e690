#pragma once
// The player's own arrangement of the touch HUD: each button, the weapon counter and the
// stick's area moved and scaled from where the HUD puts it, and a left-handed mirror. Kept in
// the settings store (settings.db) beside the other settings, so that the end-of-game wipe of
// the progress never resets it. Untouched, it lays every rectangle out exactly as the HUD's
// own formulas give them.
//
//   TouchLayout& l = TouchLayout::Get();           // loaded from the store on first use
//   l.places[TouchLayout::kFire] = {-300, 0, 1.5f}; // 300 to the left at 1920x1080 figures
//   TouchLayout::Rects r = l.Lay(W, H);            // the rectangles of a W x H screen
//   l.Save();

#include "engine/gui/rect.h"
#include "engine/math/math.h"

#include <string>

class TouchLayout {
public:
    enum Item { kStick, kFire, kAim, kCrouch, kMemento, kWeapons, kItemCount };
    // As the store's keys and the editor name them.
    static constexpr const char* kItemNames[kItemCount] = {"Stick", "Fire", "Aim", "Crouch", "Memento", "Weapons"};
    static constexpr float kMinScale = 0.5f, kMaxScale = 2;
    // The stick's area never grows wider than this share of the screen, so that some of the
    // screen is always left for the look drag.
    static constexpr float kStickMaxWidth = 0.75f;

    // How far an item is moved from its own place (pixels at 1920x1080, scaled with the screen;
    // y down) and how much it is scaled about its centre. Stored as given; laid out clamped.
    struct Place {
        float x = 0, y = 0;
        float scale = 1;
        friend bool operator==(const Place&, const Place&) = default;
    };
    Place places[kItemCount];
    // Everything mirrored left to right: the stick's area on the right, the buttons on the left.
    bool leftHanded = false;

    // Where one item's pictures go: its defaults scaled about `from` by (sx, sy), moved to
    // `to`, then mirrored on a W-wide screen.
    struct Map {
        float sx = 1, sy = 1;
        engine::Vec2 from{0}, to{0};
        bool mirror = false;
        int W = 0;
        bool identity = true;  // exactly the default rectangles
        engine::Rect operator()(const engine::Rect& r) const;
    };

    // Every rectangle of the HUD that the layout places, GUI pixels (top-left origin).
    struct Rects {
        engine::Rect stick;  // where a touch takes the virtual stick
        engine::Rect fire, aim, crouch, memento;
        engine::Rect ammo, arrow;  // the weapon counter and the arrow under it
        Map items[kItemCount];
        // The meters are not moved, only mirrored with the rest.
        engine::Rect Side(const engine::Rect& r) const { return mirror ? Mirror(r, W) : r; }
        bool mirror = false;
        int W = 0, H = 0;
    };

    // The HUD's own rectangles on a W x H screen, as the layout starts from.
    static Rects Defaults(int W, int H);
    // The weapon picker's row `row` (0 from the top) before any move.
    static engine::Rect DefaultPickerRow(int row, int W);
    // The room the weapon counter takes: its button, the arrow and the opened picker.
    static engine::Rect DefaultWeaponArea(int W);
    static engine::Rect Mirror(const engine::Rect& r, int W);

    // This layout on a W x H screen: each item scaled within [kMinScale, kMaxScale], moved,
    // kept whole on the screen, then mirrored. An untouched item keeps its default rectangles
    // exactly, and so does the whole HUD while nothing is changed.
    Rects Lay(int W, int H) const;
    // The default rectangle of `item` (its whole room, for the weapons), laid out.
    engine::Rect Bounds(Item item, int W, int H) const;
    bool Untouched() const;
    void Reset();
    // Rewrites the item's place as it lays out on a W x H screen: within the scale range and
    // on the screen, so that an editor's drag past the edge leaves no travel to take back.
    void Settle(Item item, int W, int H);

    // The layout of this run, loaded from the settings store on first use.
    static TouchLayout& Get();
    // Reads it again from the store (a test's fresh store, a restart).
    static void Reload();
    // Absent keys keep their defaults; a value of another type or out of its range is read as
    // its default, with one log line naming the key.
    void Load();
    // Every value, each its own committed write. False when the store refused one (or none is
    // open).
    bool Save() const;
    // The store's key of a value: "TouchFireX", "TouchFireY", "TouchFireScale", ...
    static std::string Key(Item item, char what);
    static constexpr const char* kLeftHandedKey = "TouchLeftHanded";

    friend bool operator==(const TouchLayout&, const TouchLayout&) = default;
};
