// The overlay's screens drawn by GL over the shipped mission: the intro card,
// the pause panel, the death card, the local advert's card and the loading screen, checked on
// known pixels.
// LANDFALL_OVERLAY_SCREENSHOTS=docs/screens keeps the pictures (intro_card.png, ...), drawn at
// 1920 x 1080.

#include "game/ads/ads_shower.h"
#include "game/frontend/fade.h"
#include "game/frontend/fade_gui.h"
#include "game/frontend/pause.h"
#include "game/player/player_controller.h"

#include "engine/ads/interstitial_card.h"
#include "engine/gui/internal/gui_system.h"
#include "engine/input/input.h"
#include "engine/input/internal/input_system.h"
#include "engine/platform/internal/app.h"
#include "engine/render/internal/render_system.h"
#include "tests/engine/render/offscreen_gl.h"
#include "tests/support/run_game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

// Runs the test's script once a frame, across scene loads; late, so that it sees what this
// frame's timed sequences did before the frame is drawn.
class ScreenDirector : public engine::Component {
    COMPONENT(ScreenDirector)
public:
    std::function<void()> script;
    void LateUpdate() override {
        if (script) script();
    }
};
REFLECT(ScreenDirector)

namespace {

using render_test::PngImage;
using render_test::Pixel;

int Brightness(const Pixel& p) { return (p.r + p.g + p.b) / 3; }

// Probes are written for 1920 x 1080 and scaled to the picture; y from the bottom.
float Scale(const PngImage& img) { return static_cast<float>(img.width) / 1920.0f; }

int BrightnessAt(const PngImage& img, float x, float y) { return Brightness(img.At(x * Scale(img), y * Scale(img))); }

// Pixels brighter than `level` in a rectangle, counted as a 1920 x 1080 picture would have them.
int BrightIn(const PngImage& img, int x0, int y0, int x1, int y1, int level) {
    const float s = Scale(img);
    int n = 0;
    for (float y = static_cast<float>(y0) * s; y < static_cast<float>(y1) * s; y += 2)
        for (float x = static_cast<float>(x0) * s; x < static_cast<float>(x1) * s; x += 2) n += Brightness(img.At(x, y)) > level;
    return static_cast<int>(static_cast<float>(n) / (s * s));
}

// The mean brightness of a square patch around (x, y).
int MeanAround(const PngImage& img, int x, int y) {
    int sum = 0, n = 0;
    for (int dy = -20; dy <= 20; dy += 4)
        for (int dx = -20; dx <= 20; dx += 4, ++n) sum += BrightnessAt(img, static_cast<float>(x + dx), static_cast<float>(y + dy));
    return sum / n;
}

TEST(OverlayScreenshot, TheCardsThePauseAndTheLoadingScreenOverTheMission) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* keep = std::getenv("LANDFALL_OVERLAY_SCREENSHOTS");
    const std::string dir = keep && *keep ? keep : testing_support::MakeTempDir("landfall-overlay");
    auto path = [&](const char* name) { return dir + "/" + name + ".png"; };

