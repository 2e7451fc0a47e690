/*
 * Rescales a skin's fonts and slider thumb from their 1080-line figures to the given screen
 * height, in place.
 */
#include "game/frontend/page_skin.h"

#include <cmath>
#include <map>
#include <vector>

void PageSkin::ScaleToScreen(const engine::GUISkin& skin, int H) {
    static std::map<const engine::GUISkin*, std::vector<int>> baseFonts;
    auto& base = baseFonts[&skin];
    // Must come before the loop below overwrites the sizes. A recorded 40 gives 27 at height 720
    // on every call.
    if (base.empty())
        for (const engine::GUIStyle& st : skin.customStyles) base.push_back(st.fontSize);
    for (size_t i = 0; i < skin.customStyles.size() && i < base.size(); ++i)
        skin.customStyles[i].fontSize =
            static_cast<int>(std::lround(static_cast<float>(base[i]) * static_cast<float>(H) / 1080.0f));
    const float thumb = 44.0f * static_cast<float>(H) / 1080.0f;
    skin.horizontalSlider.fixedHeight = thumb;
    skin.horizontalSliderThumb.fixedHeight = thumb;
    skin.horizontalSliderThumb.fixedWidth = thumb;
}
