// The overlay: the intro and death cards and their typewriter, the soldiers' names, the
// notices, and the loading screen with its word and its bar.

#include "game/frontend/fade.h"
#include "game/frontend/fade_gui.h"
#include "game/player/player_controller.h"

#include "engine/audio/audio_listener.h"
#include "engine/render/internal/render_system.h"
#include "tests/engine/gui/gui_fixture.h"

#include <chrono>
#include <future>
#include <thread>

namespace {

using engine::GuiDrawItem;

// `count` copies of `name`, "|"-separated: every soldier then gets the same, known name.
std::string Names(const std::string& name, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += (i ? "|" : "") + name;
    return out;
}

// A skin holding `styles`, with its label style named "label".
engine::AssetRef<engine::GUISkin> Skin(std::initializer_list<const char*> styles) {
    auto skin = std::make_shared<engine::GUISkin>();
    skin->name = "Test";
    skin->label.name = "label";
    for (const char* n : styles) {
        engine::GUIStyle st;
        st.name = n;
        st.normal.background.color = {0, 0, 0, 1};
        skin->customStyles.push_back(st);
    }
    return engine::AssetRef<engine::GUISkin>(skin);
}

class FadeGUITest : public gui_testing::GuiTest {
protected:
    engine::AssetRef<engine::GUISkin> skin = Skin({"Black", "Medal Earned", "ThirdUnlocked"});
    engine::AssetRef<engine::GUISkin> loadSkin =
        Skin({"Black", "Loading", "Loading1", "Loading2", "Loading3", "LoadingFill", "LoadingBackground"});

