// Music: the cross-fade through silence, silence above track 9, the same track restarting,
// and the menu music carried across loads until the menu brings a fresh copy.

#include "game/frontend/ddol.h"
#include "game/frontend/music.h"

#include "engine/audio/audio_clip.h"
#include "tests/support/world_fixture.h"

namespace {

using engine::AudioClip;
using engine::AudioClipRef;
using engine::AudioSource;

AudioClipRef Tone(const char* name, float length) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->length = length;
    c->sampleRate = 8000;
    c->voices.resize(1);
    std::string error;
    EXPECT_TRUE(c->OnLoaded(error)) << error;
    return AudioClipRef(c);
}

class MusicTest : public testing_support::WorldTest {
protected:
    static constexpr float kFrame = 0.125f;  // exact in binary
    AudioClipRef landing = Tone("Landing", 60), advance = Tone("Advance", 60);
    Music* music = nullptr;
    AudioSource* source = nullptr;

    void SetUp() override {
        auto* obj = world.CreateObject("Music");
        source = obj->AddComponent<AudioSource>();
        source->clip = landing;
        source->loop = true;
        source->volume = 0.6f;
        music = obj->AddComponent<Music>();
        music->songs = {landing, advance};
        Step(1, kFrame);
    }
};

TEST_F(MusicTest, AChangeFadesOutForASecondThenPlaysTheTrackFromItsStartAndFadesIn) {
    struct Case {
        const char* what;
        int track;
        const char* clipAfter;
        float volumeAfter;
        bool restarted;
    } cases[] = {
        {"another track", 1, "Advance", 0.6f, true},
        {"the same track starts again", 0, "Landing", 0.6f, true},
        {"above 9: silence, the track plays on", 10, "Landing", 0, false},
    };
    for (auto& c : cases) {
        source->clip = landing;
        source->volume = 0.6f;
        source->Play();
        Step(24, kFrame);  // three seconds into the track
        music->ChangeMusic(c.track);
        Step(4, kFrame);
        EXPECT_NEAR(source->volume, 0.3f, 0.01f) << c.what;
        Step(4, kFrame);
        EXPECT_EQ(source->clip->name, c.clipAfter) << c.what;
        EXPECT_TRUE(source->isPlaying()) << c.what;
        EXPECT_EQ(source->time() < 1, c.restarted) << c.what;
        Step(12, kFrame);
        EXPECT_EQ(source->volume, c.volumeAfter) << c.what;
    }
}

TEST_F(MusicTest, TheFadesStandStillWhileThePauseHoldsTime) {
    music->ChangeMusic(1);
    Step(4, kFrame);
    engine::Time::SetTimeScale(0);
    Step(16, kFrame);
    EXPECT_NEAR(source->volume, 0.3f, 0.01f);
    engine::Time::SetTimeScale(1);
}

class MenuMusicTest : public testing_support::WorldTest {
protected:
    static constexpr float kFrame = 0.125f;
    AudioClipRef theme = Tone("MenuTheme", 60);

    MenuMusicTest() {
        world.scenes.RegisterCodeScene("Main Menu", [this](engine::World& w) { Carrier(w); });
        world.scenes.RegisterCodeScene("Omaha", [](engine::World& w) { w.CreateObject("Beach"); });
    }
    engine::GameObject* Carrier(engine::World& w) {
        auto* obj = w.CreateObject("Menu Music");
        auto* s = obj->AddComponent<AudioSource>();
        s->clip = theme;
        s->loop = true;
        obj->AddComponent<DDOL>();
        return obj;
    }
    void Load(const char* scene) {
        std::string error;
        ASSERT_TRUE(world.scenes.LoadSceneNow(scene, error)) << error;
    }
    size_t Carriers() const { return world.FindObjectsOfType<DDOL>().size(); }
};

TEST_F(MenuMusicTest, TheThemePlaysOnThroughTheMission) {
    Load("Main Menu");
    Step(8, kFrame);
    auto* source = world.FindObjectOfType<DDOL>()->GetComponent<AudioSource>();
    Load("Omaha");
    Step(8, kFrame);
    ASSERT_EQ(Carriers(), 1u);
    EXPECT_EQ(world.FindObjectOfType<DDOL>()->GetComponent<AudioSource>(), source);
    EXPECT_NEAR(source->time(), 2, 0.2f);  // not restarted by the load
}

TEST_F(MenuMusicTest, BackInTheMenuTheCarriedCopyGoesOnceItsMusicIsPastTwoSeconds) {
    struct Case {
        const char* what;
        float carriedAt;  // the carried music's position when the menu loads
        float goneAfter;  // seconds of music before it is destroyed
    } cases[] = {
        {"at 1.5 s it goes half a second later", 1.5f, 0.5f},
        {"at 30 s it goes on the menu's first frame", 30, 0},
    };
    for (auto& c : cases) {
        Load("Omaha");
        engine::GameObject* carried = Carrier(world);
        Step(1, kFrame);  // its Start keeps it across loads
        carried->GetComponent<AudioSource>()->Play();  // made outside a load: the clip came after its OnEnable
        carried->GetComponent<AudioSource>()->SetTime(c.carriedAt);
        engine::Ref<engine::GameObject> ref(carried);
        Load("Main Menu");
        ASSERT_EQ(Carriers(), 2u) << c.what;
        int frames = 0;
        while (ref && frames < 40) {
            Step(1, kFrame);
            ++frames;
        }
        EXPECT_FALSE(ref) << c.what;
        // Within two frames: the position must be past 2 s (not at it) when an Update reads it,
        // and destruction lands at the end of that frame.
        EXPECT_NEAR(frames * kFrame, c.goneAfter, 2 * kFrame + 0.01f) << c.what;
        ASSERT_EQ(Carriers(), 1u) << c.what;
        EXPECT_LT(world.FindObjectOfType<DDOL>()->GetComponent<AudioSource>()->time(), 2) << c.what;
        for (auto* d : world.FindObjectsOfType<DDOL>()) world.Destroy(&d->gameObject());
        Step(1, kFrame);
    }
}

}  // namespace
