// The main menu: first-run defaults, the title card, buttons that act after the GUI pass, the
// options page, the links, the medal case and directional selection, on a 1920 x 1080 screen
// with the shipped menu skin.

#include "game/frontend/fade_gui.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/settings_page.h"
#include "game/progress/saved_data.h"

#include "engine/input/internal/input_system.h"
#include "engine/data/internal/yaml_scene_source.h"
#include "engine/gui/internal/gui_system.h"
#include "engine/input/input.h"
#include "engine/render/quality_settings.h"
#include "tests/support/prefs_fixture.h"

namespace {

using engine::Prefs;
const std::string kAssets = LANDFALL_ASSETS_DIR;

// Drives the real menu through frames: MakeMenu builds the scene, the tests push touches or keys
// and step, then read the menu's fields or what the GUI pass drew. Tests that loop over cases
// build a new menu for each case in the same world, but Prefs, the quality level and
// MainMenu::medalsEarned are not part of the scene and carry over unless set again.
class MainMenuTest : public testing_support::PrefsWorldTest {
protected:
    engine::InputSystem* input = nullptr;
    engine::GuiSystem* gui = nullptr;
    MainMenu* menu = nullptr;
    engine::GameObject* endCam = nullptr;
    engine::GameObject* bodies = nullptr;
    std::vector<engine::GameObject*> soldiers;

    void SetUp() override {
        PrefsWorldTest::SetUp();
        world.MakeCurrent();
        world.assets.SetLoader(engine::MakeAssetLoader(kAssets, world.assets));
        input = &world.Service<engine::InputSystem>();
        gui = &world.Service<engine::GuiSystem>();
        world.screen = {1920, 1080};
        // Static, so it would otherwise keep what an earlier test's menu put there. Six entries
        // match the six medals that MakeMenu describes.
        MainMenu::medalsEarned.assign(6, false);
        engine::QualitySettings::SetQualityLevel(2);
    }
    void TearDown() override {
        // The quality level is global and some tests change it, so it is put back on the way out
        // as well as on the way in.
        engine::QualitySettings::SetQualityLevel(2);
        PrefsWorldTest::TearDown();
    }

    // The menu object as the scene has it; `skipTitle` steps past the title card.
    void MakeMenu(bool skipTitle = true, bool withEndCam = true) {
        {
            // The batch ends with this inner scope, so the skin, the medals and the object
            // references are all filled in before the first Step below.
            engine::World::Batch batch(world);
            endCam = world.CreateObject("End Camera");
            // The closing camera, the bodies and the soldiers start inactive, so that a test
            // finding one active knows the menu switched it on.
            endCam->SetActive(false);
            bodies = world.CreateObject("Bodies");
            bodies->SetActive(false);
            soldiers = {world.CreateObject("Soldier 1"), world.CreateObject("Soldier 2")};
            for (auto* s : soldiers) s->SetActive(false);
            world.CreateObject("Overlay")->AddComponent<FadeGUI>();
            engine::GameObject* o = world.CreateObject("Main Menu");
            o->AddComponent<engine::AudioSource>();
            menu = o->AddComponent<MainMenu>();
            std::string error;
            menu->skin = world.assets.Get<engine::GUISkin>("MainMenu", &error);
            ASSERT_TRUE(menu->skin) << error;
            menu->medalInf = {{{"Finish", "the", "mission"}}, {{"Finish", "alive"}}, {{"a"}}, {{"b"}}, {{"c"}}, {{"d"}}};
            menu->medalInfo.assign(6, "");
            if (withEndCam) menu->endCam = endCam;
            menu->bodies = bodies;
            for (auto* s : soldiers) menu->soldiers.push_back(s);
        }
        Step();
        // Past the 7.5 s at which the title gives way, with about a second more for the menu to
        // fade in.
        if (skipTitle) StepSeconds(8.6f);
    }

