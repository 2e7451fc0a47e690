/*
 * Computes where the HUD's touch rectangles go for a given screen size and reads and writes the
 * player's changes to them. Defaults gives the starting rectangles, Lay derives one Map per item
 * from its stored place and runs the rectangles through it, and Bounds and Settle both go through
 * Lay, so they agree with what is laid out. Places are resolution-independent and unmirrored;
 * mirroring comes last, inside the Map. A single shared layout is filled from the settings store
 * on the first Get.
 */
#include "game/player/touch_layout.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

#include <algorithm>
#include <cmath>

using engine::Rect;
using engine::Vec2;

namespace {

TouchLayout gLayout;
bool gLoaded = false;

// The figures the stored moves are given in.
constexpr float kFigureW = 1920, kFigureH = 1080;

Vec2 Centre(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

// The ammunition button's height for a screen W pixels wide: its picture is 4.854962 times
// as wide as high.
float AmmoButtonHeight(int W) { return static_cast<float>(W / 5) / 4.854962f; }

struct Range {
    char what;
    float min, max;
};
// Load and Save both walk this table, so a value is written within the same limits it is later
// checked against.
constexpr Range kRanges[] = {{'X', -kFigureW, kFigureW}, {'Y', -kFigureH, kFigureH},
                             {'S', TouchLayout::kMinScale, TouchLayout::kMaxScale}};

float& Value(TouchLayout::Place& p, char what) { return what == 'X' ? p.x : what == 'Y' ? p.y : p.scale; }

void Damaged(const engine::PrefsStore& store, const std::string& key, const std::string& why) {
    engine::log::Warning("settings " + store.path() + ": \"" + key + "\" " + why + "; using its default");
}

}  // namespace

// Mirroring twice gives the rectangle back. On a 1920-wide screen, a 192-wide button at x = 1704
// lands at 1920 - 1704 - 192 = 24.
Rect TouchLayout::Mirror(const Rect& r, int W) { return {static_cast<float>(W) - r.x - r.width, r.y, r.width, r.height}; }

Rect TouchLayout::DefaultPickerRow(int row, int W) {
    const float b = AmmoButtonHeight(W);
    return {static_cast<float>(W - W / 5), static_cast<float>(row) * b, static_cast<float>(W / 5), b};
}

Rect TouchLayout::DefaultWeaponArea(int W) {
    return {static_cast<float>(W - W / 5), 0, static_cast<float>(W / 5), AmmoButtonHeight(W) * 4};
}

TouchLayout::Rects TouchLayout::Defaults(int W, int H) {
    Rects r;
    r.W = W, r.H = H;
    // The stick takes any touch of the left half.
    r.stick = {0, 0, static_cast<float>(W / 2), static_cast<float>(H)};
    // A square of a tenth of the width in the bottom-right corner, inset by an eightieth;
    // crouch to its left, fire above it and the memento above fire.
    const float side = static_cast<float>(W / 10), inset = static_cast<float>(W / 80);
    // At 1920x1080 the side is 192 and the inset 24, so aim sits at (1704, 864), crouch at x =
    // 1473.6 and fire at y = 633.6.
    r.aim = {static_cast<float>(W) - side - inset, static_cast<float>(H) - side - inset, side, side};
    r.crouch = {r.aim.x - r.aim.width * 1.2f, r.aim.y, r.aim.width, r.aim.height};
    r.fire = {r.aim.x, r.aim.y - r.aim.height * 1.2f, r.aim.width, r.aim.height};
    r.memento = {r.aim.x, r.fire.y - r.aim.height * 1.2f, r.aim.width, r.aim.height};
    const float b = AmmoButtonHeight(W), arrow = static_cast<float>(W / 20);
    r.ammo = {static_cast<float>(W - W / 5), 0, static_cast<float>(W / 5), b};
    r.arrow = {static_cast<float>(W - W / 10 - W / 40), b, arrow, arrow / 1.375f};
    // A Map mirrors without being told the screen's width, so it has to carry it.
    for (Map& m : r.items) m.W = W;
    return r;
}

Rect TouchLayout::Map::operator()(const Rect& r) const {
    Rect out = r;
    if (!identity) {
        // Scaling the distance from the item's centre as well as the size keeps several rectangles
        // under one Map together as a group.
        const Vec2 c = to + (Centre(r) - from) * Vec2(sx, sy);
        out = {c.x - r.width * sx * 0.5f, c.y - r.height * sy * 0.5f, r.width * sx, r.height * sy};
    }
    return mirror ? TouchLayout::Mirror(out, W) : out;
}

TouchLayout::Rects TouchLayout::Lay(int W, int H) const {
    Rects r = Defaults(W, H);
    r.mirror = leftHanded;
    // Must follow the order of the Item enum, as the index also picks the place and the Map.
    const Rect bounds[kItemCount] = {r.stick, r.fire, r.aim, r.crouch, r.memento, DefaultWeaponArea(W)};
    for (int i = 0; i < kItemCount; ++i) {
        Map& m = r.items[i];
        m.mirror = leftHanded;
        const Place& p = places[i];
        const Rect& b = bounds[i];
        m.from = m.to = Centre(b);
        // An unchanged item stays an identity Map, which avoids any rounding; an empty rectangle
        // has to stop here because its size is a divisor below.
        if (p == Place{} || b.width <= 0 || b.height <= 0) continue;
        m.identity = false;
        const float s = std::isfinite(p.scale) ? std::clamp(p.scale, kMinScale, kMaxScale) : 1.0f;
        const float maxW = i == kStick ? static_cast<float>(W) * kStickMaxWidth : static_cast<float>(W);
        // Capping the size to the screen also keeps the lower bound of the clamps below from
        // passing the upper one. The stick at scale 2 on 1920x1080 wants 1920x2160 and gets
        // 1440x1080, so sx is 1.5 and sy is 1.
        const float w = std::min(b.width * s, maxW), h = std::min(b.height * s, static_cast<float>(H));
        m.sx = w / b.width;
        m.sy = h / b.height;
        const float dx = std::isfinite(p.x) ? p.x : 0, dy = std::isfinite(p.y) ? p.y : 0;
        // Whole on the screen, however far it was moved.
        m.to = {std::clamp(m.from.x + dx * static_cast<float>(W) / kFigureW, w * 0.5f, static_cast<float>(W) - w * 0.5f),
                std::clamp(m.from.y + dy * static_cast<float>(H) / kFigureH, h * 0.5f, static_cast<float>(H) - h * 0.5f)};
    }
    r.stick = r.items[kStick](r.stick);
    r.fire = r.items[kFire](r.fire);
    r.aim = r.items[kAim](r.aim);
    r.crouch = r.items[kCrouch](r.crouch);
    r.memento = r.items[kMemento](r.memento);
    // The counter and the arrow share the Map built from the whole weapon area, so they scale
    // about that area's centre and not their own.
    r.ammo = r.items[kWeapons](r.ammo);
    r.arrow = r.items[kWeapons](r.arrow);
    return r;
}

Rect TouchLayout::Bounds(Item item, int W, int H) const {
    const Rects d = Defaults(W, H);
    const Rect bounds[kItemCount] = {d.stick, d.fire, d.aim, d.crouch, d.memento, DefaultWeaponArea(W)};
    return Lay(W, H).items[item](bounds[item]);
}

// Reads the clamped centre and scale back into the place, in 1920x1080 figures and before
// mirroring. W and H must not be zero.
void TouchLayout::Settle(Item item, int W, int H) {
    Place& p = places[item];
    if (p == Place{}) return;
    const Map m = Lay(W, H).items[item];
    p.x = (m.to.x - m.from.x) * kFigureW / static_cast<float>(W);
    p.y = (m.to.y - m.from.y) * kFigureH / static_cast<float>(H);
    // The larger factor belongs to the axis that was cut less. For the stick with 1.5 and 1,
    // storing 1 would narrow it again at the next Lay.
    p.scale = std::max(m.sx, m.sy);
}

bool TouchLayout::Untouched() const { return *this == TouchLayout(); }

void TouchLayout::Reset() { *this = TouchLayout(); }

TouchLayout& TouchLayout::Get() {
    if (!gLoaded) Reload();
    return gLayout;
}

void TouchLayout::Reload() {
    gLayout = TouchLayout();
    gLayout.Load();
    // Set even when no store was open, so the defaults then stay until the next Reload.
    gLoaded = true;
}

std::string TouchLayout::Key(Item item, char what) {
    return std::string("Touch") + kItemNames[item] + (what == 'X' ? "X" : what == 'Y' ? "Y" : "Scale");
}

// Writes only the values that pass their checks and leaves the others as they are, so it needs a
// fresh layout, as Reload gives it.
void TouchLayout::Load() {
    auto store = engine::Prefs::Settings();
    if (!store) return;
    for (int i = 0; i < kItemCount; ++i) {
        for (const Range& range : kRanges) {
            const std::string key = Key(static_cast<Item>(i), range.what);
            if (!store->HasKey(key)) continue;
            const float v = store->GetFloat(key, NAN);
            // Checked first because NaN compares false with both limits and would pass the range
            // test.
            if (!std::isfinite(v))
                Damaged(*store, key, "is not a number");
            else if (v < range.min || v > range.max)
                Damaged(*store, key, std::to_string(v) + " is outside " + std::to_string(range.min) + " to " +
                                         std::to_string(range.max));
            else
                Value(places[i], range.what) = v;
        }
    }
    if (store->HasKey(kLeftHandedKey)) {
        constexpr int kNotAnInt = -2147483647 - 1;
        const int v = store->GetInt(kLeftHandedKey, kNotAnInt);
        if (v == 0 || v == 1)
            leftHanded = v == 1;
        else
            Damaged(*store, kLeftHandedKey, v == kNotAnInt ? "is not a whole number" : std::to_string(v) + " is not 0 or 1");
    }
}

bool TouchLayout::Save() const {
    auto store = engine::Prefs::Settings();
    if (!store) return false;
    bool ok = true;
    for (int i = 0; i < kItemCount; ++i) {
        TouchLayout::Place p = places[i];
        const TouchLayout::Place unmoved;
        for (const Range& range : kRanges) {
            float v = Value(p, range.what);
            // Clamping would let NaN through, so a value that is not finite is replaced by its
            // default first.
            if (!std::isfinite(v)) v = Value(const_cast<TouchLayout::Place&>(unmoved), range.what);
            // The write stands before "&& ok" so that one refused value does not skip the rest.
            ok = store->SetFloat(Key(static_cast<Item>(i), range.what), std::clamp(v, range.min, range.max)) && ok;
        }
    }
    return store->SetInt(kLeftHandedKey, leftHanded ? 1 : 0) && ok;
}
