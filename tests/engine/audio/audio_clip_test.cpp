// Synthesised clips: the samples a recipe makes, its errors, and every recipe the game ships.

#include "engine/audio/audio_clip.h"
#include "tests/support/shipped_assets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using engine::AudioClip;
using engine::SoundVoice;
using engine::Waveform;

// Attack and release are zeroed to take the fades off both ends, so a test can expect sound right
// up to the edges of a voice; the other fields keep their defaults.
SoundVoice Voice(Waveform wave, float frequency = 440) {
    SoundVoice v;
    v.wave = wave;
    v.frequency = frequency;
    v.release = 0;
    v.attack = 0;
    return v;
}

// Uses EXPECT, which records a refused recipe but still returns the clip, because an ASSERT cannot
// be used in a function that returns a value.
AudioClip Made(float length, std::vector<SoundVoice> voices, int rate = 8000) {
    AudioClip c;
    c.length = length;
    c.sampleRate = rate;
    c.voices = std::move(voices);
    std::string error;
    EXPECT_TRUE(c.OnLoaded(error)) << error;
    return c;
}

// Largest sample magnitude in [from, to) seconds.
int Peak(const AudioClip& c, float from, float to) {
    int peak = 0;
    // Seconds become sample indices: 0.5 to 0.75 at 8000 Hz is 4000 up to but not including 6000.
    // Only the end is held to the clip's size; a start beyond it skips the loop and gives 0.
    auto a = static_cast<size_t>(from * static_cast<float>(c.sampleRate));
    auto b = std::min(c.samples().size(), static_cast<size_t>(to * static_cast<float>(c.sampleRate)));
    for (size_t i = a; i < b; ++i) peak = std::max(peak, std::abs(static_cast<int>(c.samples()[i])));
    return peak;
}

TEST(AudioClipTest, AToneHasTheLengthLevelAndPitchOfItsRecipe) {
    AudioClip c = Made(1, {Voice(Waveform::Sine, 100)});
    EXPECT_EQ(c.samples().size(), 8000u);
    EXPECT_NEAR(Peak(c, 0, 1), 0.9 * 32767, 40);  // levelled to `normalize`
    int crossings = 0;
    // Counts changes of sign, with zero taken as positive. 100 Hz for one second crosses 200
    // times, and the tolerance of 2 covers the ends of the clip.
    for (size_t i = 1; i < c.samples().size(); ++i)
        if ((c.samples()[i - 1] < 0) != (c.samples()[i] < 0)) ++crossings;
    EXPECT_NEAR(crossings, 200, 2);  // two a cycle
}

TEST(AudioClipTest, VoicesSoundOnlyWhereTheyAreScheduled) {
    SoundVoice late = Voice(Waveform::Noise);
    late.start = 0.5f;
    late.duration = 0.25f;
    AudioClip c = Made(1, {late});
    EXPECT_EQ(Peak(c, 0, 0.5f), 0);
    EXPECT_GT(Peak(c, 0.5f, 0.75f), 10000);
    // Starts 10 ms after the voice ends at 0.75 s, so the check does not hang on the exact last
    // sample.
    EXPECT_EQ(Peak(c, 0.76f, 1), 0);
}

TEST(AudioClipTest, PatternsPlayTheirNotesRestsAndHolds) {
    SoundVoice v = Voice(Waveform::Square);
    // At 0.1 s a step: A4 from 0, a rest from 0.1, "x" from 0.2, its hold from 0.3 and a rest from
    // 0.4. The window from 0.25 to 0.35 spans the join of note and hold.
    v.pattern = "A4 - x _ -";
    v.step = 0.1f;
    AudioClip c = Made(0.5f, {v});
    EXPECT_GT(Peak(c, 0, 0.1f), 0);
    EXPECT_EQ(Peak(c, 0.1f, 0.2f), 0);    // rest
    EXPECT_GT(Peak(c, 0.25f, 0.35f), 0);  // "x" held by "_" through 0.4
    EXPECT_EQ(Peak(c, 0.41f, 0.5f), 0);
}

TEST(AudioClipTest, ARepeatedPatternFillsTheVoice) {
    SoundVoice v = Voice(Waveform::Noise);
    v.pattern = "x -";
    v.step = 0.125f;
    // A repeat of 0 means as often as fits, not never: the two steps last 0.25 s, so the pattern
    // sounds four times in the one-second clip.
    v.repeat = 0;
    AudioClip c = Made(1, {v});
    for (float at : {0.0f, 0.25f, 0.5f, 0.75f}) {
        // The windows stop 5 ms short of the step's edge at 0.125 s and start again 5 ms after it.
        EXPECT_GT(Peak(c, at, at + 0.12f), 0) << at;
        EXPECT_EQ(Peak(c, at + 0.13f, at + 0.25f), 0) << at;
    }
}