    FadeGUI* Overlay(std::vector<std::string> writing, const std::string& first = "Ada", const std::string& last = "Lovelace") {
        auto* obj = world.CreateObject("Overlay");
        obj->AddComponent<engine::AudioSource>();
        auto* o = obj->AddComponent<FadeGUI>();
        o->firstNames = Names(first, 99);
        o->lastNames = Names(last, 100);
        o->writing = std::move(writing);
        o->skin = skin;
        o->loadSkin = loadSkin;
        return o;
    }
    const GuiDrawItem* Item(const std::string& style, const std::string& text = "") const {
        for (auto& p : gui.passes())
            for (auto& i : p.items)
                if (i.style == style && (text.empty() || i.text == text)) return &i;
        return nullptr;
    }
    // Steps frames until `done` holds (at most `seconds`); the real seconds it took.
    float StepUntil(const std::function<bool()>& done, float seconds = 10) {
        int frames = 0;
        while (!done() && frames < static_cast<int>(seconds / kDt)) {
            Step();
            ++frames;
        }
        return static_cast<float>(frames) * kDt;
    }
    void TearDown() override { engine::Time::SetTimeScale(1); }
};

TEST_F(FadeGUITest, TheMissionIntroTypesTheCardThenFadesInAndKeepsTheName) {
    FadeGUI* o = Overlay({"Omaha Beach", "6 June 1944", "", ""});
    o->showDeadGuy = true;
    auto* later = world.CreateObject("Later");
    later->SetActive(false);
    o->objToActivate = {later};
    Step();
    EXPECT_EQ(Fade::alphaVal, 1);
    EXPECT_EQ(engine::AudioListener::volume(), 1);
    EXPECT_EQ(o->typedWords, "");
    StepUntil([&] { return !o->typing; });
    // The run stops after the last name; its last step still types the line break after it.
    EXPECT_EQ(o->typedWords, "Omaha Beach\n6 June 1944\nAda Lovelace\n");
    EXPECT_EQ(o->lastWord, "Lovelace");
    StepSeconds(2.4f);
    EXPECT_EQ(Fade::alphaVal, 1);  // 2.5 s on the finished card before the fade
    StepSeconds(2.2f);
    EXPECT_EQ(Fade::alphaVal, 0);
    EXPECT_EQ(o->writing, (std::vector<std::string>{"Ada Lovelace", ""}));
    EXPECT_EQ(o->typedWords, "Ada Lovelace");
    EXPECT_FALSE(o->showDeadGuy);
    EXPECT_TRUE(later->activeSelf());
}

TEST_F(FadeGUITest, TheMenuFadesInAfterASecondWithoutACard) {
    world.scenes.RegisterCodeScene("Main Menu", [](engine::World&) {});
    std::string error;
    ASSERT_TRUE(world.scenes.LoadSceneNow("Main Menu", error)) << error;
    FadeGUI* o = Overlay({});
    StepSeconds(1.5f);
    EXPECT_FALSE(o->typing);
    EXPECT_NEAR(Fade::alphaVal, 0.75f, 0.02f);
    StepSeconds(2);
    EXPECT_EQ(Fade::alphaVal, 0);
    EXPECT_EQ(engine::AudioListener::volume(), 1);
    EXPECT_TRUE(o->writing.empty());
}

TEST_F(FadeGUITest, ARecreatedOrResumedPlayerOnlyKeepsItsNameBooks) {
    struct Case {
        const char* what;
        bool spawned, loaded;
        std::vector<std::string> writing;
        std::vector<std::string> writingAfter;
        const char* typedAfter;
    } cases[] = {
        {"re-created: the old overlay's soldier", true, false, {"Joe Bloggs", "1920 - 1944", "x"},
         {"Joe Bloggs", "1920 - 1944"}, "1920 - 1944"},
        {"resumed: a fresh soldier", false, true, {"a", "b", "", ""}, {"Ada Lovelace", ""}, "Ada Lovelace"},
    };
    for (auto& c : cases) {
        Fade::alphaVal = 0.3f;
        PlayerController::playingMission = true;
        FadeGUI* o = Overlay(c.writing);
        o->spawned = c.spawned;
        o->loaded = c.loaded;
        StepSeconds(5);
        EXPECT_EQ(o->writing, c.writingAfter) << c.what;
        EXPECT_EQ(o->typedWords, c.typedAfter) << c.what;
        EXPECT_EQ(Fade::alphaVal, 0.3f) << c.what;  // no fade of its own
        EXPECT_EQ(PlayerController::playingMission, !c.loaded) << c.what;
        world.Destroy(&o->gameObject());
        Step();
    }
}

TEST_F(FadeGUITest, TheLastWordIsTheNamesSecondWord) {
    struct Case {
        const char* first;
        const char* lastWord;
        const char* typed;  // the death card's new name, as far as typing went
    } cases[] = {
        {"Ada", "Lovelace", "Ada Lovelace\n"},  // the name typed whole, then its line break
        {"Mary Ann", "Ann", "Mary Ann "},       // stops inside the name, one letter on
    };
    for (auto& c : cases) {
        FadeGUI* o = Overlay({"Joe Bloggs", ""}, c.first, "Lovelace");
        o->spawned = true;
        Step();
        o->showDeadGuy = true;
        o->SetChar();
        StepSeconds(2.1f);  // the year line, then the cleared card with the next name
        StepUntil([&] { return !o->typing; });
        Step(15);
        EXPECT_EQ(o->lastWord, c.lastWord) << c.first;
        EXPECT_EQ(o->typedWords, c.typed) << c.first;
        world.Destroy(&o->gameObject());
        Step();
    }
}

TEST_F(FadeGUITest, TheDeathCardTypesTheYearsThenTheNextSoldierAndClearsTheScreen) {
    Fade::alphaVal = 0;
    FadeGUI* o = Overlay({"Joe Bloggs", ""});
    o->spawned = true;
    Step();
    for (int death = 0; death < 4; ++death) {
        o->showDeadGuy = true;
        o->SetChar();
        StepSeconds(0.25f);
        EXPECT_NEAR(Fade::alphaVal, 0.25f, 0.02f);
        StepSeconds(1.6f);
        // "19xx - 1944" typed under the fallen soldier's name.
        const std::string fallen = death == 0 ? "Joe Bloggs" : "Ada Lovelace";
        ASSERT_EQ(o->typedWords.rfind(fallen + "\n", 0), 0u) << o->typedWords;
        std::string years = o->typedWords.substr(fallen.size() + 1);
        ASSERT_EQ(years.size(), 11u) << years;
        EXPECT_EQ(years.substr(4), " - 1944");
        int born = std::stoi(years.substr(0, 4));
        EXPECT_GE(born, 1909);
        EXPECT_LE(born, 1927);
        EXPECT_EQ(o->lastWord, " 1944");
        EXPECT_EQ(Fade::alphaVal, 0.5f);
        StepUntil([&] { return !o->showDeadGuy; });
        EXPECT_EQ(o->writing, (std::vector<std::string>{"Ada Lovelace", ""}));
        StepSeconds(0.6f);
        EXPECT_EQ(Fade::alphaVal, 0);
    }
}

TEST_F(FadeGUITest, TheTypewriterRunsOnRealTimeWhileThePauseStopsTheLineBreakWait) {
    FadeGUI* o = Overlay({"Abcdefghij", "K", "", ""});
    o->showDeadGuy = true;
    StepUntil([&] { return !o->typedWords.empty(); });
    engine::Time::SetTimeScale(0);
    float took = StepUntil([&] { return o->typedWords == "Abcdefghij"; });
    EXPECT_GT(took, 0.85f);  // ten letters at 0.1 s of real time each
    EXPECT_LT(took, 1.2f);
    StepSeconds(2);
    EXPECT_EQ(o->typedWords, "Abcdefghij\n");  // the 0.2 s at the break is game time
    engine::Time::SetTimeScale(1);
    StepSeconds(0.5f);
    EXPECT_EQ(o->typedWords.rfind("Abcdefghij\nK", 0), 0u) << o->typedWords;
}

TEST_F(FadeGUITest, TheLoadingWordCyclesFromTheFirstCall) {
    FadeGUI* o = Overlay({});
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        o->CallMethod("ChangeLoading");
        seen.push_back(o->loadingInt);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1}));
}

