#pragma once
// Skins and styles of the immediate-mode GUI. A skin is an asset (`skin:Name`, read from
// assets/skins/<Name>.yaml) with default styles for boxes, labels, buttons and the horizontal
// slider, and custom styles reached by index or by name. Every picture is drawn by the GUI
// from the style's background: a fill colour or gradient, a border, rounded corners, or an
// icon from a fixed set.
//
// Skins are shared and the game changes them at run time (font sizes, fixed heights, content
// offsets), so their styles are mutable even through a const skin.

#include "engine/core/asset.h"
#include "engine/core/reflection.h"
#include "engine/gui/rect.h"
#include "engine/math/math.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class GradientKind { None, Vertical, Horizontal, Radial };
enum class GUIIcon {
    None,
    Heart, Brain, Gear, Crosshair,
    ArrowUp, ArrowDown, ArrowLeft, ArrowRight,
    Pause, Play, Close, Cartridge, RingCross, ChevronDownBar, ChevronUpBar, SpeechBubble, Trolley, Star,
    RibbonStar, RibbonCross, RibbonDisc, RibbonShield, RibbonHeart, RibbonWreath,
};

struct RectOffset {
    RECORD(RectOffset)
public:
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

// Text that is part of a picture (a title, a medal's name), drawn over its background and
// icon. Its size is a share of the rectangle's height, so it grows and shrinks with the
// rectangle the code gives, as the rest of the picture does.
struct GUICaption {
    RECORD(GUICaption)
public:
    std::string text;
    Color color{1, 1, 1, 1};
    float size = 0.5f;  // the em square as a share of the rectangle's height
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    Vec2 offset{0, 0};  // moves the text by shares of the rectangle's width and height
};

// What is drawn behind a style's text. Lengths (corner radius, border width) are pixels on a
// screen 720 pixels high and scale with the screen's height.
struct GUIBackground {
    RECORD(GUIBackground)
public:
    Color color{0, 0, 0, 0};           // fill; the first colour of a gradient
    GradientKind gradient = GradientKind::None;
    Color gradientColor{0, 0, 0, 0};   // bottom (vertical), right (horizontal) or rim (radial)
    float cornerRadius = 0;
    float borderWidth = 0;
    Color borderColor{0, 0, 0, 1};
    GUIIcon icon = GUIIcon::None;
    Color iconColor{1, 1, 1, 1};
    Color iconAccent{0, 0, 0, 0};      // second colour of an icon (medal ribbons, the gear's hub)
    float iconScale = 0.8f;            // icon size as a share of the rectangle's smaller side
    Vec2 iconOffset{0, 0};             // moves the icon by shares of the rectangle's width and height
    std::vector<GUICaption> captions;  // drawn last, in order

    bool empty() const;
};

struct GUIStyleState {
    RECORD(GUIStyleState)
public:
    GUIBackground background;
    Color textColor{0, 0, 0, 1};
};

struct GUIStyle {
    RECORD(GUIStyle)
public:
    std::string name;
    GUIStyleState normal;
    Color pressedTint{0.8f, 0.8f, 0.8f, 1};  // multiplies the look while a press holds it
    int fontSize = 0;                        // pixels; 0 means the default of 16
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    RectOffset padding;
    RectOffset margin;
    Vec2 contentOffset{0, 0};
    float fixedWidth = 0;   // 0: not fixed
    float fixedHeight = 0;
    bool stretchWidth = true;
    bool stretchHeight = false;
    // Drawn when a call gives no text of its own: a picture's words ("Loading", "Medal Earned")
    // belong to the style like its shapes.
    std::string caption;
    // A box of this style, drawn with some opacity, takes the presses that land on it: the
    // controls under it (earlier in its pass, or in passes below) get none. A veil or a
    // loading screen sets it; a decorative box leaves it off.
    bool takesPresses = false;

    static constexpr int kDefaultFontSize = 16;
    int effectiveFontSize() const { return fontSize > 0 ? fontSize : kDefaultFontSize; }
    // Text size plus padding (text measured unwrapped).
    Vec2 CalcSize(std::string_view text) const;
    // Height of the text wrapped to `width` (when wordWrap), plus padding.
    float CalcHeight(std::string_view text, float width) const;
    // What those two add to the text's own measure: the padding round text of size `text`,
    // and the width the text wraps at in a control `width` wide (0: it does not wrap).
    Vec2 PaddedSize(Vec2 text) const {
        return {text.x + static_cast<float>(padding.horizontal()), text.y + static_cast<float>(padding.vertical())};
    }
    float TextWrapWidth(float width) const;

    // A style that draws nothing.
    static GUIStyle& none();
};

class GUISkin : public Asset {
    RECORD(GUISkin)
public:
    static constexpr const char* kKind = "skin";
    const char* kind() const override { return kKind; }

    mutable GUIStyle box;
    mutable GUIStyle label;
    mutable GUIStyle button;
    mutable GUIStyle horizontalSlider;
    mutable GUIStyle horizontalSliderThumb;
    mutable std::vector<GUIStyle> customStyles;

    // By name: the custom styles first, then the defaults as "box", "label", "button",
    // "horizontalslider" and "horizontalsliderthumb" (case-insensitive for those). Null when
    // there is none.
    GUIStyle* FindStyle(std::string_view name) const;
    // Like FindStyle, but a missing name logs once per skin and name and gives GUIStyle::none().
    GUIStyle& GetStyle(std::string_view name) const;
    // Custom style by position; GUIStyle::none() (with a log line) when out of range.
    GUIStyle& customStyle(int index) const;

    bool OnLoaded(std::string& error) override;

    // The skin used while GUI::skin is null: plain boxes and buttons, white labels.
    static const GUISkin& Default();

private:
    mutable std::vector<std::string> reported_;
};
using GUISkinRef = AssetRef<GUISkin>;

// A picture for GUI::DrawTexture: pixels set in code, or a drawn picture from data
// (`guitexture:Name`, assets/guitextures/<Name>.yaml) when it has no pixels.
class GUITexture : public Asset {
    RECORD(GUITexture)
public:
    static constexpr const char* kKind = "guitexture";
    const char* kind() const override { return kKind; }
    GUITexture();

    GUIBackground picture;

    // RGBA, 8 bits a channel, rows from the top.
    void SetPixels(int width, int height, std::vector<unsigned char> rgba);
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<unsigned char>& pixels() const { return pixels_; }
    // Changes whenever the pixels do; unique across textures (the GPU copy's key).
    uint64_t version() const { return version_; }

private:
    int width_ = 0, height_ = 0;
    std::vector<unsigned char> pixels_;
    uint64_t version_;
};
using GUITextureRef = AssetRef<GUITexture>;

}  // namespace engine

REFLECT_ENUM(engine::TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
             LowerLeft, LowerCenter, LowerRight)
REFLECT_ENUM(engine::FontStyle, Normal, Bold, Italic, BoldAndItalic)
REFLECT_ENUM(engine::GradientKind, None, Vertical, Horizontal, Radial)
REFLECT_ENUM(engine::GUIIcon, None, Heart, Brain, Gear, Crosshair, ArrowUp, ArrowDown, ArrowLeft, ArrowRight, Pause,
             Play, Close, Cartridge, RingCross, ChevronDownBar, ChevronUpBar, SpeechBubble, Trolley, Star, RibbonStar, RibbonCross, RibbonDisc,
             RibbonShield, RibbonHeart, RibbonWreath)