TEST(AudioClipTest, TheSameRecipeMakesTheSameSound) {
    SoundVoice v = Voice(Waveform::Noise);
    AudioClip a = Made(0.2f, {v});
    AudioClip b = Made(0.2f, {v});
    // `a` and `b` share the default seed, so noise has to repeat exactly; only the seed differs in
    // `other`.
    v.seed = 5;
    AudioClip other = Made(0.2f, {v});
    EXPECT_EQ(a.samples(), b.samples());
    EXPECT_NE(a.samples(), other.samples());
}

TEST(AudioClipTest, BadRecipesAreRefusedNamingTheField) {
    struct Row {
        const char* what;
        std::function<void(AudioClip&)> spoil;
        const char* error;
    };
    const Row rows[] = {
        {"no length", [](AudioClip& c) { c.length = 0; }, "length:"},
        {"odd sample rate", [](AudioClip& c) { c.sampleRate = 100; }, "sampleRate:"},
        {"no voices", [](AudioClip& c) { c.voices.clear(); }, "voices: a sound needs"},
        {"zero frequency", [](AudioClip& c) { c.voices[1].frequency = 0; }, "voices[1].frequency:"},
        {"start past the end", [](AudioClip& c) { c.voices[0].start = 2; }, "voices[0].start:"},
        {"sustain above 1", [](AudioClip& c) { c.voices[0].sustain = 2; }, "voices[0].sustain:"},
        {"negative decay", [](AudioClip& c) { c.voices[0].decay = -1; }, "voices[0].decay:"},
        {"not a note", [](AudioClip& c) { c.voices[1].pattern = "A4 H4"; }, "voices[1].pattern: \"H4\""},
        {"zero step", [](AudioClip& c) { c.voices[1].step = 0; }, "voices[1].step:"},
        {"runaway echo", [](AudioClip& c) { c.echoDelay = 0.1f, c.echoFeedback = 1; }, "echoFeedback:"},
    };
    for (const Row& r : rows) {
        AudioClip c;
        // Rebuilt for each row, so that the single field a row spoils is the only reason for
        // refusal. The second voice has a pattern because the note and step rows act on it.
        c.length = 1;
        c.sampleRate = 8000;
        c.voices = {Voice(Waveform::Noise), Voice(Waveform::Sine)};
        c.voices[1].pattern = "A4 C5";
        r.spoil(c);
        std::string error;
        EXPECT_FALSE(c.OnLoaded(error)) << r.what;
        // Looks for the start of the message only, which pins the field and voice index but leaves
        // the rest of the wording free.
        EXPECT_NE(error.find(r.error), std::string::npos) << r.what << ": " << error;
        EXPECT_TRUE(c.samples().empty()) << r.what;
    }
}

// Every recipe of assets/sounds is read, synthesised and audible.
TEST(AudioClipTest, EveryShippedRecipeMakesASound) {
    testing_support::ShippedAssets shipped;
    auto names = testing_support::ShippedAssets::Names("sounds");
    // These names must exist; other recipes in the folder are welcome and are tested by the loop
    // below as well.
    for (const char* needed : {"RifleShot", "SmgShot", "PistolShot", "SniperShot", "MachineGunBurst", "ExplosionNear",
                               "ExplosionFar", "Surf", "TypewriterClick", "Whispers", "ReloadClick", "ButtonPress",
                               "MenuTheme", "MissionLanding", "MissionAdvance"})
        EXPECT_NE(std::find(names.begin(), names.end(), needed), names.end()) << needed;
    for (const std::string& name : names) {
        std::string error;
        auto asset = shipped.Load("clip", name, error);
        // Must be an ASSERT, as the asset is dereferenced on the next line. The cast to a
        // reference then throws if the loaded asset is not an `AudioClip`.
        ASSERT_TRUE(asset) << error;
        auto& clip = dynamic_cast<const AudioClip&>(*asset);
        EXPECT_EQ(clip.samples().size(), static_cast<size_t>(std::lround(clip.length * clip.sampleRate))) << name;
        // 8000 is about a quarter of the 16-bit range, so a recipe that loads but comes out nearly
        // silent fails here.
        EXPECT_GT(Peak(clip, 0, clip.length), 8000) << name;
    }
}

}  // namespace
