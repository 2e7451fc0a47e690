// The text size: at 100 % the cards, notices, loading words and conversations keep the boxes
// and font sizes they always had; at the smallest and the largest sizes every one of them
// holds its text inside the screen (desktop, small window, phone-shaped) with the continue
// button's area left clear, and the largest stays at its full size for long names and lines.

#include "game/frontend/fade.h"
#include "game/frontend/fade_gui.h"
#include "game/frontend/text_fit.h"
#include "game/frontend/user_settings.h"
#include "game/mission/objective_objects.h"

#include "engine/data/internal/yaml_scene_source.h"
#include "engine/prefs/prefs.h"
#include "tests/engine/gui/gui_fixture.h"
#include "tests/support/settings_fixture.h"

#include <cmath>

namespace {

using engine::GuiDrawItem;
using engine::Rect;

// Checks text boxes in two ways. The fixture puts a card, a notice, a medal banner, a conversation
// and a loading word on screen, steps a frame for each mix of screen size, text size and loading
// state, and compares the drawn rectangles with expected ones or measures the words inside them.
// The last test calls TextFit::Fit directly on a bare style and box. Both depend on the global
// UserSettings text size, which must be set before the frame or the call that uses it. The card's
// 24-letter surname has no space to wrap at.
constexpr const char* kLongCard =
    "Omaha Beach, Normandy\n6 June 1944, 06:30\nPrivate Bartholomew Wolfeschlegelsteinhausen\n1909 - 1944";

class TextSizeTest : public gui_testing::GuiTest {
protected:
    testing_support::ScopedSettings settings;
    FadeGUI* overlay = nullptr;
    ObjectiveObjects* talk = nullptr;

