/*
 * Plays voices on a sound device, each holding one OpenAL source. Short clips are uploaded whole
 * into a buffer shared by the voices of that clip; long ones get a stream with a few small buffers
 * of its own. Start takes a source, Begin attaches the sound once the clip is ready, and Release
 * hands the source back for reuse. EndFrame has to run every frame, since it starts waiting
 * voices, refills streams and clears away what has ended.
 */
#include "engine/audio/internal/openal_backend.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// OpenAL Soft mixes 256 mono sources by default; keep some for whatever else shares the device.
constexpr int kMaxSources = 128;
// Also bounds how fast a stream drains: six quarter seconds at pitch 4 last 0.375 seconds, and a
// longer frame runs the queue dry.
constexpr float kMaxPitch = 4;
// Each streamed voice queues kStreamBuffers of a quarter second.
constexpr int kStreamBuffers = 6;

// A quarter second, rounded down: 5512 samples at 22050 Hz.
size_t ChunkSamples(const AudioClip& clip) { return static_cast<size_t>(clip.sampleRate) / 4; }

// At 22050 Hz a clip streams from 110251 samples on; exactly five seconds is still uploaded whole.
// sampleCount waits for the synthesis, so this is asked only of a clip that is ready.
bool Streams(const AudioClip& clip) {
    return static_cast<double>(clip.sampleCount()) >
           static_cast<double>(AudioClip::kStreamSeconds) * static_cast<double>(clip.sampleRate);
}
}  // namespace

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open(std::string& error) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no sound device opened";
        return nullptr;
    }
    // No effect slots are used: a voice without auxiliary sends is smaller, and the device
    // makes 256 of them up front.
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    // A failure undoes the steps before it in reverse: the context has to go before its device is
    // closed.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error = "the sound device gave no context";
        return nullptr;
    }
    // With a rolloff of 1 the gain is the minimum distance over the distance: a minimum of 1 metre
    // gives a quarter at 4 metres. Past the maximum distance it falls no further.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(device, context));
}

OpenAlBackend::OpenAlBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}

// Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a source.
// The context stays current until the last of these calls and the device closes last.
OpenAlBackend::~OpenAlBackend() {
    for (auto& [id, v] : voices_) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
        if (v.stream) alDeleteBuffers(static_cast<ALsizei>(v.stream->buffers.size()), v.stream->buffers.data());
    }
    if (!freeSources_.empty()) alDeleteSources(static_cast<ALsizei>(freeSources_.size()), freeSources_.data());
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

// Keeps one buffer per clip, found by the clip's address. The entry holds the clip weakly, so the
// cache doesn't keep it alive.
ALuint OpenAlBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    // The same address may hold a new clip once the old one is gone.
    if (it != buffers_.end() && it->second.clip.lock() == clip) return it->second.buffer;
    if (it != buffers_.end()) {
        // Voices hold their clip, so a clip that is gone has no voice still using this buffer.
        alDeleteBuffers(1, &it->second.buffer);
        buffers_.erase(it);
    }
    const auto& samples = clip->samples();
    if (samples.empty()) return 0;
    ALuint buffer = 0;
    // Clears any older error, so that the check below answers for these calls alone.
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(int16_t)),
                 clip->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_[clip.get()] = {clip, buffer};
    return buffer;
}

// Reuses a released source before making a new one, and returns 0 when the limit is reached or
// OpenAL has none to give.
ALuint OpenAlBackend::TakeSource() {
    if (!freeSources_.empty()) {
        ALuint s = freeSources_.back();
        freeSources_.pop_back();
        return s;
    }
    if (sources_ >= kMaxSources) return 0;
    ALuint s = 0;
    alGetError();
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) return 0;
    ++sources_;
    // Positions arrive already relative to the listener. This is set once, as a source keeps it
    // through reuse.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(s, AL_ROLLOFF_FACTOR, 1);
    return s;
}

// The source is stopped and its buffers detached before the stream's buffers are deleted, which
// would fail while they were queued. The caller still has to erase the voice from voices_.
void OpenAlBackend::Release(Voice& v) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    if (v.stream) {
        alDeleteBuffers(static_cast<ALsizei>(v.stream->buffers.size()), v.stream->buffers.data());
        v.stream.reset();
    }
    freeSources_.push_back(v.source);
}

