// Sources on the null back end: playback position and pitch, looping, one-shots over the clip,
// disabled sources, clamped volumes, spatial placement and the master volume.

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/internal/null_audio_backend.h"
#include "tests/support/world_fixture.h"

#include <cmath>

namespace {

using engine::AudioClip;
using engine::AudioClipRef;
using engine::AudioSource;

// A quiet tone of `length` seconds at a low rate, so that tests synthesise little.
AudioClipRef Tone(float length) {
    auto c = std::make_shared<AudioClip>();
    c->name = "Tone";
    c->length = length;
    c->sampleRate = 8000;
    // One voice with its default settings is enough, but there must be one: a recipe without
    // voices is refused.
    c->voices.resize(1);
    std::string error;
    EXPECT_TRUE(c->OnLoaded(error)) << error;
    return AudioClipRef(c);
}

// Steps a test world in fixed frames and looks at the result from two sides: what the source
// reports, and which voices and gains the null back end holds.
class AudioSourceTest : public testing_support::WorldTest {
protected:
    static constexpr float kFrame = 0.125f;  // exact in binary: positions sum without error

    // The clip is assigned after the component has been added, so it is not there yet when the
    // source wakes; tests that want sound call `Play` themselves.
    AudioSource* Source(AudioClipRef clip, const char* name = "Speaker") {
        auto* s = world.CreateObject(name)->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        return s;
    }
    engine::NullAudioBackend& backend() {
        // Casting to a reference throws at once if the world runs on another back end, rather than
        // handing tests a null pointer.
        return dynamic_cast<engine::NullAudioBackend&>(world.Service<engine::AudioSystem>().backend());
    }
    void Frames(int n) { Step(n, kFrame); }
};

TEST_F(AudioSourceTest, PositionAdvancesWithFramesTimesPitch) {
    struct Row {
        float pitch;
        int frames;
        float position;
    };
    // Eight frames of 0.125 s make one second, so the position equals the pitch. Pitches 0 and -1
    // both hold the clip at 0, yet the source still counts as playing.
    for (Row r : {Row{1, 8, 1}, Row{0.5f, 8, 0.5f}, Row{2, 8, 2}, Row{0, 8, 0}, Row{-1, 8, 0}}) {
        auto* s = Source(Tone(10));
        s->pitch = r.pitch;
        s->Play();
        Frames(r.frames);
        EXPECT_TRUE(s->isPlaying()) << "pitch " << r.pitch;
        EXPECT_FLOAT_EQ(s->time(), r.position) << "pitch " << r.pitch;
        world.Destroy(&s->gameObject());
    }
}

TEST_F(AudioSourceTest, AClipPlaysToItsEndOnceOrLoops) {
    auto* once = Source(Tone(0.5f), "Once");
    auto* looped = Source(Tone(0.5f), "Looped");
    looped->loop = true;
    once->Play();
    looped->Play();
    // 0.375 s, still short of the 0.5 s clip.
    Frames(3);
    EXPECT_TRUE(once->isPlaying());
    Frames(1);  // 0.5 s: the end
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(once->time(), 0);
    Frames(2);  // 0.75 s
    EXPECT_TRUE(looped->isPlaying());
    // Six frames in all make 0.75 s, one pass of 0.5 s and 0.25 s into the next.
    EXPECT_FLOAT_EQ(looped->time(), 0.25f);
}

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginning) {
    auto* s = Source(Tone(10));
    s->Play();
    Frames(4);
    s->Play();
    EXPECT_EQ(s->time(), 0);
    // The second `Play` replaces the running voice; a count of 2 would mean the old one was left
    // sounding underneath.
    EXPECT_EQ(backend().playingVoices(), 1u);
}

TEST_F(AudioSourceTest, OneShotsSoundOverTheClipAndEndOnTheirOwn) {
    auto* s = Source(Tone(10));
    s->Play();
    Frames(2);
    s->PlayOneShot(Tone(0.25f), 0.5f);
    s->PlayOneShot(Tone(0.5f));
    // The clip and two one-shots, each with a voice of its own.
    EXPECT_EQ(backend().playingVoices(), 3u);
    Frames(2);  // the short one-shot is over, the longer one and the clip go on
    EXPECT_EQ(backend().playingVoices(), 2u);
    EXPECT_FLOAT_EQ(s->time(), 0.5f);  // one-shots leave the clip's position alone
    // Stops the one-shots along with the clip: the 0.5 s one still has 0.25 s to go, and the count
    // must fall to 0.
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(backend().playingVoices(), 0u);
}