// A scene read on the loading thread that stops at `progress` until the test lets it finish.
class HeldSource : public engine::SceneSource {
public:
    std::promise<void> release, reported;
    std::shared_future<void> released = release.get_future().share();
    std::shared_ptr<engine::PreparedScene> Prepare(const std::string& name, std::string&,
                                                   std::atomic<float>& progress) override {
        progress = 0.45f;
        reported.set_value();
        released.wait();
        auto s = std::make_shared<engine::PreparedScene>();
        s->name = name;
        return s;
    }
    bool Build(const engine::PreparedScene&, engine::World& world, std::string&) override {
        world.CreateObject("Arrived");
        return true;
    }
};

TEST_F(FadeGUITest, TheBarFollowsTheLoadAndIsDrawnFullWhenTheHeldLoadIsReady) {
    auto source = std::make_shared<HeldSource>();
    world.scenes.SetSource(source);
    FadeGUI* o = Overlay({});
    o->spawned = true;
    Step();
    engine::Ref<FadeGUI> ref(o);
    o->StartLoading("Next");
    StepSeconds(0.3f);
    // The loading thread reports its progress when it gets to run, however loaded the machine:
    // the frame after that shows it. The limit only keeps a load that never starts from hanging.
    if (source->reported.get_future().wait_for(std::chrono::minutes(2)) != std::future_status::ready) {
        source->release.set_value();
        FAIL() << "the loading thread never started the read";
    }
    Step();
    EXPECT_TRUE(o->loading);
    ASSERT_NE(Item("LoadingFill"), nullptr);
    EXPECT_FLOAT_EQ(o->loadBarLength, 1280 / 1.5f);
    EXPECT_FLOAT_EQ(Item("LoadingFill")->rect.width, o->loadBarLength * 0.45f);
    EXPECT_EQ(Item("LoadingBackground")->rect.width, o->loadBarLength);
    ASSERT_NE(Item("Black"), nullptr);  // the loading screen's own, opaque, whatever the fade
    EXPECT_EQ(Item("Black")->tint.a, 1);
    EXPECT_NE(Item(o->loadingWords[static_cast<size_t>(o->loadingInt)]), nullptr);
    source->release.set_value();
    // The thread still has to return the read scene: frames until a frame has taken it over.
    for (int i = 0; i < 20000 && ref && o->loadBarProg < o->loadBarLength; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Step();
    }
    ASSERT_TRUE(ref);
    EXPECT_EQ(Item("LoadingFill")->rect.width, o->loadBarLength);
    Step();
    EXPECT_FALSE(ref);  // the new scene replaced the old one
    EXPECT_NE(world.Find("Arrived"), nullptr);
}

