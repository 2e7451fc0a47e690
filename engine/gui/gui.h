#pragma once
// The immediate-mode GUI, called from a component's OnGUI hook:
//
//   void OnGUI() override {
//       engine::GUI::skin = skin.get();
//       engine::GUI::depth = 10;
//       if (engine::GUI::Button({0, 0, H / 10.0f, H / 10.0f}, "", "Pause")) paused = !paused;
//       engine::GUILayout::BeginArea({W / 3.0f, H / 4.0f, W / 3.0f, H / 1.25f});
//       if (engine::GUILayout::Button("", "Continue", engine::GUILayout::Height(60))) ...
//       engine::GUILayout::EndArea();
//   }
//
// Rectangles are screen pixels from the top-left corner. OnGUI runs once per frame for every
// active and enabled component, after the cameras have rendered. The passes are drawn by
// GUI::depth, the highest first, so lower depth draws on top; within a pass later calls draw
// over earlier ones. A press goes to the top-most button or slider under it; a button returns
// true in the frame the finger that pressed it lifts inside it. docs/gui.md has the details.

#include "engine/gui/gui_style.h"

#include <concepts>
#include <initializer_list>
#include <span>
#include <string_view>

namespace engine {

struct GUI {
    // Multiplies everything drawn after it. Each component's pass starts with opaque white.
    static inline Color color{1, 1, 1, 1};
    // The pass's depth, as it stands at the end of the pass. Each pass starts at 0.
    static inline int depth = 0;
    // The skin for style names and default styles; null means GUISkin::Default(). Each pass
    // starts with null.
    static inline const GUISkin* skin = nullptr;
    static const GUISkin& currentSkin() { return skin ? *skin : GUISkin::Default(); }

    static void Box(const Rect& r, std::string_view text);
    static void Box(const Rect& r, std::string_view text, std::string_view style);
    static void Box(const Rect& r, std::string_view text, const GUIStyle& style);
    static void Label(const Rect& r, std::string_view text);
    static void Label(const Rect& r, std::string_view text, std::string_view style);
    static void Label(const Rect& r, std::string_view text, const GUIStyle& style);
    // True in the frame a press that began inside it ends inside it.
    static bool Button(const Rect& r, std::string_view text);
    static bool Button(const Rect& r, std::string_view text, std::string_view style);
    static bool Button(const Rect& r, std::string_view text, const GUIStyle& style);
    // Stretched over the rectangle; a texture without pixels draws its picture.
    static void DrawTexture(const Rect& r, const GUITexture* texture);
    static void DrawTexture(const Rect& r, const GUITextureRef& texture) { DrawTexture(r, texture.get()); }
    // The value, moved to where a finger holding the slider is; exactly `left` or `right` at
    // the ends.
    static float HorizontalSlider(const Rect& r, float value, float left, float right);
    static float HorizontalSlider(const Rect& r, float value, float left, float right, const GUIStyle& slider,
                                  const GUIStyle& thumb);
    // For code that reads raw touches in its pass (a virtual stick, a look drag): true when a
    // box that takes presses covered this touch position (bottom-left origin) in the last
    // frame, in a pass drawn above the current one (a lower depth than GUI::depth now).
    static bool Shielded(Vec2 touchPosition);
};

struct GUILayoutOption {
    enum class Type { Width, Height, ExpandWidth, ExpandHeight };
    Type type;
    float value;
};

template <class... O>
concept LayoutOptions = (std::same_as<O, GUILayoutOption> && ...);

// Automatic layout: items placed one after another in the current group (a vertical area,
// or a horizontal row). An item without a width fills the width of a vertical group; in a
// row, items that stretch share the width the fixed ones leave (as laid out in the previous
// frame: the first frame gives them their content width).
struct GUILayout {
    static GUILayoutOption Width(float w) { return {GUILayoutOption::Type::Width, w}; }
    static GUILayoutOption Height(float h) { return {GUILayoutOption::Type::Height, h}; }
    static GUILayoutOption ExpandWidth(bool on) { return {GUILayoutOption::Type::ExpandWidth, on ? 1.0f : 0.0f}; }
    static GUILayoutOption ExpandHeight(bool on) { return {GUILayoutOption::Type::ExpandHeight, on ? 1.0f : 0.0f}; }

    static void BeginArea(const Rect& r);
    static void EndArea();
    template <class... O> requires LayoutOptions<O...>
    static void BeginHorizontal(O... o) { BeginGroup(true, {o...}); }
    static void EndHorizontal() { EndGroup(true); }
    template <class... O> requires LayoutOptions<O...>
    static void BeginVertical(O... o) { BeginGroup(false, {o...}); }
    static void EndVertical() { EndGroup(false); }
    // Empty room along the group's direction.
    static void Space(float pixels);
    // Room that takes a share of what the fixed items leave.
    static void FlexibleSpace();

    template <class... O> requires LayoutOptions<O...>
    static void Box(std::string_view text, O... o) { BoxImpl(text, GUI::currentSkin().box, {o...}); }
    template <class... O> requires LayoutOptions<O...>
    static void Box(std::string_view text, std::string_view style, O... o) { BoxImpl(text, Style(style), {o...}); }
    template <class... O> requires LayoutOptions<O...>
    static void Box(std::string_view text, const GUIStyle& style, O... o) { BoxImpl(text, style, {o...}); }

    template <class... O> requires LayoutOptions<O...>
    static void Label(std::string_view text, O... o) { LabelImpl(text, GUI::currentSkin().label, {o...}); }
    template <class... O> requires LayoutOptions<O...>
    static void Label(std::string_view text, std::string_view style, O... o) { LabelImpl(text, Style(style), {o...}); }
    template <class... O> requires LayoutOptions<O...>
    static void Label(std::string_view text, const GUIStyle& style, O... o) { LabelImpl(text, style, {o...}); }

    template <class... O> requires LayoutOptions<O...>
    static bool Button(std::string_view text, O... o) { return ButtonImpl(text, GUI::currentSkin().button, {o...}); }
    template <class... O> requires LayoutOptions<O...>
    static bool Button(std::string_view text, std::string_view style, O... o) {
        return ButtonImpl(text, Style(style), {o...});
    }
    template <class... O> requires LayoutOptions<O...>
    static bool Button(std::string_view text, const GUIStyle& style, O... o) { return ButtonImpl(text, style, {o...}); }

    template <class... O> requires LayoutOptions<O...>
    static float HorizontalSlider(float value, float left, float right, O... o) {
        return SliderImpl(value, left, right, GUI::currentSkin().horizontalSlider,
                          GUI::currentSkin().horizontalSliderThumb, {o...});
    }

    // The rectangle the next item with this style, size and options would get (and takes it).
    static Rect GetRect(float width, float height, const GUIStyle& style, std::span<const GUILayoutOption> options);

private:
    static const GUIStyle& Style(std::string_view name) { return GUI::currentSkin().GetStyle(name); }
    static void BeginGroup(bool horizontal, std::initializer_list<GUILayoutOption> options);
    static void EndGroup(bool horizontal);
    static void BoxImpl(std::string_view text, const GUIStyle& style, std::initializer_list<GUILayoutOption> o);
    static void LabelImpl(std::string_view text, const GUIStyle& style, std::initializer_list<GUILayoutOption> o);
    static bool ButtonImpl(std::string_view text, const GUIStyle& style, std::initializer_list<GUILayoutOption> o);
    static float SliderImpl(float value, float left, float right, const GUIStyle& slider, const GUIStyle& thumb,
                            std::initializer_list<GUILayoutOption> o);
};

}  // namespace engine
