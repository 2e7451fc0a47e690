#pragma once
// The OpenAL Soft back end. Every source is listener-relative: the audio system works out
// where a sound lies from the listener, so the OpenAL listener itself never moves and its gain
// is the master volume. A clip of a few seconds or less is one buffer that its voices share; a
// longer one (music, long ambience) streams through a short queue of buffers of its own for
// each voice, refilled at the end of each frame, so the device holds no second copy of it.

#include "engine/audio/internal/audio_backend.h"
#include "engine/audio/internal/sample_stream.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace engine {

class OpenAlBackend final : public AudioBackend {
public:
    // Opens the default device; null with `error` set when there is none.
    static std::unique_ptr<OpenAlBackend> Open(std::string& error);
    ~OpenAlBackend() override;

    const char* name() const override { return "OpenAL"; }
    VoiceId Start(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings, float offset) override;
    void Set(VoiceId voice, const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    float Position(VoiceId voice) const override;
    void SetPosition(VoiceId voice, float seconds) override;
    void SetMasterGain(float gain) override;
    void EndFrame(float realDelta) override;

private:
    OpenAlBackend(ALCdevice* device, ALCcontext* context);
    // A streamed voice's queue: `starts` holds the clip sample each queued buffer begins with,
    // in the order they play.
    struct Stream {
        Stream(const AudioClip& clip, size_t start, bool loop)
            : samples(
                  clip.sampleCount(),
                  [&clip](size_t first, size_t count, int16_t* out) { return clip.ReadSamples(first, count, out); },
                  start, loop) {}
        SampleStream samples;
        std::vector<ALuint> buffers;
        std::deque<size_t> starts;
    };
    struct Voice {
        ALuint source = 0;
        std::shared_ptr<const AudioClip> clip;
        bool held = false;  // paused by a pitch of 0
        // Asked for before its clip was synthesised: it starts, from `offset`, at the end of
        // the first frame that finds the samples ready.
        bool waiting = false;
        float offset = 0;
        bool loop = false;
        std::unique_ptr<Stream> stream;
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint buffer = 0;
    };
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip);
    ALuint TakeSource();
    void Release(Voice& v);
    void Apply(const Voice& v, const VoiceSettings& s);
    // Attaches the clip's buffer and plays from the voice's offset; false when it cannot.
    bool Begin(Voice& v);
    // Queues buffers filled from the stream in place of those played; plays on after a frame
    // long enough to drain the queue.
    void Feed(Voice& v);
    // Stops a streamed voice and fills its queue again from `sample`.
    void Restart(Voice& v, size_t sample);
    // Fills `buffer` with the stream's next chunk (read through `chunk`) and queues it; false,
    // queuing nothing, once a stream that does not loop has ended.
    bool QueueNext(Voice& v, ALuint buffer, std::vector<int16_t>& chunk);

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::map<VoiceId, Voice> voices_;
    std::vector<ALuint> freeSources_;
    int sources_ = 0;
    std::map<const AudioClip*, Buffer> buffers_;
    VoiceId next_ = 1;
};

}  // namespace engine