TEST_F(AudioSourceTest, AOneShotAloneCountsAsPlaying) {
    // An empty clip reference is allowed: there is no position to report, so `time()` stays 0
    // while the one-shot alone keeps `isPlaying()` true.
    auto* s = Source(AudioClipRef());
    s->PlayOneShot(Tone(0.25f));
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0);
    Frames(2);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, ADisabledSourceIsSilentAndPlaysAgainWhenEnabled) {
    auto* s = Source(Tone(10));
    s->Play();
    s->PlayOneShot(Tone(1));
    Frames(2);
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(backend().playingVoices(), 0u);
    // Calls made while the source is disabled start nothing.
    s->Play();
    s->PlayOneShot(Tone(1));
    EXPECT_EQ(backend().playingVoices(), 0u);
    s->SetEnabled(true);  // playOnAwake: from the start
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0);
    // With the flag off, coming back to life through the object's active state must leave the
    // source silent, which shows that the earlier restart came from the flag.
    s->playOnAwake = false;
    s->gameObject().SetActive(false);
    s->gameObject().SetActive(true);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, ASourceMadeWithItsClipPlaysOnCreation) {
    AudioSource* s = nullptr;
    {
        // The source wakes when the batch closes at the end of this scope, by which time the clip
        // is set. That is why `s` is declared outside and no `Play` is needed.
        engine::World::Batch batch(world);  // as a scene or a template is made: fields first
        s = world.CreateObject("Explosion")->AddComponent<AudioSource>();
        s->clip = Tone(1);
    }
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, DestroyingTheObjectStopsItsSounds) {
    auto* s = Source(Tone(10));
    s->Play();
    s->PlayOneShot(Tone(1));
    world.Destroy(&s->gameObject());
    Frames(1);
    EXPECT_EQ(backend().playingVoices(), 0u);
}

TEST_F(AudioSourceTest, SoundGoesOnWhileGameTimeIsStopped) {
    auto* s = Source(Tone(10));
    s->Play();
    world.time.timeScale = 0;
    Frames(4);
    // Four frames of 0.125 s still advance the clip by 0.5 s, so the position follows real frame
    // time and not the scaled game time.
    EXPECT_FLOAT_EQ(s->time(), 0.5f);
}

TEST_F(AudioSourceTest, VolumesOutsideZeroToOneKeepTheirValueAndSoundClamped) {
    struct Row {
        float volume;
        float oneShotScale;
        float clipGain;
        float oneShotGain;
    };
    // The clamp falls on the product of volume and scale, not on each factor: 0.8 x 2 = 1.6 is
    // heard as 1, where a scale clamped first would give 0.8. Likewise 0.5 x 0.5 gives 0.25, and
    // -0.2 gives 0.
    for (Row r : {Row{0.5f, 0.5f, 0.5f, 0.25f}, Row{1.5f, 1, 1, 1}, Row{-0.2f, 1, 0, 0}, Row{0.8f, 2, 0.8f, 1}}) {
        auto* s = Source(Tone(10));
        s->Play();
        s->PlayOneShot(Tone(10), r.oneShotScale);
        // Set after both sounds have started, so the frame that follows has to carry the new
        // volume to voices already playing.
        s->volume = r.volume;
        Frames(1);
        EXPECT_EQ(s->volume, r.volume);
        // An ASSERT because the lines below dereference the settings of both voices. The frame run
        // after `Destroy` at the end of the loop keeps the previous row's voices out of this
        // count.
        ASSERT_EQ(backend().playingVoices(), 2u);
        EXPECT_FLOAT_EQ(backend().settings(s->voice())->gain, r.clipGain) << "volume " << r.volume;
        EXPECT_FLOAT_EQ(backend().settings(s->oneShotVoices().at(0))->gain, r.oneShotGain) << "volume " << r.volume;
        world.Destroy(&s->gameObject());
        Frames(1);
    }
}

TEST_F(AudioSourceTest, MasterVolumeKeepsTheWrittenValueAndReachesTheBackEndClamped) {
    struct Row {
        float written;
        float heard;
    };
    // No frame is stepped here, so the master gain must change within the call itself. The last
    // row leaves the volume at 1.
    for (Row r : {Row{0, 0}, Row{0.5f, 0.5f}, Row{1.5f, 1}, Row{-0.2f, 0}, Row{1, 1}}) {
        engine::AudioListener::SetVolume(r.written);
        EXPECT_EQ(engine::AudioListener::volume(), r.written);
        EXPECT_EQ(backend().masterGain(), r.heard) << "written " << r.written;
    }
}