TEST_F(FadeGUITest, AFailedLoadGivesTheSceneBack) {
    FadeGUI* o = Overlay({});
    o->spawned = true;
    Step();
    testing_support::LogCapture log;
    o->StartLoading("Nowhere");
    StepSeconds(0.6f);
    EXPECT_FALSE(o->loading);
    EXPECT_TRUE(log.Contains("cannot load \"Nowhere\""));
    EXPECT_FALSE(o->IsInvoking("ChangeLoading"));
}

TEST_F(FadeGUITest, TheNoticesStayInPlaceAndTheMedalPictureWaitsForAMedal) {
    FadeGUI* o = Overlay({});
    o->spawned = true;
    Step();
    const GuiDrawItem* saved = Item("label", "Progress saved");
    ASSERT_NE(saved, nullptr);
    const engine::Rect before = saved->rect;
    EXPECT_EQ(saved->tint.a, 0);
    ASSERT_NE(Item("Medal Earned"), nullptr);
    EXPECT_EQ(Item("Medal Earned")->tint.a, 0);  // the empty banner is drawn, unseen
    EXPECT_EQ(Item("ThirdUnlocked"), nullptr);

    o->StartCoroutine(o->ShowSaving());
    o->ShowMedal("Third");
    StepSeconds(1.5f);
    EXPECT_EQ(Item("label", "Progress saved")->tint.a, 1);
    ASSERT_NE(Item("ThirdUnlocked"), nullptr);
    EXPECT_EQ(Item("ThirdUnlocked")->tint.a, 1);
    o->loading = true;  // the loading screen up: the notice keeps its place
    Step();
    EXPECT_EQ(Item("label", "Progress saved")->rect, before);
    StepSeconds(2);
    EXPECT_EQ(o->savingAlpha, 0);  // 1 s in, 1 s held, 1 s out
    EXPECT_GT(o->medalsAlpha(), 0);  // the medal is held 2 s
}

}  // namespace

// The renderer skips the world only under a black screen that hides all of it: the fade at its
// darkest or the loading screen, of a style that is opaque.
TEST_F(FadeGUITest, TheWorldIsLeftUndrawnOnlyUnderAnOpaqueBlackScreen) {
    struct Case {
        const char* name;
        float alpha;
        bool loading;
        float styleAlpha;
        bool covers;
    };
    const Case cases[] = {
        {"the fade at its darkest", 1, false, 1, true},
        {"the fade a step short of black", 0.999f, false, 1, false},
        {"no fade", 0, false, 1, false},
        {"the loading screen, whatever the fade", 0, true, 1, true},
        {"a black style that lets the world through", 1, false, 0.95f, false},
        {"a loading screen that lets the world through", 1, true, 0.95f, false},
    };
    for (const Case& c : cases) {
        auto seeThrough = std::make_shared<engine::GUISkin>(*skin);
        for (auto& st : seeThrough->customStyles) st.normal.background.color.a = c.styleAlpha;
        FadeGUI* o = Overlay({"a", "b", "", ""});
        o->skin = o->loadSkin = engine::AssetRef<engine::GUISkin>(seeThrough);
        o->loading = c.loading;
        Fade::alphaVal = c.alpha;
        EXPECT_EQ(o->CoversScreen(), c.covers) << c.name;
        auto& rs = world.Service<engine::RenderSystem>();
        o->LateUpdate();
        EXPECT_EQ(rs.coveredThisFrame(), c.covers) << c.name << ": what the renderer was told";
        Step();  // the render step takes the word for one frame only
        EXPECT_FALSE(rs.coveredThisFrame()) << c.name;
        world.Destroy(&o->gameObject());
    }
}
