#pragma once
// The full-screen pages' skins (the settings page, the touch layout's editor) are drawn from
// figures at 1920x1080: their fonts and slider thumbs follow the screen's height. The fonts
// scale from the skin file's own sizes, remembered the first time a skin is seen, so scaling
// again at every frame or after the screen changes never compounds. (A skin's styles are
// the drawing state of a shared asset, changed in place however the asset is held.)

#include "engine/gui/gui_style.h"

class PageSkin {
public:
    static void ScaleToScreen(const engine::GUISkin& skin, int H);
};
