/*
 * Runs the support card from the moment it appears until the player closes it. Awake notes the
 * real time and the current time scale, LateUpdate then holds the scale at zero, and OnGUI draws a
 * countdown that gives way to a close button. Pressing the button calls Close, which restores the
 * scale, destroys the card's object and tells the listener. The delay is measured in unscaled time
 * because game time is stopped meanwhile.
 */
#include "engine/ads/interstitial_card.h"

#include "engine/gui/gui.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine::ads {

namespace {

// The card's look when the assets bring no "Interstitial" skin.
const GUISkin& FallbackSkin() {
    // Built on first use and kept for the rest of the program.
    static const GUISkin skin = [] {
        GUISkin s;
        s.name = "Interstitial (built in)";
        auto style = [](const char* name, Color fill, Color text, int fontSize, TextAnchor anchor) {
            GUIStyle st;
            st.name = name;
            st.normal.background.color = fill;
            st.normal.textColor = text;
            st.fontSize = fontSize;
            st.alignment = anchor;
            st.wordWrap = true;
            return st;
        };
        s.customStyles = {
            style("Backdrop", {0.02f, 0.02f, 0.03f, 0.92f}, {1, 1, 1, 1}, 0, TextAnchor::UpperLeft),
            style("Card", {0.86f, 0.8f, 0.64f, 1}, {0.15f, 0.12f, 0.08f, 1}, 30, TextAnchor::UpperCenter),
            style("CardText", {0, 0, 0, 0}, {0.2f, 0.16f, 0.1f, 1}, 22, TextAnchor::UpperCenter),
            style("Countdown", {0, 0, 0, 0}, {0.3f, 0.25f, 0.18f, 1}, 18, TextAnchor::MiddleRight),
            style("Close", {0.3f, 0.1f, 0.08f, 1}, {1, 1, 1, 1}, 20, TextAnchor::MiddleCenter),
        };
        // These indices follow the order of the list above: 0 is Backdrop, 1 is Card and 4 is
        // Close. Reordering the list means changing them.
        s.customStyles[0].takesPresses = true;
        s.customStyles[1].takesPresses = true;
        s.customStyles[4].caption = "Close";
        return s;
    }();
    return skin;
}

}  // namespace

void InterstitialCard::Awake() {
    shownAt_ = world().time.unscaledTime;
    // Must be read before LateUpdate first zeroes the scale; otherwise Close would restore zero
    // and leave the game frozen.
    timeScaleBefore_ = world().time.timeScale;
    skin_ = world().assets.Get<GUISkin>("Interstitial");
}

bool InterstitialCard::closable() const { return world().time.unscaledTime - shownAt_ >= closeDelay; }

// Last in the frame, so that whatever imposes its own time scale in Update is overruled while
// the card is up.
void InterstitialCard::LateUpdate() {
    if (!closed_) world().time.timeScale = 0;
}

void InterstitialCard::Close() {
    if (closed_) return;
    // Set first so that a second call does nothing and LateUpdate stops forcing the scale to zero.
    // The scale is restored before the listener runs, so the listener sees game time moving as
    // before.
    closed_ = true;
    world().time.timeScale = timeScaleBefore_;
    Destroy(&gameObject());
    if (auto* l = listener.get()) l->OnShowComplete(adUnitId, ShowCompletion::Completed);
}

void InterstitialCard::OnGUI() {
    if (closed_) return;
    const GUISkin& skin = skin_ ? *skin_ : FallbackSkin();
    GUI::skin = &skin;
    GUI::depth = kDepth;
    const float W = static_cast<float>(world().screen.width), H = static_cast<float>(world().screen.height);
    GUI::Box({0, 0, W, H}, "", "Backdrop");
    const Rect card{W * 0.2f, H * 0.15f, W * 0.6f, H * 0.7f};
    // Sizes are recomputed on each pass to follow the screen height, replacing those in the skin.
    // At 1080 high they are 60, 38, 30 and 36, with fractions dropped.
    skin.GetStyle("Card").fontSize = static_cast<int>(H / 18);
    skin.GetStyle("CardText").fontSize = static_cast<int>(H / 28);
    skin.GetStyle("Countdown").fontSize = static_cast<int>(H / 36);
    skin.GetStyle("Close").fontSize = static_cast<int>(H / 30);
    GUI::Box(card, "Support Landfall", "Card");
    GUI::Label({card.x + card.width * 0.08f, card.y + H * 0.14f, card.width * 0.84f, card.height * 0.6f},
               "Landfall is made by a small team, with no advertising network behind it.\n\n"
               "If you enjoy the game, tell a friend about it.\n\nThank you for playing.",
               "CardText");
    // The countdown and the button share this rectangle, set in from the card's lower right corner
    // by 3% of the screen height. At 1920 x 1080 it starts at about (1288, 788) and measures 216
    // by 97.
    const Rect corner{card.xMax() - H * 0.2f - H * 0.03f, card.yMax() - H * 0.09f - H * 0.03f, H * 0.2f, H * 0.09f};
    if (closable()) {
        if (GUI::Button(corner, "", "Close")) Close();
    } else {
        double left = closeDelay - (world().time.unscaledTime - shownAt_);
        // Rounding up makes 4.2 seconds read as 5, and the last figure shown before the button
        // appears is 1.
        GUI::Label(corner, "Close in " + std::to_string(static_cast<int>(std::ceil(std::max(0.0, left)))), "Countdown");
    }
}

}  // namespace engine::ads

// The listener is not among the reflected fields; the back end's Show sets it in code.
REFLECT(engine::ads::InterstitialCard, FIELDS(adUnitId, closeDelay))
