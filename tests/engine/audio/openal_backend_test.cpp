// The OpenAL back end on OpenAL Soft's null device: a sound asked for while its clip is still
// being synthesised is held, not dropped, and starts whole once the samples are there.

#include "engine/audio/internal/openal_backend.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using engine::AudioClip;
using engine::OpenAlBackend;

// Long enough that the synthesis is still running when the voice is asked for, on most machines.
std::shared_ptr<AudioClip> SlowClip() {
    auto clip = std::make_shared<AudioClip>();
    clip->length = 30;
    clip->sampleRate = 48000;
    for (int i = 0; i < 6; ++i) {
        engine::SoundVoice v;
        v.wave = engine::Waveform::Saw;
        v.frequency = 110.0f * static_cast<float>(i + 1);
        v.lowPass = 2000;
        v.vibratoDepth = 0.2f;
        v.vibratoRate = 5;
        clip->voices.push_back(v);
    }
    std::string error;
    EXPECT_TRUE(clip->OnLoaded(error)) << error;
    return clip;
}

std::unique_ptr<OpenAlBackend> NullDevice() {
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::string error;
    return OpenAlBackend::Open(error);
}

TEST(OpenAlBackendTest, AVoiceAskedForBeforeItsClipIsReadyPlaysOnceItIs) {
    auto backend = NullDevice();
    if (!backend) GTEST_SKIP() << "no OpenAL device";
    auto clip = SlowClip();
    engine::VoiceSettings s;
    s.loop = true;
    const bool early = !clip->ready();
    engine::VoiceId voice = backend->Start(clip, s, 2.5f);
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(backend->IsPlaying(voice));
    if (early) {
        EXPECT_FLOAT_EQ(backend->Position(voice), 2.5f) << "held at the offset it was asked for";
    }

    // A second voice stopped while it waits never starts.
    engine::VoiceId stopped = backend->Start(clip, s, 0);
    backend->Stop(stopped);

    clip->samples();  // waits for the synthesis
    backend->EndFrame(1.0f / 60.0f);
    EXPECT_TRUE(backend->IsPlaying(voice));
    EXPECT_GE(backend->Position(voice), 2.5f);
    EXPECT_LT(backend->Position(voice), 10.0f);
    EXPECT_FALSE(backend->IsPlaying(stopped));
}

// A long clip streams through a queue of its own for each voice: it keeps playing across frames,
// follows a seek, and two voices of one clip play independently.
TEST(OpenAlBackendTest, AStreamedVoicePlaysOnAndFollowsASeek) {
    auto backend = NullDevice();
    if (!backend) GTEST_SKIP() << "no OpenAL device";
    auto clip = SlowClip();
    clip->samples();
    engine::VoiceSettings s;
    s.loop = true;
    engine::VoiceId a = backend->Start(clip, s, 0);
    engine::VoiceId b = backend->Start(clip, s, 29.9f);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    for (int i = 0; i < 5; ++i) backend->EndFrame(1.0f / 60.0f);
    EXPECT_TRUE(backend->IsPlaying(a));
    EXPECT_TRUE(backend->IsPlaying(b)) << "a looping stream wraps at the clip's end";
    EXPECT_LT(backend->Position(a), 10.0f);
    backend->SetPosition(a, 20);
    EXPECT_GE(backend->Position(a), 20.0f);
    EXPECT_LT(backend->Position(a), 29.0f);
    s.pitch = 0;  // held where it is
    backend->Set(a, s);
    backend->EndFrame(1.0f / 60.0f);
    EXPECT_TRUE(backend->IsPlaying(a));
    backend->Stop(b);
    EXPECT_FALSE(backend->IsPlaying(b));
}

TEST(AudioClipTest, ARefusedRecipeIsReadyAndSilentAtOnce) {
    AudioClip clip;
    clip.length = -1;
    std::string error;
    EXPECT_FALSE(clip.OnLoaded(error));
    EXPECT_TRUE(clip.ready());
    EXPECT_TRUE(clip.samples().empty());
    AudioClip never;
    EXPECT_TRUE(never.ready());
    EXPECT_TRUE(never.samples().empty());
}

}  // namespace
