#pragma once
// The player's text size applied to the cards, notices and conversations: font sizes times the
// text scale (UserSettings::TextScale), and boxes that grow to hold their text inside the
// screen. At the default text size every box is the one it always was; at another, a box
// whose text already fits is returned as it is.
//
//   style.fontSize = TextFit::FontSize(H / 20);
//   GUI::Label(TextFit::Fit(style, text, {W / 4.f, H / 4.f, W / 2.f, H / 2.f}, W, H), text);

#include "engine/gui/gui_style.h"
#include "engine/gui/rect.h"

#include <string_view>

class TextFit {
public:
    enum class Grow {
        FromCentre,  // wider, then taller, about the box's centre
        Upward,      // taller, keeping the box's bottom edge (a box along the screen's foot)
    };

    // `size` (the figure at the default text size) times the text scale, rounded; never
    // below one pixel. Exactly `size` at 100 %.
    static int FontSize(float size);
    static int FontSize(float size, float scale);

    // A style's font size as its skin file gives it (the figure at the default text size),
    // remembered the first time a style is seen, before anything scaled it.
    static int BaseFontSize(const engine::GUIStyle& style);

    // The box `base` grown until `text` in `style` fits in it: as wide as its longest word,
    // then as tall as its wrapped lines plus `reserved` pixels kept clear at its bottom (a
    // button standing over the box). It stays inside the screen of `W` x `H`, a small margin
    // kept where it grows; when even the whole screen cannot hold the text, the style's font
    // size is lowered until it does.
    static engine::Rect Fit(engine::GUIStyle& style, std::string_view text, const engine::Rect& base, int W, int H,
                            Grow grow = Grow::FromCentre, float reserved = 0);

    // The width `text` needs so that none of its words is cut: its widest word (or, without
    // word wrapping, its widest line) plus the style's padding.
    static float WidestWord(const engine::GUIStyle& style, std::string_view text);
    // True when `text` in `style` fits `r` with `reserved` pixels kept clear at its bottom.
    static bool Fits(const engine::GUIStyle& style, std::string_view text, const engine::Rect& r, float reserved = 0);
};