    void SetUp() override {
        // The loader has to be in place before the skins below are fetched by name.
        world.assets.SetLoader(engine::MakeAssetLoader(LANDFALL_ASSETS_DIR, world.assets));
        overlay = world.CreateObject("Overlay")->AddComponent<FadeGUI>();
        overlay->spawned = true;  // no intro: the test puts up what it looks at
        overlay->skin = world.assets.Get<engine::GUISkin>("Overlay");
        overlay->loadSkin = world.assets.Get<engine::GUISkin>("Loading");
        talk = world.CreateObject("Point")->AddComponent<ObjectiveObjects>();
        talk->skin = world.assets.Get<engine::GUISkin>("Conversation");
        talk->textToSay = {
            "Sergeant Wolfeschlegelsteinhausen: the machine gun in the bunker up the draw has us pinned down.",
            "Take the satchel charges from the engineers by the shingle and crawl along the sea wall.",
            "When it goes up, the whole company runs for the bluffs behind you. Don't stop for anything.",
        };
        talk->showing = true;
        // The card is put up after this first frame, so nothing the components do while starting
        // can replace its text.
        Step();
        overlay->showDeadGuy = true;
        overlay->typedWords = kLongCard;
    }
    void TearDown() override {
        // The fade level is static and outlives this world, so it is cleared for tests that need a
        // clear screen.
        Fade::alphaVal = 0;
    }
    // The card and the saved notice share the style "label", so the text tells them apart. An
    // empty text accepts any item of the style; null means it was not drawn.
    const GuiDrawItem* Item(const std::string& style, const std::string& text = "") const {
        for (auto& p : gui.passes())
            for (auto& i : p.items)
                if (i.style == style && (text.empty() || i.text == text)) return &i;
        return nullptr;
    }
};

// One expected box. The text finds the draw item while the words are what gets measured, and the
// two may differ: the conversation is drawn with a closing line break that is left out of the
// measuring.
struct Drawn {
    const char* what;
    std::string style, text;  // the draw item's style and text
    // Points into a skin held by the overlay or the conversation, so it must not be written
    // through.
    const engine::GUIStyle* look;
    std::string words;        // what must fit (a picture's caption when the item has no text)
    Rect base;                // the box at the default size
    int baseFont;
    float reserved;           // kept clear at the box's bottom
};

TEST_F(TextSizeTest, EveryBoxKeepsItsLayoutAtTheDefaultAndHoldsItsTextInsideTheScreenAtTheEnds) {
    const engine::GUISkin& card = *overlay->skin;
    const engine::GUISkin& load = *overlay->loadSkin;
    const engine::GUISkin& conversation = *talk->skin;
    const engine::GUIStyle& banner = card.GetStyle("Medal Earned");
    const int bannerFont = TextFit::BaseFontSize(banner);
    // Taken from "Loading3", not from the "Loading" style that is drawn, to match the style the
    // loading word is measured with below.
    const int loadingFont = TextFit::BaseFontSize(load.GetStyle("Loading3"));
    std::string lines;
    for (const std::string& l : talk->textToSay) lines += l + "\n";
    // Drops the last line break, which would otherwise count as an empty fourth line when the
    // height is measured.
    const std::string spoken = lines.substr(0, lines.size() - 1);

    struct Screen {
        int W, H;
    } screens[] = {{1920, 1080}, {1280, 720}, {2340, 1080}};
    for (const Screen& s : screens) {
        const int W = s.W, H = s.H;
        const float w = static_cast<float>(W);
        // The banner's width. At 1920 wide it is 1292, and dividing that by 7.340909 gives a
        // height of 176, with the left edge at 960 - 646 = 314.
        const float B = w / 1.4860681f;
        // Whole-number divisions such as W / 6 are part of the expected layout: 1280 / 6 is 213,
        // not 213.33, and the boxes are compared exactly. For the conversation, the reserved
        // height runs from the top of the continue button to the screen's bottom.
        const std::vector<Drawn> drawn{
            {"card", "label", kLongCard, &card.label, kLongCard, FadeGUI::CardRect(W, H), H / 20, 0},
            {"saved notice", "label", "Progress saved", &card.label, "Progress saved",
             {w * 0.5f, 0, static_cast<float>(W / 6), static_cast<float>(H / 5)}, H / 30, 0},
            {"medal banner", "Medal Earned", "", &banner, banner.caption, {static_cast<float>(W / 2) - B * 0.5f, 0, B, B / 7.340909f},
             bannerFont, 0},
            {"conversation", "box", lines, &conversation.box, spoken, ObjectiveObjects::BoxRect(W, H), H / 24,
             static_cast<float>(H) - ObjectiveObjects::ButtonRect(W, H).y},
            {"loading word", "Loading", "", &load.GetStyle("Loading"), "Loading...",
             {static_cast<float>(W / 2 - W / 6), static_cast<float>(H) / 1.35f, static_cast<float>(W / 3),
              static_cast<float>(W / 3) / 3.75f},
             loadingFont, 0},
        };
        for (int size : {100, 80, 150}) {
            // Text size and screen are both set before the Step below, since the rectangles are
            // read from the frame it draws.
            UserSettings::Get().textSize = size;
            world.screen = {W, H};
            const std::string at = std::to_string(W) + "x" + std::to_string(H) + " at " + std::to_string(size) + "%";
            for (bool loading : {false, true}) {
                overlay->loading = loading;
                Step();
                for (const Drawn& d : drawn) {
                    // The loading word is looked for only while loading and the other four only
                    // while not, so every row is checked once per screen and text size.
                    if ((d.what == std::string("loading word")) != loading) continue;
                    const GuiDrawItem* item = Item(d.style, d.text);
                    ASSERT_NE(item, nullptr) << d.what << ", " << at;
                    const Rect r = item->rect;
                    // The card and the notice share the label style: each is measured at
                    // its own size. The loading word's box holds the widest of the words.
                    engine::GUIStyle look =
                        d.what == std::string("loading word") ? load.GetStyle("Loading3") : *d.look;
                    // The look is a copy, so the skin keeps its own font size. The percentage goes
                    // in as a factor: 150 becomes 1.5.
                    look.fontSize = TextFit::FontSize(static_cast<float>(d.baseFont), static_cast<float>(size) / 100.0f);
                    // At the default only the exact old box and font count. The row then stops
                    // here, so that layout is not asked to hold these long texts.
                    if (size == 100) {
                        EXPECT_EQ(r, d.base) << d.what << ", " << at;
                        EXPECT_EQ(look.fontSize, d.baseFont) << d.what << ", " << at;
                        continue;
                    }
                    EXPECT_GE(r.x, 0) << d.what << ", " << at;
                    EXPECT_GE(r.y, 0) << d.what << ", " << at;
                    // The slack of 0.01 covers rounding when a position and a size are added as
                    // floats.
                    EXPECT_LE(r.x + r.width, w + 0.01f) << d.what << ", " << at;
                    EXPECT_LE(r.y + r.height, static_cast<float>(H) + 0.01f) << d.what << ", " << at;
                    // Long names and lines get room at their full size: never shrunk back.
                    EXPECT_TRUE(TextFit::Fits(look, d.words, r, d.reserved))
                        << d.what << ", " << at << ": " << r.width << "x" << r.height;
                }
            }
        }
    }
}

TEST(TextFit, GrowsOnlyWhatDoesNotFitAndShrinksTheFontOnlyWhenTheScreenCannotHoldIt) {
    engine::GUIStyle style;
    style.wordWrap = true;
    style.fontSize = 30;
    style.padding = {10, 10, 5, 5};
    const Rect base{100, 100, 200, 100};
    UserSettings& s = UserSettings::Get();
    // This test has no fixture to put the setting back, so it is saved here and restored on the
    // last line. The checks between are EXPECTs, which do not return early.
    const int before = s.textSize;
    // Any size but the default would do to make Fit work: at 100 it hands the box back unchanged,
    // as the end of this test shows.
    s.textSize = 150;
    // Growing and shrinking are expected separately. The last text is made of unbroken runs of 60,
    // 100, 99, 99 and 99 letters; even the shortest would need letters under 7 wide to fit a
    // 400-wide screen, so a larger box alone cannot help.
    struct Case {
        const char* what;
        std::string text;
        int W, H;
        bool grows, shrinks;
    } cases[] = {
        {"a short word fits as it is", "Hello", 800, 600, false, false},
        {"a long word widens it", "Wolfeschlegelsteinhausen", 800, 600, true, false},
        {"many lines heighten it", "one two three four five six seven eight nine ten eleven", 800, 600, true, false},
        {"a page of text on a small screen: the font gives way",
         std::string(60, 'x') + " " + std::string(400, 'y').replace(100, 1, " ").replace(200, 1, " ").replace(300, 1, " "), 400,
         300, true, true},
    };
    for (const Case& c : cases) {
        // Fit may lower the font size in the style it is given. A fresh copy per case keeps one
        // case's smaller font out of the next.
        engine::GUIStyle st = style;
        const Rect r = TextFit::Fit(st, c.text, base, c.W, c.H);
        EXPECT_EQ(r != base, c.grows) << c.what;
        EXPECT_EQ(st.fontSize < style.fontSize, c.shrinks) << c.what;
        // Measured with the style as Fit left it, so box and font have to agree with each other.
        EXPECT_TRUE(TextFit::Fits(st, c.text, r)) << c.what;
        EXPECT_GE(r.x, 0) << c.what;
        // The base box ends at 300, which leaves 100 to the right on the 400-wide screen: a box
        // that grows much wider has to move left as well.
        EXPECT_LE(r.x + r.width, static_cast<float>(c.W)) << c.what;
        EXPECT_LE(r.y + r.height, static_cast<float>(c.H)) << c.what;
    }
    s.textSize = 100;
    engine::GUIStyle st = style;
    // The same word widened the box at 150, so here the setting alone decides that the box stays.
    EXPECT_EQ(TextFit::Fit(st, "Wolfeschlegelsteinhausen", base, 800, 600), base) << "the default keeps every box";
    EXPECT_EQ(TextFit::FontSize(36.0f), 36);
    s.textSize = before;
}

}  // namespace
