/*
 * Turns the GUI and GUILayout calls of a pass into requests to the running GuiSystem, which
 * supplies pointer state, layout rectangles and drawing. GUI calls bring their own rectangle;
 * GUILayout items first take one from LayoutItem, and its buttons and sliders then run the same
 * code as the GUI ones. No control state is kept here: a slider's value belongs to the caller, who
 * must store what comes back. Outside a pass the calls draw nothing and return a neutral result.
 */
#include "engine/gui/gui.h"

#include "engine/core/log.h"
#include "engine/gui/internal/gui_system.h"

namespace engine {

namespace {

using Kind = GuiDrawItem::Kind;

// One flag serves all callers, so only the first misplaced call is logged and later ones stay
// silent, whatever their name. Callers must handle the null result.
GuiSystem* Pass(const char* call) {
    GuiSystem* s = GuiSystem::Running();
    if (!s) {
        static bool warned = false;
        if (!warned) log::Warning(std::string("gui: GUI.") + call + " called outside OnGUI; ignored");
        warned = true;
    }
    return s;
}

void DrawItem(const char* call, Kind kind, const Rect& r, std::string_view text, const GUIStyle& style) {
    if (GuiSystem* s = Pass(call)) s->Draw(kind, r, style, text, false);
}

bool DoButton(const Rect& r, std::string_view text, const GUIStyle& style) {
    GuiSystem* s = Pass("Button");
    if (!s) return false;
    auto state = s->Control(r);
    // Looks pressed only while the finger both holds it and is still over it.
    s->Draw(Kind::Button, r, style, text, state.held && r.Contains(state.pointer));
    return state.released;
}

// Thumb size: the style's fixed size, else the track's height (square).
Rect ThumbRect(const Rect& track, float t, const GUIStyle& thumb) {
    // t runs from 0 to 1 over the room the thumb leaves, not over the whole track. With track x
    // 100, width 200 and a thumb 12 wide, t 0.5 gives x = 100 + 0.5 * 188 = 194, which centres the
    // thumb on 200.
    float tw = thumb.fixedWidth > 0 ? thumb.fixedWidth : track.height;
    float th = thumb.fixedHeight > 0 ? thumb.fixedHeight : track.height;
    return {track.x + t * (track.width - tw), track.y + (track.height - th) * 0.5f, tw, th};
}

float DoSlider(const Rect& r, float value, float left, float right, const GUIStyle& slider, const GUIStyle& thumb) {
    GuiSystem* s = Pass("HorizontalSlider");
    if (!s) return value;
    float span = right - left;
    // Reversed ends work too: left 10, right 0 and v 2.5 give -7.5 / -10 = 0.75. Equal ends would
    // divide by zero, so they put the thumb at the left.
    auto place = [&](float v) { return span != 0 ? Clamp01((v - left) / span) : 0.0f; };
    Rect th = ThumbRect(r, place(value), thumb);
    // A thumb taller than its track can be grabbed where it overhangs, too.
    float top = std::min(r.y, th.y), bottom = std::max(r.yMax(), th.yMax());
    Rect hit{r.x, top, r.width, bottom - top};
    auto state = s->Control(hit);
    if (state.held || state.released) {
        float room = r.width - th.width;
        // Taking off half the thumb's width puts its centre under the pointer: pointer 200 on a
        // track at 100, 200 wide, with a thumb of 12 gives (200 - 100 - 6) / 188 = 0.5. With no
        // room to move, the value becomes left.
        float t = room > 0 ? (state.pointer.x - r.x - th.width * 0.5f) / room : 0.0f;
        // The ends are returned as given, since left + span * t can round to something slightly
        // off right.
        value = t <= 0 ? left : t >= 1 ? right : left + span * t;
        // Placed again from the new value, or the thumb would be drawn where it was before the
        // drag.
        th = ThumbRect(r, place(value), thumb);
    }
    s->Draw(Kind::Slider, r, slider, "", false);
    s->Draw(Kind::SliderThumb, th, thumb, "", state.held);
    // Untouched, the value goes back as it came, even outside left and right; only the thumb's
    // place is clamped.
    return value;
}

}  // namespace

void GUI::Box(const Rect& r, std::string_view text) { DrawItem("Box", Kind::Box, r, text, currentSkin().box); }
void GUI::Box(const Rect& r, std::string_view text, std::string_view style) {
    DrawItem("Box", Kind::Box, r, text, currentSkin().GetStyle(style));
}
void GUI::Box(const Rect& r, std::string_view text, const GUIStyle& style) { DrawItem("Box", Kind::Box, r, text, style); }

void GUI::Label(const Rect& r, std::string_view text) { DrawItem("Label", Kind::Label, r, text, currentSkin().label); }
void GUI::Label(const Rect& r, std::string_view text, std::string_view style) {
    DrawItem("Label", Kind::Label, r, text, currentSkin().GetStyle(style));
}
void GUI::Label(const Rect& r, std::string_view text, const GUIStyle& style) {
    DrawItem("Label", Kind::Label, r, text, style);
}

bool GUI::Button(const Rect& r, std::string_view text) { return DoButton(r, text, currentSkin().button); }
bool GUI::Button(const Rect& r, std::string_view text, std::string_view style) {
    return DoButton(r, text, currentSkin().GetStyle(style));
}
bool GUI::Button(const Rect& r, std::string_view text, const GUIStyle& style) { return DoButton(r, text, style); }

void GUI::DrawTexture(const Rect& r, const GUITexture* texture) {
    if (GuiSystem* s = Pass("DrawTexture")) s->DrawTexture(r, texture);
}

float GUI::HorizontalSlider(const Rect& r, float value, float left, float right) {
    return DoSlider(r, value, left, right, currentSkin().horizontalSlider, currentSkin().horizontalSliderThumb);
}
float GUI::HorizontalSlider(const Rect& r, float value, float left, float right, const GUIStyle& slider,
                            const GUIStyle& thumb) {
    return DoSlider(r, value, left, right, slider, thumb);
}

bool GUI::Shielded(Vec2 touchPosition) {
    GuiSystem* s = Pass("Shielded");
    // Uses depth as it stands at this moment, so a pass must set it before asking.
    return s && s->Shielded(touchPosition, depth);
}

// ---------------------------------------------------------------- GUILayout

void GUILayout::BeginArea(const Rect& r) {
    if (GuiSystem* s = Pass("BeginArea")) s->BeginArea(r);
}
void GUILayout::EndArea() {
    if (GuiSystem* s = Pass("EndArea")) s->EndArea();
}
void GUILayout::BeginGroup(bool horizontal, std::initializer_list<GUILayoutOption> options) {
    if (GuiSystem* s = Pass(horizontal ? "BeginHorizontal" : "BeginVertical"))
        s->BeginGroup(horizontal, std::span(options.begin(), options.size()));
}
void GUILayout::EndGroup(bool horizontal) {
    if (GuiSystem* s = Pass(horizontal ? "EndHorizontal" : "EndVertical")) s->EndGroup(horizontal);
}
void GUILayout::Space(float pixels) {
    if (GuiSystem* s = Pass("Space")) s->Space(pixels, false);
}
void GUILayout::FlexibleSpace() {
    if (GuiSystem* s = Pass("FlexibleSpace")) s->Space(0, true);
}

Rect GUILayout::GetRect(float width, float height, const GUIStyle& style, std::span<const GUILayoutOption> options) {
    GuiSystem* s = Pass("GetRect");
    if (!s) return {};
    std::vector<GUILayoutOption> all(options.begin(), options.end());
    // A negative width or height means none was given; 0 is passed on as a size.
    if (width >= 0) all.push_back(Width(width));
    if (height >= 0) all.push_back(Height(height));
    return s->LayoutItem("", style, all);
}

void GUILayout::BoxImpl(std::string_view text, const GUIStyle& style, std::initializer_list<GUILayoutOption> o) {
    // The span views the caller's temporary option list, so it is valid only during this call.
    if (GuiSystem* s = Pass("Box"))
        s->Draw(Kind::Box, s->LayoutItem(text, style, std::span(o.begin(), o.size())), style, text, false);
}
void GUILayout::LabelImpl(std::string_view text, const GUIStyle& style, std::initializer_list<GUILayoutOption> o) {
    if (GuiSystem* s = Pass("Label"))
        s->Draw(Kind::Label, s->LayoutItem(text, style, std::span(o.begin(), o.size())), style, text, false);
}
bool GUILayout::ButtonImpl(std::string_view text, const GUIStyle& style, std::initializer_list<GUILayoutOption> o) {
    GuiSystem* s = Pass("Button");
    if (!s) return false;
    return DoButton(s->LayoutItem(text, style, std::span(o.begin(), o.size())), text, style);
}
float GUILayout::SliderImpl(float value, float left, float right, const GUIStyle& slider, const GUIStyle& thumb,
                            std::initializer_list<GUILayoutOption> o) {
    GuiSystem* s = Pass("HorizontalSlider");
    if (!s) return value;
    return DoSlider(s->LayoutItem("", slider, std::span(o.begin(), o.size())), value, left, right, slider, thumb);
}

}  // namespace engine