void OpenAlBackend::Apply(const Voice& v, const VoiceSettings& s) {
    alSourcef(v.source, AL_GAIN, std::clamp(s.gain, 0.0f, 1.0f));
    // OpenAL takes no pitch of 0, so the floor is 0.01 and a held voice is paused instead, by Set
    // or when it starts.
    alSourcef(v.source, AL_PITCH, std::clamp(s.pitch, 0.01f, kMaxPitch));
    // A streamed voice loops by wrapping its stream: a looping queue would repeat the queue.
    alSourcei(v.source, AL_LOOPING, s.loop && !v.stream ? AL_TRUE : AL_FALSE);
    // Ours is left-handed with z ahead; OpenAL's is right-handed with -z ahead.
    alSource3f(v.source, AL_POSITION, s.position.x, s.position.y, -s.position.z);
    alSourcef(v.source, AL_REFERENCE_DISTANCE, std::max(0.01f, s.minDistance));
    alSourcef(v.source, AL_MAX_DISTANCE, std::max(s.minDistance, s.maxDistance));
}

VoiceId OpenAlBackend::Start(std::shared_ptr<const AudioClip> clip, const VoiceSettings& s, float offset) {
    if (!clip) return 0;
    ALuint source = TakeSource();
    if (!source) return 0;
    Voice v{source, std::move(clip), s.pitch <= 0, false, std::max(0.0f, offset), s.loop, nullptr};
    // Applied before Begin, so the first samples already have the right gain and place.
    Apply(v, s);
    // A sound asked for while its clip is still being synthesised plays once it is ready, whole
    // (from where it was asked to start), rather than being dropped or stalling the frame.
    if (!v.clip->ready()) {
        // The voice still gets its number and keeps its source, so it can be set, moved or stopped
        // while it waits.
        v.waiting = true;
    } else if (!Begin(v)) {
        // Begin fails before it attaches anything, so the source can go straight back.
        freeSources_.push_back(source);
        return 0;
    }
    VoiceId id = next_++;
    voices_[id] = std::move(v);
    return id;
}

bool OpenAlBackend::Begin(Voice& v) {
    if (v.clip->sampleCount() == 0) return false;
    if (Streams(*v.clip)) {
        v.waiting = false;
        // Seconds to samples: 1.5 at 22050 Hz is sample 33075.
        const auto at = static_cast<size_t>(std::llround(static_cast<double>(v.offset) * v.clip->sampleRate));
        v.stream = std::make_unique<Stream>(*v.clip, at, v.loop);
        v.stream->buffers.resize(kStreamBuffers);
        alGetError();
        alGenBuffers(kStreamBuffers, v.stream->buffers.data());
        if (alGetError() != AL_NO_ERROR) {
            v.stream.reset();
            return false;
        }
        // Apply ran while the voice had no stream and may have switched looping on, which would
        // repeat the queued buffers.
        alSourcei(v.source, AL_LOOPING, AL_FALSE);
        Restart(v, at);
        return true;
    }
    ALuint buffer = BufferFor(v.clip);
    if (!buffer) return false;
    v.waiting = false;
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(v.source, AL_SEC_OFFSET, v.offset);
    alSourcePlay(v.source);
    // Played and then paused, so that the voice keeps its offset and the alSourcePlay in Set
    // resumes it there.
    if (v.held) alSourcePause(v.source);
    return true;
}

// Detaching empties the queue, which frees all the stream's buffers to be filled again from
// `sample`. At the end of the stream the buffers left over stay out of the queue.
void OpenAlBackend::Restart(Voice& v, size_t sample) {
    Stream& st = *v.stream;
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    st.starts.clear();
    st.samples.Seek(sample);
    std::vector<int16_t> chunk(ChunkSamples(*v.clip));
    for (ALuint b : st.buffers)
        if (!QueueNext(v, b, chunk)) break;
    alSourcePlay(v.source);
    if (v.held) alSourcePause(v.source);
}

bool OpenAlBackend::QueueNext(Voice& v, ALuint buffer, std::vector<int16_t>& chunk) {
    Stream& st = *v.stream;
    size_t first = 0;
    const size_t n = st.samples.Read(chunk.data(), chunk.size(), first);
    if (n == 0) return false;
    alBufferData(buffer, AL_FORMAT_MONO16, chunk.data(), static_cast<ALsizei>(n * sizeof(int16_t)), v.clip->sampleRate);
    alSourceQueueBuffers(v.source, 1, &buffer);
    // `starts` holds the clip sample at which each queued buffer begins, in queue order; Position
    // and IsPlaying depend on the two staying in step.
    st.starts.push_back(first);
    return true;
}