TEST_F(AudioSourceTest, ThePlayersVolumesMultiplyWithTheGamesFade) {
    struct Row {
        float fade, user, music, effects;
        float heard, musicGain, effectsGain;
    };
    auto* music = Source(Tone(10), "Music");
    music->channel = engine::AudioSource::Channel::Music;
    music->volume = 0.6f;
    music->Play();
    // Left on its default channel and volume, so its gain shows the effects volume by itself,
    // while the music starts from 0.6.
    auto* shot = Source(Tone(10), "Shot");
    shot->Play();
    Frames(1);
    // Fade and user volume multiply into the master gain, channel volumes into each voice's own:
    // the third row has 0 x 0.8 = 0 for the master and 0.6 x 0.5 = 0.3 for the music. The fade is
    // clamped before multiplying: 1.5 with a user volume of 0.4 is heard as 0.4, not 0.6.
    for (Row r : {Row{1, 1, 1, 1, 1, 0.6f, 1}, Row{0.5f, 0.5f, 1, 1, 0.25f, 0.6f, 1}, Row{0, 0.8f, 0.5f, 0.25f, 0, 0.3f, 0.25f},
                  Row{1.5f, 0.4f, 0, 1, 0.4f, 0, 1}, Row{0.3f, 1, 1, 0.5f, 0.3f, 0.6f, 0.5f}}) {
        engine::AudioListener::SetUserVolume(r.user);
        engine::AudioListener::SetVolume(r.fade);  // the game's fade writes on top, never over
        engine::AudioListener::SetChannelVolume(static_cast<int>(engine::AudioSource::Channel::Music), r.music);
        engine::AudioListener::SetChannelVolume(static_cast<int>(engine::AudioSource::Channel::Effects), r.effects);
        // Channel volumes reach the voices' gains with the next frame, so one is run before they
        // are read.
        Frames(1);
        EXPECT_EQ(engine::AudioListener::volume(), r.fade) << "the fade reads back what it wrote";
        EXPECT_FLOAT_EQ(backend().masterGain(), r.heard) << r.fade << " x " << r.user;
        EXPECT_FLOAT_EQ(backend().settings(music->voice())->gain, r.musicGain);
        EXPECT_FLOAT_EQ(backend().settings(shot->voice())->gain, r.effectsGain);
    }
    // The player's volume changed alone reaches the speakers at once, under the fade of now.
    engine::AudioListener::SetVolume(0.5f);
    engine::AudioListener::SetUserVolume(0.5f);
    EXPECT_FLOAT_EQ(backend().masterGain(), 0.25f);
    // These settings are made through static calls rather than on this test's world, so they are
    // put back to 1 for the tests that follow.
    engine::AudioListener::SetUserVolume(1);
    engine::AudioListener::SetChannelVolume(0, 1);
    engine::AudioListener::SetChannelVolume(1, 1);
}

TEST_F(AudioSourceTest, SpatialSoundsArePlacedFromTheLastEnabledListener) {
    // Placed far off so that using the wrong listener shows: measured from here the source would
    // lie about 100 units away, not 10.
    auto* first = world.CreateObject("OldCamera")->AddComponent<engine::AudioListener>();
    first->transform().SetPosition(engine::Vec3(100, 0, 0));
    auto* cam = world.CreateObject("Camera")->AddComponent<engine::AudioListener>();
    cam->transform().SetEulerAngles(engine::Vec3(0, 90, 0));  // facing +x: +z lies to its left
    struct Row {
        float blend;
        float x;
    };
    // The source is 10 units along +z, which for this camera is 10 to the left, so x is -10. The
    // blend scales that offset: 0.5 gives -5, and 0 puts the sound at the listener.
    for (Row r : {Row{1, -10}, Row{0.5f, -5}, Row{0, 0}}) {
        auto* s = Source(Tone(10));
        s->transform().SetPosition(engine::Vec3(0, 0, 10));
        s->spatialBlend = r.blend;
        s->Play();
        Frames(1);
        const engine::VoiceSettings* v = backend().settings(s->voice());
        ASSERT_NE(v, nullptr);
        EXPECT_NEAR(v->position.x, r.x, 1e-4f) << "blend " << r.blend;
        EXPECT_NEAR(v->position.z, 0, 1e-4f) << "blend " << r.blend;
        world.Destroy(&s->gameObject());
        Frames(1);
    }
}

}  // namespace
