/*
 * Draws one fixed line of text over the rest of the GUI from Start until its time on the unscaled
 * clock runs out, then destroys its own game object.
 */
#include "engine/prefs/store_notice.h"

#include "engine/gui/gui.h"

namespace engine {

void StoreNotice::Start() { until_ = world().time.unscaledTime + seconds; }

void StoreNotice::OnGUI() {
    if (world().time.unscaledTime >= until_) {
        Destroy(&gameObject());
        return;
    }
    const float W = static_cast<float>(world().screen.width), H = static_cast<float>(world().screen.height);
    GUI::depth = -1000;  // over every menu and the HUD
    GUI::skin = nullptr;
    GUI::color = {1, 1, 1, 1};
    GUI::Box({W * 0.15f, H * 0.02f, W * 0.7f, H / 16}, kText);
}

}  // namespace engine

REFLECT(engine::StoreNotice, FIELDS(seconds))