void OpenAlBackend::Feed(Voice& v) {
    Stream& st = *v.stream;
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    std::vector<int16_t> chunk;
    // Each played buffer leaves the front of the queue with its start, then is refilled and joins
    // the back. Once the stream has no more, QueueNext adds nothing, so the queue and `starts` run
    // empty and the voice ends.
    for (; processed > 0; --processed) {
        ALuint b = 0;
        alSourceUnqueueBuffers(v.source, 1, &b);
        if (!st.starts.empty()) st.starts.pop_front();
        if (chunk.empty()) chunk.resize(ChunkSamples(*v.clip));
        QueueNext(v, b, chunk);
    }
    // A frame longer than the queue lets the source run dry and stop: it plays on from the
    // buffers just queued.
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED && !st.starts.empty() && !v.held) alSourcePlay(v.source);
}

void OpenAlBackend::Set(VoiceId voice, const VoiceSettings& s) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    v.loop = s.loop;
    if (v.stream) v.stream->samples.SetLoop(s.loop);
    Apply(v, s);
    if (v.waiting) {
        // Nothing is attached yet to pause, so the wish is only noted, and Begin acts on it.
        v.held = s.pitch <= 0;
    } else if (s.pitch <= 0 && !v.held) {
        alSourcePause(v.source);
        v.held = true;
    } else if (s.pitch > 0 && v.held) {
        alSourcePlay(v.source);
        v.held = false;
    }
}

void OpenAlBackend::Stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Release(it->second);
    voices_.erase(it);
}

bool OpenAlBackend::IsPlaying(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    if (it->second.held || it->second.waiting) return true;
    // A stream may have run dry between frames and stopped, but while buffers are queued Feed will
    // start it again, so it counts as playing.
    if (it->second.stream && !it->second.stream->starts.empty()) return true;
    ALint state = 0;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

float OpenAlBackend::Position(VoiceId voice) const {
    if (!IsPlaying(voice)) return 0;
    const Voice& v = voices_.at(voice);
    if (v.waiting) return v.offset;
    if (v.stream) {
        if (v.stream->starts.empty()) return 0;
        ALint into = 0;  // counted from the first buffer still queued, played ones included
        alGetSourcei(v.source, AL_SAMPLE_OFFSET, &into);
        const size_t n = v.stream->samples.size();
        // The remainder handles a loop that wraps inside the queue: in a clip of 132300 samples at
        // 22050 Hz, a front buffer starting at 130000 with 5000 played gives sample 2700, about
        // 0.12 seconds. Begin turns empty clips away, so n is not 0.
        return static_cast<float>(static_cast<double>((v.stream->starts.front() + static_cast<size_t>(into)) % n) /
                                  v.clip->sampleRate);
    }
    ALfloat seconds = 0;
    alGetSourcef(voices_.at(voice).source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenAlBackend::SetPosition(VoiceId voice, float seconds) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    // A waiting voice only changes where it will begin; a stream has to drop what it has queued
    // and refill from the new place.
    if (it->second.waiting)
        it->second.offset = std::max(0.0f, seconds);
    else if (it->second.stream)
        Restart(it->second, static_cast<size_t>(std::llround(std::max(0.0f, seconds) * it->second.clip->sampleRate)));
    else
        alSourcef(it->second.source, AL_SEC_OFFSET, std::max(0.0f, seconds));
}

void OpenAlBackend::SetMasterGain(float gain) { alListenerf(AL_GAIN, std::clamp(gain, 0.0f, 1.0f)); }

void OpenAlBackend::EndFrame(float) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        // Fed before the check below, so a stream that ran dry is refilled before it is judged to
        // have ended.
        if (it->second.stream) Feed(it->second);
        // A clip that turns out empty, or gets no buffer, loses its voice here. One not ready yet
        // falls through to IsPlaying, which keeps it.
        if (it->second.waiting && it->second.clip->ready() && !Begin(it->second)) {
            Release(it->second);
            it = voices_.erase(it);
        } else if (!IsPlaying(it->first)) {
            Release(it->second);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
    // Buffers of clips nobody holds any more.
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        // Runs after the voices are cleared, so a clip whose last holder was a voice that just
        // ended loses its buffer in the same frame.
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