    // ---- what the menu drew this frame ----
    const engine::GuiPass* MenuPass() {
        for (auto& p : gui->passes())
            if (p.name.rfind("MainMenu", 0) == 0) return &p;
        return nullptr;
    }
    // Returns copies in drawing order, so a rectangle can be kept while further frames are
    // stepped. The result is empty both when the style was not drawn and when the menu had no pass
    // at all, which makes Shows false in either case.
    std::vector<engine::GuiDrawItem> Drawn(const std::string& style) {
        std::vector<engine::GuiDrawItem> out;
        if (const engine::GuiPass* p = MenuPass())
            for (auto& item : p->items)
                if (item.style == style) out.push_back(item);
        return out;
    }
    bool Shows(const std::string& style) { return !Drawn(style).empty(); }

    // ---- touches ----
    void Event(engine::InputEvent::Type type, engine::Vec2 gui) {
        engine::InputEvent e;
        e.type = type;
        e.finger = 0;
        // GUI coordinates run down from the top and touch positions run up from the bottom: on a
        // 1080 high screen, a GUI y of 100 is sent as 980.
        e.position = {gui.x, static_cast<float>(world.screen.height) - gui.y};
        input->Push(e);
    }
    // Presses a rectangle: down in one frame, up in the next (the frame a button clicks).
    void Press(const engine::Rect& r) {
        // The two events need separate frames: the button has to see the finger go down on it in
        // one pass before the release in the next counts as a click.
        Event(engine::InputEvent::Type::Down, r.center());
        Step();
        Event(engine::InputEvent::Type::Up, r.center());
        Step();
    }
    // `nth` counts from 0 in drawing order, for styles that more than one control shares. A failed
    // assertion leaves only this helper, and the calling test goes on.
    void PressStyle(const std::string& style, size_t nth = 0) {
        auto items = Drawn(style);
        ASSERT_GT(items.size(), nth) << style << " is not drawn";
        Press(items[nth].rect);
    }
};

TEST_F(MainMenuTest, AFirstRunWritesTheDefaultsAndAReturningPlayerKeepsHisOwn) {
    struct Case {
        const char* what;
        bool returning;
        const char* detailAfter;
        int selectedAfter;
    } cases[] = {
        {"an empty store", false, "VHigh", 0},  // the selection is taken before the defaults
        {"a returning player on Low", true, "Low", 1},
    };
    for (const Case& c : cases) {
        // The store outlives the scene objects, so without this the second case would start from
        // the first one's defaults.
        Prefs::DeleteAll();
        if (c.returning) {
            Prefs::SetString(SavedData::kHasPlayed, "True");
            Prefs::SetString(SavedData::kDetail, "Low");
            Prefs::SetInt(SavedData::kDeaths, 3);
            SavedData::WriteBoolArray(SavedData::kMedalsWon, {true, false, true, false, false, false});
        }
        MakeMenu();
        EXPECT_EQ(Prefs::GetString(SavedData::kDetail), c.detailAfter) << c.what;
        // The fallback of -1 tells a stored 0 from a missing key, so the first run must really
        // have written the count.
        EXPECT_EQ(Prefs::GetInt(SavedData::kDeaths, -1), c.returning ? 3 : 0) << c.what;
        EXPECT_EQ(Prefs::GetString(SavedData::kHasPlayed), "True") << c.what;
        std::vector<bool> medals = c.returning ? std::vector<bool>{true, false, true, false, false, false}
                                               : std::vector<bool>(6, false);
        EXPECT_EQ(SavedData::ReadBoolArray(SavedData::kMedalsWon), medals) << c.what;
        EXPECT_EQ(MainMenu::medalsEarned, medals) << c.what;
        EXPECT_EQ(menu->detailSettingSelected, c.selectedAfter) << c.what;
        // The options page lights the stored level and no other.
        menu->CallMethod("Options");
        Step();
        for (const std::string& level : menu->detailSettings) {
            // What is lit follows the stored name, not detailSettingSelected: after a first run
            // the index is still 0, while VHigh, the stored level, is entry 4.
            bool on = level == c.detailAfter;
            EXPECT_TRUE(Shows(level + (on ? "On" : "Off"))) << c.what << ": " << level;
        }
        // The old menu must be gone before the next MakeMenu; flushing carries out the destruction
        // now instead of leaving it to a later frame.
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(MainMenuTest, TheTitleCardGivesWayToTheMenuAtSevenAndAHalfSeconds) {
    MakeMenu(false);
    StepSeconds(3.5f);
    EXPECT_TRUE(Shows("LongTitle"));
    // At 3.5 s the fade is one second into its two, about 0.5; the lower bound leaves room for
    // frame rounding.
    EXPECT_GT(menu->guiFade, 0.4f);  // fading in from 2.5 s to 4.5 s
    EXPECT_FALSE(Shows("Play"));
    EXPECT_FALSE(Shows("Facebook"));  // no links on the title card
    StepSeconds(3.8f);                // 7.3 s
    // Between 7 s and 7.5 s the card is already invisible but still in charge, so `starting` and a
    // zero guiFade hold together.
    EXPECT_TRUE(menu->starting);
    EXPECT_EQ(menu->guiFade, 0);  // faded out at 7 s
    StepSeconds(0.4f);            // 7.7 s
    EXPECT_FALSE(menu->starting);
    EXPECT_TRUE(Shows("Play"));
    EXPECT_FALSE(Shows("LongTitle"));
    StepSeconds(1);
    EXPECT_EQ(menu->guiFade, 1);
}

TEST_F(MainMenuTest, AMainButtonActsAfterThePassInWhichItWasPressedNotInsideIt) {
    struct Case {
        const char* button;
        // The lambdas capture `this` and read `menu` and `soldiers` when called, so each check
        // looks at the objects MakeMenu built for its own case.
        std::function<bool()> done;
    } cases[] = {
        {"Options", [this] { return menu->showingOptions && soldiers[0]->activeSelf(); }},
        {"Quit", [this] { return world.quitRequested(); }},
        {"Play", [this] { return menu->loading; }},
    };
    for (const Case& c : cases) {
        MakeMenu();
        auto items = Drawn(c.button);
        ASSERT_EQ(items.size(), 1u) << c.button;
        Event(engine::InputEvent::Type::Down, items[0].rect.center());
        Step();
        Event(engine::InputEvent::Type::Up, items[0].rect.center());
        Step();  // the pass in which the button clicks
        EXPECT_FALSE(c.done()) << c.button;
        Step();  // the delayed call, due at once, runs in the next frame
        EXPECT_TRUE(c.done()) << c.button;
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(MainMenuTest, TheHighTextureButtonSetsQualityLevelTwoAndStoresNothing) {
    // Set before the menu is built, because the menu takes its texture selection from the current
    // quality level as it starts.
    engine::QualitySettings::SetQualityLevel(0);
    MakeMenu();
    EXPECT_EQ(menu->textureSettingSelected, 0);
    menu->CallMethod("Options");
    Step();
    EXPECT_TRUE(Shows("LowOn"));
    std::string detail = Prefs::GetString(SavedData::kDetail);
    // The detail row has its own "HighOff"; the texture row's is the second.
    PressStyle("HighOff", 1);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(Prefs::GetString(SavedData::kDetail), detail);
    Step();
    // The first run stored VHigh, so the detail row draws its High entry as off, and the single
    // "HighOn" can only be the texture row's.
    EXPECT_EQ(Drawn("HighOn").size(), 1u);
    // What the store holds is only what the first run wrote.
    for (const char* key : {SavedData::kPhase, SavedData::kFinished, SavedData::kKills, SavedData::kGunsThatCanBeUsed})
        EXPECT_FALSE(Prefs::HasKey(key)) << key;
}

TEST_F(MainMenuTest, TheLinksWorkOnEveryPageButNotOnTheTitleCard) {
    struct Case {
        const char* page;
        bool title, options, medals;
        bool opens;
    } cases[] = {
        {"the title card", true, false, false, false},
        {"the main page", false, false, false, true},
        {"the options page", false, true, false, true},
        {"the medal case", false, false, true, true},
    };
    const float W = 1920, H = 1080;
    // Given by position because the title card draws no links to look up. At 1920 x 1080 this is a
    // 192 pixel square at (1728, 888), and the shop's begins about 226 pixels further left, at x =
    // 1502.
    const engine::Rect facebook{W - W / 10, H - W / 10, W / 10, W / 10};
    const engine::Rect shop{W - W / 10 + W / -8.5f, H - W / 10, W / 10, W / 10};
    for (const Case& c : cases) {
        MakeMenu(!c.title);
        if (c.title) StepSeconds(3);
        // The page is chosen by setting the flags directly; on the title card both stay false.
        menu->showingOptions = c.options;
        menu->showingMedals = c.medals;
        Step();
        // Made anew for each case, so an address logged on an earlier page cannot count for this
        // one. The log line is how the test sees that a link was opened.
        testing_support::LogCapture log;
        Press(facebook);
        Press(shop);
        EXPECT_EQ(log.Contains(std::string("open address: ") + MainMenu::kChatGroupAddress), c.opens) << c.page;
        EXPECT_EQ(log.Contains(std::string("open address: ") + MainMenu::kShopAddress), c.opens) << c.page;
        EXPECT_EQ(menu->showingOptions, c.options) << c.page;  // the links leave the page as it was
        EXPECT_EQ(menu->showingMedals, c.medals) << c.page;
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(MainMenuTest, AnEarnedMedalShowsItsLinesInBoldWhiteAndALockedOneOnlyItsPicture) {
    // Written before MakeMenu, since the menu reads the earned medals from the store when it
    // starts.
    SavedData::WriteBoolArray(SavedData::kMedalsWon, {true, false, false, false, false, false});
    MakeMenu();
    PressStyle("Label");  // the panel's button opens the case
    Step();
    ASSERT_TRUE(menu->showingMedals);
    auto first = Drawn("FirstUnlocked");
    ASSERT_EQ(first.size(), 1u);
    // Each entry of the medal's list becomes one line, and the last is followed by a line break
    // too.
    EXPECT_EQ(first[0].text, "Finish\nthe\nmission\n");
    const engine::GUIStyle& style = *menu->skin->FindStyle("FirstUnlocked");
    // The text scales with the screen height: 1080 / 30 gives 36.
    EXPECT_EQ(style.fontSize, 1080 / 30);
    EXPECT_EQ(style.fontStyle, engine::FontStyle::Bold);
    EXPECT_EQ(style.alignment, engine::TextAnchor::MiddleCenter);
    EXPECT_EQ(style.normal.textColor, (engine::Color{1, 1, 1, 1}));
    auto second = Drawn("SecondLocked");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].text, "");
    EXPECT_FALSE(Shows("SecondUnlocked"));
    EXPECT_FALSE(Shows("Title"));  // the case has its own title
    PressStyle("Back");
    // Checked without a further Step: Back takes effect in the frame of its click, unlike the main
    // page's buttons, which wait for the next one.
    EXPECT_FALSE(menu->showingMedals);
}

TEST_F(MainMenuTest, DirectionalSelectionMovesWrapsAndAppliesLevelsAtOnce) {
    struct Case {
        const char* what;
        bool options;
        int button, detail, texture;
        bool upDown;
        // -1 is up or left, 1 is down or right. Selections wrap: detail 0 moved by -1 becomes 4,
        // and texture 0 becomes 2. On the options page, button 0 is the detail row and 1 the
        // texture row; on the main page, 0 is Play and 2 is Quit.
        int by;
        int buttonAfter, detailAfter, textureAfter;
        const char* storedDetail;  // after the move
        int quality;
        bool medalSelected;
    } cases[] = {
        {"left from the lowest detail wraps to VHigh and stores it", true, 0, 0, 0, false, -1, 0, 4, 0, "VHigh", 2, false},
        {"right on the texture row sets the quality at once", true, 1, 4, 1, false, 1, 1, 4, 2, "VHigh", 2, false},
        {"left past the lowest texture wraps to High", true, 1, 4, 0, false, -1, 1, 4, 2, "VHigh", 2, false},
        {"up from the detail row wraps to the texture row", true, 0, 4, 2, true, -1, 1, 4, 2, "VHigh", 2, false},
        {"up from Play wraps to Quit", false, 0, 4, 2, true, -1, 2, 4, 2, "VHigh", 2, false},
        {"down from Quit wraps to Play", false, 2, 4, 2, true, 1, 0, 4, 2, "VHigh", 2, false},
        {"sideways on the main page takes the medal panel", false, 0, 4, 2, false, 1, 0, 4, 2, "VHigh", 2, true},
    };
    for (const Case& c : cases) {
        MakeMenu();
        // The starting state is set after MakeMenu, which would otherwise replace the selections
        // with those it takes from the store and the quality level.
        Prefs::SetString(SavedData::kDetail, "VHigh");
        engine::QualitySettings::SetQualityLevel(2);
        menu->showingOptions = c.options;
        menu->buttonSelected = c.button;
        menu->detailSettingSelected = c.detail;
        menu->textureSettingSelected = c.texture;
        // No frame is stepped before the checks, so the coroutine must make the whole move,
        // including storing the level or setting the quality, before it first yields.
        menu->StartCoroutine(c.upDown ? menu->ChangeSelectionUD(c.by) : menu->ChangeSelectionLR(c.by));
        EXPECT_EQ(menu->buttonSelected, c.buttonAfter) << c.what;
        EXPECT_EQ(menu->detailSettingSelected, c.detailAfter) << c.what;
        EXPECT_EQ(menu->textureSettingSelected, c.textureAfter) << c.what;
        EXPECT_EQ(Prefs::GetString(SavedData::kDetail), c.storedDetail) << c.what;
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), c.quality) << c.what;
        EXPECT_EQ(menu->medalSelected, c.medalSelected) << c.what;
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(MainMenuTest, ArrowKeysMoveTheSelectionAndReturnChoosesIt) {
    MakeMenu();
    auto key = [&](engine::Key k, bool down) {
        engine::InputEvent e;
        e.type = down ? engine::InputEvent::Type::KeyDown : engine::InputEvent::Type::KeyUp;
        e.key = k;
        input->Push(e);
    };
    key(engine::Key::DownArrow, true);
    Step();
    key(engine::Key::DownArrow, false);
    // Longer than the 0.2 s hold, so a second move would show here if the released key still
    // counted, and the hold is over before Return is pressed.
    StepSeconds(0.3f);
    EXPECT_EQ(menu->buttonSelected, 1);  // one step: the hold lets a held key repeat only every 0.2 s
    key(engine::Key::Return, true);
    // Choosing goes through the same delayed call as a touch, so the page opens some frames after
    // the key is seen.
    Step(3);
    EXPECT_TRUE(menu->showingOptions);
    key(engine::Key::Return, false);
    key(engine::Key::Escape, true);
    Step(2);
    EXPECT_FALSE(menu->showingOptions);
}

TEST_F(MainMenuTest, TheOptionsPageGearOpensTheSettingsPageAndEscapeClosesOnlyThat) {
    MakeMenu();
    menu->Invoke("Options", 0);
    // The delayed call runs in the next frame; the second one makes sure the options page has been
    // drawn before its entries are looked up.
    Step(2);
    ASSERT_TRUE(menu->showingOptions);
    EXPECT_TRUE(Shows("Detail")) << "the page's own entries stay";
    const engine::GuiDrawItem* gear = nullptr;
    // All passes are searched, because Drawn looks only into the menu's own pass and would miss a
    // gear drawn by another.
    for (auto& p : gui->passes())
        for (auto& item : p.items)
            if (item.style == "Gear") gear = &item;
    ASSERT_NE(gear, nullptr);
    Press(gear->rect);
    Step();
    SettingsPage* page = world.FindObjectOfType<SettingsPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->open);
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::KeyDown;
    e.key = engine::Key::Escape;
    input->Push(e);
    // Both pages react to Escape, so the extra frame also catches the options page leaving one
    // frame late on the same key press.
    Step(2);
    EXPECT_FALSE(page->open);
    EXPECT_TRUE(menu->showingOptions) << "the Escape that closed the settings did not also leave the options";
}

TEST_F(MainMenuTest, AFinishedMissionHandsTheSceneToTheClosingSequence) {
    struct Case {
        // Only the exact text "True" counts as finished: "true" and an empty value both keep the
        // menu.
        const char* finished;
        bool withEndCam;
        bool closing;
    } cases[] = {{"True", true, true}, {"true", true, false}, {"False", true, false}, {"", true, false},
                 {"True", false, false}};  // no closing sequence to hand over to: the menu, and an error
    for (const Case& c : cases) {
        Prefs::SetString(SavedData::kFinished, c.finished);
        // Has to exist before MakeMenu, as the missing endCam is reported while the menu starts.
        testing_support::LogCapture log;
        MakeMenu(false, c.withEndCam);
        EXPECT_EQ(log.Contains("endCam is not set"), !c.withEndCam) << c.finished;
        EXPECT_EQ(menu->gameObject().activeSelf(), !c.closing) << c.finished;
        // The camera object is created even in the last case, just not handed to the menu, so it
        // can still be checked and must stay inactive.
        EXPECT_EQ(endCam->activeSelf(), c.closing) << c.finished;
        EXPECT_EQ(bodies->activeSelf(), c.closing) << c.finished;
        EXPECT_EQ(MenuPass() != nullptr, !c.closing) << c.finished;
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

}  // namespace

namespace {

// The world is drawn only between the bars: the camera's band meets the bars' inner edges (as
// drawn this frame), at more than one screen size, and the whole view comes back once the menu
// and its bars are gone.
TEST_F(MainMenuTest, TheCameraDrawsOnlyTheBandBetweenTheBars) {
    // Created and tagged before the menu, so the main camera is already there when the menu
    // starts.
    engine::GameObject* camObj = world.CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    auto* cam = camObj->AddComponent<engine::Camera>();
    MakeMenu();
    // The screen changes under a running menu, so both the bars and the camera's band have to be
    // worked out again; 1000 x 777 adds a shape that is not 16:9.
    for (engine::Screen size : {engine::Screen{1920, 1080}, engine::Screen{1280, 720}, engine::Screen{1000, 777}}) {
        world.screen = size;
        Step();
        auto bars = Drawn("Bars");
        ASSERT_EQ(bars.size(), 2u);
        const float H = static_cast<float>(size.height);
        // GUI rectangles run from the top, viewport points from the bottom.
        EXPECT_NEAR(cam->scissor.y, (H - bars[1].rect.y) / H, 1e-5f) << size.height;
        // y plus w is the band's upper edge. The first bar hangs from the top, so its height alone
        // gives its inner edge: a 108 pixel bar on a 1080 high screen would put it at 0.9.
        EXPECT_NEAR(cam->scissor.y + cam->scissor.w, (H - bars[0].rect.height) / H, 1e-5f) << size.height;
        EXPECT_EQ(cam->scissor.x, 0);
        EXPECT_EQ(cam->scissor.z, 1);
    }
    // Deactivating the menu is enough to give the view back: no frame is stepped before the check.
    menu->gameObject().SetActive(false);
    EXPECT_EQ(cam->scissor, engine::Vec4(0, 0, 1, 1));
}

}  // namespace
