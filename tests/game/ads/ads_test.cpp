// Adverts: the initialiser once per run, the ad unit by platform, one load and any number of
// shows, the log lines of every failure, and the local back end's support card.

#include "game/ads/ads_initialiser.h"
#include "game/ads/ads_shower.h"
#include "game/frontend/pause.h"

#include "engine/ads/interstitial_card.h"
#include "tests/engine/gui/gui_fixture.h"

namespace {

using engine::ads::Advertising;
using engine::ads::TestAdBackend;
using Call = TestAdBackend::Call;
using engine::GUI;

// Drives the initialiser and shower components against exchangeable advert back ends. Most tests
// use a recording back end that counts calls and can be told to fail; the last two swap in the one
// for unsupported platforms and the local card. An initialiser calls the back end as soon as it is
// added, a shower asks for its load in the first frame after it is added, and ShowAd then asks for
// the show, so the tests create them in that order. The log capture spans the whole test.
class AdsTest : public gui_testing::GuiTest {
protected:
    Advertising& ads = world.Service<Advertising>();
    TestAdBackend* backend = nullptr;
    testing_support::LogCapture log;

    void SetUp() override {
        auto b = std::make_unique<TestAdBackend>();
        // Ownership moves to Advertising on the next line. The raw pointer is kept for setting
        // failures and reading counts, and is good only while this back end is installed.
        backend = b.get();
        ads.UseBackend(std::move(b));
        ads.iOS = false;
    }
    AdsInitialiser* Initialiser() {
        auto* a = world.CreateObject("Ads")->AddComponent<AdsInitialiser>();
        return a;
    }
    AdsShower* Shower() {
        auto* s = world.CreateObject("Ads Shower")->AddComponent<AdsShower>();
        Step();  // its Start asks for the load
        return s;
    }
};

TEST_F(AdsTest, TheAdUnitFollowsThePlatform) {
    for (auto [iOS, unit] : {std::pair{false, "Interstitial_Android"}, {true, "Interstitial_iOS"}}) {
        // Set before the shower is created, so its Start already sees the platform.
        ads.iOS = iOS;
        EXPECT_EQ(Shower()->adUnitId(), unit);
    }
}

TEST_F(AdsTest, ASecondInitialiserDoesNotInitialiseAgainAndBothSurviveLoads) {
    Initialiser();
    Initialiser();
    // Compares the whole list, so a second Initialize or any other call would fail it. No frame
    // has been stepped, so the call must come from adding the component.
    EXPECT_EQ(backend->calls, (std::vector<Call>{{"Initialize", "", true}}));
    EXPECT_TRUE(log.Contains("Advertising initialisation complete."));
    world.scenes.RegisterCodeScene("Omaha", [](engine::World&) {});
    std::string error;
    // Loading an empty scene removes ordinary objects, so finding both initialisers afterwards
    // shows that they outlive a change of scene.
    ASSERT_TRUE(world.scenes.LoadSceneNow("Omaha", error)) << error;
    EXPECT_EQ(world.FindObjectsOfType<AdsInitialiser>().size(), 2u);
}

TEST_F(AdsTest, TwoShowRequestsShowTheOneLoadedAdvertTwice) {
    Initialiser();
    AdsShower* shower = Shower();
    shower->ShowAd();
    shower->ShowAd();
    EXPECT_EQ(backend->count("Load"), 1);
    // The second show needs no new load: the advert loaded at Start serves both requests.
    EXPECT_EQ(backend->count("Show"), 2);
    EXPECT_TRUE(log.Contains("Loading Ad: Interstitial_Android"));
    EXPECT_TRUE(log.Contains("Showing Ad: Interstitial_Android"));
    EXPECT_FALSE(log.Contains("Error"));
}

TEST_F(AdsTest, EveryFailureWritesOneLogLineAndTheGameGoesOn) {
    struct Case {
        const char* what;
        bool supported, failInitialize, failLoad, failShow;
        int initializeCalls;
        std::vector<std::string> lines;
    } cases[] = {
        {"an unsupported platform is never initialised", false, false, false, false, 0,
         {"Error loading Ad Unit: Interstitial_Android - NotInitialized - told to fail",
          "Error showing Ad Unit Interstitial_Android: NotReady - told to fail"}},
        {"initialisation fails", true, true, false, false, 1,
         {"Advertising initialisation failed: InvalidArgument - told to fail"}},
        {"the load fails", true, false, true, false, 1, {"Error loading Ad Unit: Interstitial_Android - NoFill - told to fail"}},
        {"the show fails", true, false, false, true, 1, {"Error showing Ad Unit Interstitial_Android: InternalError - told to fail"}},
    };
    for (auto& c : cases) {
        // Run again by hand for a fresh back end, so the call counts start from zero in each case.
        SetUp();
        backend->supported = c.supported;
        backend->failInitialize = c.failInitialize;
        backend->failLoad = c.failLoad;
        backend->failShow = c.failShow;
        // The capture is shared by all the cases, and a line left from an earlier one could
        // satisfy a later check.
        log.lines.clear();
        Initialiser();
        Shower()->ShowAd();
        EXPECT_EQ(backend->count("Initialize"), c.initializeCalls) << c.what;
        // Load and show requests reach the back end whatever came before.
        EXPECT_EQ(backend->count("Load"), 1) << c.what;
        EXPECT_EQ(backend->count("Show"), 1) << c.what;
        for (auto& line : c.lines) EXPECT_TRUE(log.Contains(line)) << c.what << ": " << line;
        // Clears this case's objects out of the shared world at once, so that no shower or
        // initialiser is still there when the next case starts.
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(AdsTest, TheUnsupportedBackEndOnlyLogs) {
    ads.UseBackend(std::make_unique<engine::ads::UnsupportedAdBackend>());
    Initialiser();
    Shower()->ShowAd();
    EXPECT_TRUE(log.Contains("Error loading Ad Unit: Interstitial_Android - NotInitialized"));
    EXPECT_TRUE(log.Contains("Error showing Ad Unit Interstitial_Android: NotInitialized"));
    // Neither the success nor the failure message of the initialiser may appear. The search is for
    // the spelling with an s, so the NotInitialized in the two error lines does not match.
    EXPECT_FALSE(log.Contains("initialisation"));
}

TEST_F(AdsTest, TheLocalCardHoldsTimeShieldsTheGameAndClosesAfterItsDelay) {
    auto local = std::make_unique<engine::ads::LocalAdBackend>(world);
    local->closeDelay = 3;
    auto* card = local.get();
    ads.UseBackend(std::move(local));
    int clicks = 0;
    Panel([&] {
        GUI::depth = 1;
        // The button covers the point tapped below, so each tap that gets past the card is
        // counted.
        if (GUI::Button({0, 0, 200, 200}, "")) ++clicks;
    }, "Hud");
    // The pause imposes time scale 1 every frame; the card must win while it is up.
    world.CreateObject("Player")->AddComponent<Pause>();
    Initialiser();
    Shower()->ShowAd();
    // No frame has run since ShowAd, so the card must be put up within that call.
    ASSERT_NE(card->card(), nullptr);
    Step(2);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    Tap(0, 100, 100);
    Step(3);
    EXPECT_EQ(clicks, 0);
    auto* shown = card->card()->GetComponent<engine::ads::InterstitialCard>();
    // Only a few frames have passed, well short of the 3 second delay.
    EXPECT_FALSE(shown->closable());
    // The time scale is still 0 here, so the delay has to be counted in time that the scale does
    // not stop.
    StepSeconds(3);
    ASSERT_TRUE(shown->closable());
    const engine::GuiPass* pass = PassNamed("Interstitial");
    ASSERT_NE(pass, nullptr);
    const engine::GuiDrawItem* close = nullptr;
    // Keeps the last button in the pass. The pointer refers to this frame's items, so its
    // rectangle is read before the next step.
    for (auto& i : pass->items)
        if (i.kind == engine::GuiDrawItem::Kind::Button) close = &i;
    ASSERT_NE(close, nullptr);
    Tap(0, close->rect.center().x, close->rect.center().y);
    Step(3);
    EXPECT_EQ(card->card(), nullptr);
    // With the card gone, the pause's scale of 1 holds again.
    EXPECT_EQ(engine::Time::timeScale(), 1);
    Tap(0, 100, 100);
    Step(3);
    // The same tap now reaches the button, which shows that the earlier count of 0 was the card's
    // doing and not a missed target.
    EXPECT_EQ(clicks, 1);
}

}  // namespace
