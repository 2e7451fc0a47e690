/*
 * Describes how GUI items look and measures the room their text needs. It lists the style records
 * for reflection, registers skins and textures as assets, looks styles up by name or index, checks
 * a skin's values in OnLoaded and builds the default skin. A failed GetStyle or customStyle lookup
 * logs a warning and yields the shared blank style, so drawing code gets a usable reference either
 * way. Textures take their version numbers from one counter, which moves on with each accepted set
 * of pixels.
 */
#include "engine/gui/gui_style.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/gui/internal/font.h"

#include <algorithm>
#include <atomic>
#include <cctype>

REFLECT_RECORD(engine::Rect, FIELDS(x, y, width, height))
REFLECT_RECORD(engine::RectOffset, FIELDS(left, right, top, bottom))
REFLECT_RECORD(engine::GUICaption, FIELDS(text, color, size, fontStyle, alignment, offset))
REFLECT_RECORD(engine::GUIBackground, FIELDS(color, gradient, gradientColor, cornerRadius, borderWidth, borderColor,
                                             icon, iconColor, iconAccent, iconScale, iconOffset, captions))
REFLECT_RECORD(engine::GUIStyleState, FIELDS(background, textColor))
REFLECT_RECORD(engine::GUIStyle, FIELDS(name, normal, pressedTint, fontSize, fontStyle, alignment, wordWrap, padding,
                                        margin, contentOffset, fixedWidth, fixedHeight, stretchWidth, stretchHeight, caption, takesPresses))
REFLECT_RECORD(engine::GUISkin, FIELDS(box, label, button, horizontalSlider, horizontalSliderThumb, customStyles))
REFLECT_RECORD(engine::GUITexture, FIELDS(picture))
REGISTER_ASSET(engine::GUISkin, "skins")
REGISTER_ASSET(engine::GUITexture, "guitextures")

