/*
 * Turns the player's text size into font sizes and grows GUI boxes until their text fits. Fit is
 * the main path: it asks Fits whether anything must change, takes the width from WidestWord and
 * the height from CalcHeight, and lowers the style's own font size only when the screen runs out
 * of room. Scale the style's font before calling it, since the measurements use the style as it
 * stands.
 */
#include "game/frontend/text_fit.h"

#include "game/frontend/user_settings.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

using engine::GUIStyle;
using engine::Rect;

int TextFit::BaseFontSize(const GUIStyle& style) {
    static std::map<const GUIStyle*, int> base;
    // try_emplace stores a size only for an address it has not met, so later calls return the
    // first figure even after the style was scaled.
    return base.try_emplace(&style, style.effectiveFontSize()).first->second;
}

int TextFit::FontSize(float size) { return FontSize(size, UserSettings::TextScale()); }

int TextFit::FontSize(float size, float scale) { return std::max(1, static_cast<int>(std::lround(size * scale))); }

float TextFit::WidestWord(const GUIStyle& style, std::string_view text) {
    float widest = 0;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = style.wordWrap ? text.find_first_of(" \n", at) : text.find('\n', at);
        const std::string_view word = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        if (!word.empty()) widest = std::max(widest, style.CalcSize(word).x);
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    return widest;
}

bool TextFit::Fits(const GUIStyle& style, std::string_view text, const Rect& r, float reserved) {
    if (text.empty()) return true;
    return WidestWord(style, text) <= r.width && style.CalcHeight(text, r.width) + reserved <= r.height;
}

Rect TextFit::Fit(GUIStyle& style, std::string_view text, const Rect& base, int W, int H, Grow grow, float reserved) {
    if (UserSettings::Get().textSize == 100 || Fits(style, text, base, reserved)) return base;
    const float w = static_cast<float>(W), h = static_cast<float>(H);
    // What a grown box may take: the screen less a fortieth of its short side all round.
    const float margin = std::floor(std::min(w, h) / 40.0f);
    // Never less than the base box, because std::clamp needs a lower bound that does not exceed
    // the upper.
    const float maxWidth = std::max(base.width, w - 2 * margin);
    const float maxHeight = std::max(base.height, h - 2 * margin);
    auto widthFor = [&] { return std::clamp(WidestWord(style, text), base.width, maxWidth); };
    auto heightFor = [&](float width) { return style.CalcHeight(text, width) + reserved; };

    float width = widthFor();
    // Taller first, so that lines keep the length they were laid out for; wider only when the
    // screen's height is not enough.
    if (heightFor(width) > maxHeight) width = maxWidth;
    // The screen itself is too small for the text at this size: smaller until it fits.
    while (style.effectiveFontSize() > 1 && (heightFor(width) > maxHeight || WidestWord(style, text) > maxWidth)) {
        // Truncation takes off at least one pixel a turn (15 becomes 13, then 11), so the loop
        // ends at size 1 at the latest.
        style.fontSize = std::max(1, static_cast<int>(static_cast<float>(style.effectiveFontSize()) * 0.9f));
        width = std::max(width, widthFor());
    }
    const float height = std::clamp(heightFor(width), base.height, maxHeight);

    Rect r = base;
    r.width = width;
    r.height = height;
    r.x = base.x + (base.width - width) * 0.5f;
    // Upward keeps the foot in place: y 800 with height 200 grown to 300 gives y 700, the bottom
    // still at 1000.
    r.y = grow == Grow::Upward ? base.y + base.height - height : base.y + (base.height - height) * 0.5f;
    r.x = std::clamp(r.x, 0.0f, std::max(0.0f, w - width));
    r.y = std::clamp(r.y, 0.0f, std::max(0.0f, h - height));
    return r;
}