    engine::platform::Options o;
    o.headless = true;
    // Kept pictures are the documentation's 1920 x 1080; the check alone draws a quarter of that.
    o.width = keep && *keep ? 1920 : 960;
    o.height = keep && *keep ? 1080 : 540;
    o.dt = 0.1f;  // each typed letter is a frame (typing is sped up below)
    o.frames = 600;
    o.scene = "Screens";
    o.dataDir = testing_support::MakeTempDir("landfall-overlay-data");
    o.screenshot = testing_support::MakeTempDir("landfall-overlay-last") + "/last.png";  // asks for a GL context
    std::vector<std::string> taken;
    {
        engine::platform::App app(o);
        engine::World& world = app.world();
        int stage = 0, wait = 0;
        auto capture = [&](const char* name) {
            world.Service<engine::RenderSystem>().CaptureScreenshot(path(name));
            taken.push_back(name);
        };
        auto tap = [&](engine::Vec2 at) {
            for (auto type : {engine::InputEvent::Type::Down, engine::InputEvent::Type::Up}) {
                engine::InputEvent e;
                e.type = type;
                e.finger = 3;
                e.position = {at.x, static_cast<float>(o.height) - at.y};
                e.frame = engine::Time::frameCount() + (type == engine::InputEvent::Type::Up ? 2 : 1);
                world.Service<engine::InputSystem>().Schedule({e});
            }
        };
        world.scenes.RegisterCodeScene("Screens", [&](engine::World& w) {
            auto* d = w.CreateObject("Director")->AddComponent<ScreenDirector>();
            w.DontDestroyOnLoad(d->gameObject());
            w.scenes.LoadScene("Omaha");
            d->script = [&] {
                FadeGUI* overlay = world.FindObjectOfType<FadeGUI>();
                Pause* pause = world.FindObjectOfType<Pause>();
                PlayerController* player = world.FindObjectOfType<PlayerController>();
                if (stage == 12) world.RequestQuit();
                if (world.scenes.activeSceneName() != "Omaha" || !overlay || !pause || !player) return;
                if (wait > 0) {
                    --wait;
                    return;
                }
                switch (stage) {
                    case 0:  // the intro card, typed quickly
                        overlay->typeSpeed = 0;
                        ++stage;
                        break;
                    case 1:
                        if (overlay->typing) break;
                        capture("intro_card");
                        ++stage;
                        break;
                    case 2:  // the card skipped; the pause button tapped on a clear screen
                        overlay->StopAllCoroutines();
                        overlay->showDeadGuy = false;
                        Fade::alphaVal = 0;
                        tap({20, 20});
                        wait = 6;
                        ++stage;
                        break;
                    case 3:
                        EXPECT_TRUE(pause->paused);
                        capture("pause_panel");
                        ++stage;
                        break;
                    case 4:  // the death card of the soldier the intro named
                        pause->paused = false;
                        player->dead = true;
                        overlay->writing = {overlay->writing.size() > 2 ? overlay->writing[2] : "Joe Bloggs", ""};
                        overlay->showDeadGuy = true;
                        overlay->SetChar();
                        ++stage;
                        break;
                    case 5:
                        if (!overlay->typedWords.ends_with(" 1944") || Fade::alphaVal != 0.5f) break;
                        capture("death_card");
                        ++stage;
                        break;
                    case 6: {  // the local advert's card, as a respawn would show it
                        overlay->StopAllCoroutines();
                        overlay->showDeadGuy = false;
                        Fade::alphaVal = 0;
                        player->dead = false;
                        auto& ads = world.Service<engine::ads::Advertising>();
                        ads.UseBackend(std::make_unique<engine::ads::LocalAdBackend>(world));
                        ads.backend().Initialize("landfall-test", true, {});
                        auto* shower = world.FindObjectOfType<AdsShower>();
                        ASSERT_NE(shower, nullptr);
                        shower->LoadAd();
                        shower->ShowAd();
                        wait = 2;
                        ++stage;
                        break;
                    }
                    case 7: {
                        capture("advert_card");
                        ++stage;
                        break;
                    }
                    case 8: {  // closed in the next frame: the picture is taken after this one's GUI
                        auto* local = dynamic_cast<engine::ads::LocalAdBackend*>(&world.Service<engine::ads::Advertising>().backend());
                        ASSERT_TRUE(local && local->card());
                        local->card()->GetComponent<engine::ads::InterstitialCard>()->Close();
                        wait = 2;
                        ++stage;
                        break;
                    }
                    case 9:  // quitting to the menu by the panel's Quit: the loading screen
                        tap({20, 20});
                        wait = 6;
                        ++stage;
                        break;
                    case 10:
                        for (auto& pass : world.Service<engine::GuiSystem>().passes())
                            for (auto& item : pass.items)
                                if (item.style == "Quit") tap(item.rect.center());
                        ++stage;
                        break;
                    case 11:  // once the bar has begun to fill
                        if (overlay->loadBarProg <= 0) break;
                        capture("loading_screen");
                        ++stage;
                        break;
                    default:
                        world.RequestQuit();
                }
            };
        });
        ASSERT_EQ(app.Run(), 0);
    }
    ASSERT_EQ(taken, (std::vector<std::string>{"intro_card", "pause_panel", "death_card", "advert_card", "loading_screen"}));

    PngImage intro = render_test::ReadPng(path("intro_card"));
    PngImage paused = render_test::ReadPng(path("pause_panel"));
    PngImage death = render_test::ReadPng(path("death_card"));
    PngImage loading = render_test::ReadPng(path("loading_screen"));
    PngImage advert = render_test::ReadPng(path("advert_card"));
    for (auto* img : {&intro, &paused, &death, &loading, &advert}) {
        ASSERT_EQ(img->width, o.width);
        ASSERT_EQ(img->height, o.height);
    }
    // The intro card: black all over, with the typed lines in the middle.
    EXPECT_EQ(BrightnessAt(intro, 100, 100), 0);
    EXPECT_EQ(BrightnessAt(intro, 1800, 900), 0);
    EXPECT_GT(BrightIn(intro, 480, 270, 1440, 810, 150), 200);
    // The pause panel: the dark column in the middle, the world beside it.
    EXPECT_LT(MeanAround(paused, 960, 60), 40);
    EXPECT_GT(MeanAround(paused, 200, 540), 40);
    EXPECT_GT(BrightIn(paused, 640, 700, 1280, 820, 150), 50);  // "Continue"
    // The death card: the world at half, the years typed over it.
    const int clear = MeanAround(paused, 200, 540), dimmed = MeanAround(death, 200, 540);
    EXPECT_GT(dimmed, clear * 3 / 10);
    EXPECT_LT(dimmed, clear * 7 / 10);
    // The text is drawn at the veil's own opacity, so it is half bright too.
    EXPECT_GT(BrightIn(death, 480, 270, 1440, 810, 110), 200);
    // The advert: the veil over the world, the sand-coloured card in the middle.
    EXPECT_LT(MeanAround(advert, 100, 540), 25);
    EXPECT_GT(MeanAround(advert, 960, 700), 150);
    // The loading screen: black, the loading word and the bar's frame.
    EXPECT_EQ(BrightnessAt(loading, 100, 1000), 0);
    EXPECT_GT(BrightIn(loading, 640, 160, 1280, 360, 150), 50);
    EXPECT_GT(BrightIn(loading, 320, 30, 1600, 110, 150), 50);
}

}  // namespace