namespace engine {

// A part counts as visible only if it is both present and not fully transparent. A clear color
// with a gradient whose own color has alpha 0.5 is therefore not empty.
bool GUIBackground::empty() const {
    return color.a <= 0 && (gradient == GradientKind::None || gradientColor.a <= 0) &&
           (borderWidth <= 0 || borderColor.a <= 0) && (icon == GUIIcon::None || (iconColor.a <= 0 && iconAccent.a <= 0)) &&
           std::none_of(captions.begin(), captions.end(), [](const GUICaption& c) { return !c.text.empty() && c.color.a > 0; });
}

Vec2 GUIStyle::CalcSize(std::string_view text) const {
    // Measured without a wrap width, even for a style that wraps; CalcHeight is the one that takes
    // wrapping into account.
    return PaddedSize(text.empty() ? Vec2(0) : MeasureText(text, effectiveFontSize(), fontStyle));
}

float GUIStyle::TextWrapWidth(float width) const {
    // 0 stands for no wrapping, so a wrapping style must not fall to 0 or below when the padding
    // eats the width. With 4 pixels of horizontal padding, width 100 gives 96 and width 3 gives 1,
    // not -1.
    return wordWrap ? std::max(1.0f, width - static_cast<float>(padding.horizontal())) : 0.0f;
}

float GUIStyle::CalcHeight(std::string_view text, float width) const {
    if (text.empty()) return static_cast<float>(padding.vertical());
    return LayoutText(text, effectiveFontSize(), fontStyle, TextWrapWidth(width)).height +
           static_cast<float>(padding.vertical());
}

// All callers share one object, and each call resets it, also for those still holding a reference
// from an earlier call.
GUIStyle& GUIStyle::none() {
    static GUIStyle s;
    s = GUIStyle{};  // whatever a caller changed on it does not last
    s.name = "none";
    return s;
}

namespace {

bool SameName(std::string_view a, std::string_view b) {
    // The size test comes first because std::equal walks b for as long as a lasts. The casts below
    // are needed since std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// Custom styles come first and match by exact case, so one named "box" replaces the built-in box
// for lookups by that name; built-in names ignore case. The result points into the skin itself:
// changes through it show for all users of the skin, and resizing customStyles can leave it
// dangling.
GUIStyle* GUISkin::FindStyle(std::string_view n) const {
    for (auto& s : customStyles)
        if (s.name == n) return &s;
    if (SameName(n, "box")) return &box;
    if (SameName(n, "label")) return &label;
    if (SameName(n, "button")) return &button;
    if (SameName(n, "horizontalslider")) return &horizontalSlider;
    if (SameName(n, "horizontalsliderthumb")) return &horizontalSliderThumb;
    return nullptr;
}

GUIStyle& GUISkin::GetStyle(std::string_view n) const {
    if (GUIStyle* s = FindStyle(n)) return *s;
    // OnGUI asks again every frame, so each missing name is remembered and logged once per skin.
    if (std::find(reported_.begin(), reported_.end(), n) == reported_.end()) {
        reported_.emplace_back(n);
        log::Warning("gui: skin \"" + name + "\" has no style \"" + std::string(n) + "\"; drawn as nothing");
    }
    return GUIStyle::none();
}

GUIStyle& GUISkin::customStyle(int index) const {
    if (index >= 0 && index < static_cast<int>(customStyles.size())) return customStyles[static_cast<size_t>(index)];
    log::Warning("gui: skin \"" + name + "\" has no custom style at index " + std::to_string(index) + " (it has " +
                 std::to_string(customStyles.size()) + ")");
    return GUIStyle::none();
}

// Stops at the first bad value and returns false, with the path of the offending field in error.
// Built-in styles are checked before the custom ones.
bool GUISkin::OnLoaded(std::string& error) {
    auto check = [&](const GUIStyle& s, const std::string& where) {
        if (s.fontSize < 0) {
            error = where + ".fontSize: must be 0 (the default) or more, not " + std::to_string(s.fontSize);
            return false;
        }
        if (s.fixedWidth < 0 || s.fixedHeight < 0) {
            error = where + (s.fixedWidth < 0 ? ".fixedWidth" : ".fixedHeight") + ": must be 0 (not fixed) or more";
            return false;
        }
        const GUIBackground& b = s.normal.background;
        if (b.cornerRadius < 0 || b.borderWidth < 0 || b.iconScale < 0) {
            error = where + ".normal.background: cornerRadius, borderWidth and iconScale must not be negative";
            return false;
        }
        // The test is written as a negated range so that NaN, which fails every comparison, is
        // rejected as well.
        for (size_t i = 0; i < b.captions.size(); ++i)
            if (!(b.captions[i].size > 0 && b.captions[i].size <= 4)) {
                error = where + ".normal.background.captions[" + std::to_string(i) +
                        "].size: must be above 0 and at most 4 (a share of the rectangle's height)";
                return false;
            }
        return true;
    };
    if (!check(box, "box") || !check(label, "label") || !check(button, "button") ||
        !check(horizontalSlider, "horizontalSlider") || !check(horizontalSliderThumb, "horizontalSliderThumb"))
        return false;
    for (size_t i = 0; i < customStyles.size(); ++i) {
        std::string where = "customStyles[" + std::to_string(i) + "]";
        if (customStyles[i].name.empty()) {
            error = where + ".name: a custom style needs a name";
            return false;
        }
        // Looking only at earlier entries tests each pair once and lets the message name the first
        // holder. Case counts here as it does in FindStyle, which would never reach a second style
        // of the same name.
        for (size_t j = 0; j < i; ++j)
            if (customStyles[j].name == customStyles[i].name) {
                error = where + ".name: \"" + customStyles[i].name + "\" is already the name of customStyles[" +
                        std::to_string(j) + "]";
                return false;
            }
        if (!check(customStyles[i], where)) return false;
    }
    return true;
}

const GUISkin& GUISkin::Default() {
    // Built on the first call and kept for the rest of the program; C++ makes this initialization
    // run once even with several threads.
    static const GUISkin skin = [] {
        GUISkin s;
        s.name = "Default";
        s.box.name = "box";
        s.box.normal.background.color = {0.08f, 0.09f, 0.1f, 0.75f};
        s.box.normal.background.cornerRadius = 6;
        s.box.normal.textColor = {1, 1, 1, 1};
        s.box.alignment = TextAnchor::UpperCenter;
        s.box.padding = {6, 6, 4, 4};

        s.label.name = "label";
        s.label.normal.textColor = {1, 1, 1, 1};
        s.label.wordWrap = true;
        s.label.padding = {2, 2, 2, 2};

        s.button.name = "button";
        s.button.normal.background.color = {0.42f, 0.44f, 0.4f, 1};
        s.button.normal.background.gradient = GradientKind::Vertical;
        s.button.normal.background.gradientColor = {0.28f, 0.3f, 0.26f, 1};
        s.button.normal.background.cornerRadius = 6;
        s.button.normal.background.borderWidth = 1.5f;
        s.button.normal.background.borderColor = {0.1f, 0.1f, 0.08f, 1};
        s.button.normal.textColor = {1, 1, 1, 1};
        s.button.alignment = TextAnchor::MiddleCenter;
        s.button.padding = {8, 8, 4, 4};

        s.horizontalSlider.name = "horizontalslider";
        s.horizontalSlider.normal.background.color = {0.1f, 0.1f, 0.1f, 0.8f};
        s.horizontalSlider.normal.background.cornerRadius = 4;
        s.horizontalSlider.fixedHeight = 12;

        s.horizontalSliderThumb.name = "horizontalsliderthumb";
        s.horizontalSliderThumb.normal.background.color = {0.9f, 0.9f, 0.85f, 1};
        s.horizontalSliderThumb.normal.background.cornerRadius = 4;
        // Without a fixed size ThumbRect would make the thumb a square as high as the track. In a
        // rectangle 20 high this one stays 12 by 12, set 4 pixels below the top.
        s.horizontalSliderThumb.fixedWidth = 12;
        s.horizontalSliderThumb.fixedHeight = 12;
        s.horizontalSliderThumb.stretchWidth = false;
        return s;
    }();
    return skin;
}

namespace {
// Shared by all textures, so a new number differs from those handed to other textures too, not
// just from this texture's last one. It starts at 1, so 0 is not handed out.
std::atomic<uint64_t> gTextureVersion{1};
}

GUITexture::GUITexture() : version_(gTextureVersion++) {}

void GUITexture::SetPixels(int width, int height, std::vector<unsigned char> rgba) {
    // Four bytes per pixel: 2 x 3 needs exactly 24. The casts come before the multiplication
    // because a large width times height could overflow int. A rejected call leaves the old
    // pixels, size and version in place.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        log::Warning("gui: texture \"" + name + "\": " + std::to_string(rgba.size()) + " bytes are not " +
                     std::to_string(width) + " x " + std::to_string(height) + " RGBA pixels; ignored");
        return;
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    // The version changes even when the new pixels equal the old ones, as they are not compared.
    version_ = gTextureVersion++;
}

}  // namespace engine
