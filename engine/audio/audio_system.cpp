/*
 * Turns the scene's sources and listeners into voices on whichever back end is installed. A source
 * has the world's AudioSystem make VoiceSettings from its fields, starts a voice with them and
 * keeps only the voice's number. EndFrame then sends fresh settings for the live voices, advances
 * the back end and forgets the numbers of voices that ended. Loudness is applied in two places:
 * source and channel volume go into a voice's gain, world and user volume into the back end's
 * master gain.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/internal/null_audio_backend.h"
#include "engine/audio/internal/openal_backend.h"
#include "engine/core/log.h"
#include "engine/platform/internal/app.h"

#include <algorithm>
#include <cmath>

REFLECT_ENUM(engine::AudioSource::Channel, Effects, Music, Voice)
REFLECT(engine::AudioSource,
        FIELDS(clip, volume, pitch, loop, playOnAwake, spatialBlend, minDistance, maxDistance, channel), METHODS(Play, Stop))
REFLECT(engine::AudioListener)

namespace engine {

namespace {

// NaN and infinity become 0, since a clamp alone would let NaN through to the back end; 1.5 gives
// 1 and -0.2 gives 0.
float Unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// The player's own volumes: for the program, not a world.
float gUserVolume = 1;
// Indexed by the order of AudioSource::Channel. A new channel needs a place here and a change to
// each literal 3 used with this array below.
float gChannelVolume[3] = {1, 1, 1};

// Headless runs keep the null back end; with a window the device is opened once the world
// exists, and a missing device leaves the game silent rather than stopped.
[[maybe_unused]] const bool gAudioModule = platform::RegisterModule(
    {"audio", 40,
     [](platform::App& app, std::string&) {
         AudioSystem& audio = app.world().Service<AudioSystem>();
         if (app.options().headless) return true;
         std::string why;
         if (auto device = OpenAlBackend::Open(why))
             audio.UseBackend(std::move(device));
         else
             log::Warning("sound: " + why + "; the game plays silently");
         return true;
     },
     [](platform::App& app) {
         // Swapping in the null back end destroys the device's one here, and leaves backend_
         // usable for sources that stop later.
         if (auto* audio = app.world().FindService<AudioSystem>())
             audio->UseBackend(std::make_unique<NullAudioBackend>());
     }});

}  // namespace

// ---------------------------------------------------------------- system

AudioSystem::AudioSystem(World&) : backend_(std::make_unique<NullAudioBackend>()) {}

// Defined here because the header only declares AudioBackend, and the unique_ptr needs the whole
// type to delete it.
AudioSystem::~AudioSystem() = default;

// A voice number means something only to the back end that gave it, so all are cleared before the
// swap: one kept could name another sound in the new back end. The sources stay silent until they
// are played again.
void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend) {
    for (auto& r : sources_) {
        if (AudioSource* s = r.get()) {
            s->voice_ = 0;
            s->oneShots_.clear();
        }
    }
    backend_ = std::move(backend);
    backend_->SetMasterGain(Unit(masterVolume_) * gUserVolume);
}

// Keeps the raw value and sends the clamped one: 1.5 with a user volume of 0.5 sends 0.5, while
// masterVolume() still answers 1.5.
void AudioSystem::SetMasterVolume(float volume) {
    masterVolume_ = volume;
    backend_->SetMasterGain(Unit(volume) * gUserVolume);
}

// Searches from the back, skipping listeners that were destroyed, so when the newest goes the one
// enabled before it takes over. Null when there is none.
AudioListener* AudioSystem::listener() const {
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
        if (AudioListener* l = it->get()) return l;
    return nullptr;
}

VoiceSettings AudioSystem::SettingsFor(const AudioSource& s, float scale) const {
    VoiceSettings v;
    // Clamped after the scale but before the channel: volume 1.5 at scale 0.5 gives 0.75, and a
    // channel at 0.4 brings that to 0.3. The remainder keeps a value past the last channel inside
    // the array.
    v.gain = Unit(s.volume * scale) * gChannelVolume[static_cast<int>(s.channel) % 3];
    v.pitch = std::isfinite(s.pitch) ? std::max(0.0f, s.pitch) : 0.0f;
    v.loop = s.loop;
    // The minimum is settled first because the maximum is then held at or above it.
    v.minDistance = std::max(0.01f, s.minDistance);
    v.maxDistance = std::max(v.minDistance, s.maxDistance);
    float blend = Unit(s.spatialBlend);
    // At blend 0 the position stays zero, right at the listener, where distance takes nothing
    // away.
    if (blend > 0) {
        Vec3 at = s.transform().position();
        Vec3 offset = at;
        if (AudioListener* l = listener()) {
            // Moves the world position into the listener's frame. With the listener at x = 10 and
            // its z axis along world x, a source at x = 13 comes out 3 metres ahead, and a blend
            // of 0.5 makes that 1.5. Without a listener the world position is used as if the ears
            // were at the origin.
            offset = glm::inverse(l->transform().rotation()) * (at - l->transform().position());
        }
        // Partly spatial sounds come from nearer the listener, and so less from one side.
        v.position = offset * blend;
    }
    return v;
}

// Removing first keeps one entry per source however often it is added. Remove also sweeps out
// references to destroyed sources.
void AudioSystem::Add(AudioSource& s) {
    Remove(s);
    sources_.emplace_back(&s);
}
void AudioSystem::Remove(AudioSource& s) {
    std::erase_if(sources_, [&](const Ref<AudioSource>& r) { return !r || r.get() == &s; });
}
void AudioSystem::Add(AudioListener& l) {
    // A listener added again moves to the back, which is what makes it the one listener() finds
    // first.
    Remove(l);
    listeners_.emplace_back(&l);
}
void AudioSystem::Remove(AudioListener& l) {
    std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return !r || r.get() == &l; });
}

// Settings go out before the back end advances, so this frame's pitch counts for this frame; ended
// voices are looked for afterwards, so they are forgotten in the same frame.
void AudioSystem::EndFrame(World& world) {
    for (auto& r : sources_) {
        AudioSource* s = r.get();
        if (!s) continue;
        if (s->voice_) backend_->Set(s->voice_, SettingsFor(*s, 1));
        for (auto& shot : s->oneShots_) {
            VoiceSettings v = SettingsFor(*s, shot.scale);
            // SettingsFor copies the source's loop flag, which would keep a one-shot from ever
            // ending.
            v.loop = false;
            backend_->Set(shot.voice, v);
        }
    }
    // Sound goes on while the game is paused, like the real thing.
    backend_->EndFrame(world.time.unscaledDeltaTime);
    for (auto& r : sources_) {
        AudioSource* s = r.get();
        if (!s) continue;
        if (s->voice_ && !backend_->IsPlaying(s->voice_)) s->voice_ = 0;
        std::erase_if(s->oneShots_, [&](const AudioSource::OneShot& o) { return !backend_->IsPlaying(o.voice); });
    }
    // Dead references are dropped only here, since erasing from sources_ inside the loops above
    // would invalidate their iterators.
    std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
}

// ---------------------------------------------------------------- source

AudioSystem* AudioSource::system() const {
    World* w = gameObject().world();
    return w ? &w->Service<AudioSystem>() : nullptr;
}

void AudioSource::OnEnable() {
    if (AudioSystem* s = system()) s->Add(*this);
    if (playOnAwake && clip) Play();
}

// Stops before leaving the list: EndFrame would no longer update or forget a voice left sounding.
void AudioSource::OnDisable() {
    Stop();
    if (AudioSystem* s = system()) s->Remove(*this);
}

void AudioSource::Play() {
    AudioSystem* s = system();
    if (!s || !isActiveAndEnabled()) {
        log::Event("AudioSource.Play on " + gameObject().path() + ": the source is disabled");
        return;
    }
    // Once voice_ is overwritten nothing here could stop the old voice, so it goes first. Without
    // a clip, Play just silences the source.
    if (voice_) s->backend().Stop(voice_);
    voice_ = clip ? s->backend().Start(clip.shared(), s->SettingsFor(*this, 1), 0) : 0;
}

// Works on a disabled source too, as OnDisable relies on it.
void AudioSource::Stop() {
    AudioSystem* s = system();
    if (!s) return;
    if (voice_) s->backend().Stop(voice_);
    for (auto& o : oneShots_) s->backend().Stop(o.voice);
    voice_ = 0;
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const AudioClipRef& sound, float volumeScale) {
    AudioSystem* s = system();
    if (!s || !sound || !isActiveAndEnabled()) return;
    VoiceSettings v = s->SettingsFor(*this, volumeScale);
    v.loop = false;
    // The scale is kept with the voice so that EndFrame can work out the gain again when the
    // source's volume changes. A sound the back end drops leaves no entry.
    if (VoiceId id = s->backend().Start(sound.shared(), v, 0)) oneShots_.push_back({id, volumeScale});
}

// Asks the back end, because a voice may have ended while its number is still held until the next
// EndFrame.
bool AudioSource::isPlaying() const {
    AudioSystem* s = system();
    if (!s) return false;
    if (voice_ && s->backend().IsPlaying(voice_)) return true;
    for (auto& o : oneShots_)
        if (s->backend().IsPlaying(o.voice)) return true;
    return false;
}

float AudioSource::time() const {
    AudioSystem* s = system();
    return s && voice_ ? s->backend().Position(voice_) : 0.0f;
}

std::vector<VoiceId> AudioSource::oneShotVoices() const {
    std::vector<VoiceId> out;
    for (auto& o : oneShots_) out.push_back(o.voice);
    return out;
}

void AudioSource::SetTime(float seconds) {
    if (AudioSystem* s = system(); s && voice_) s->backend().SetPosition(voice_, seconds);
}

// ---------------------------------------------------------------- listener

void AudioListener::OnEnable() { world().Service<AudioSystem>().Add(*this); }
void AudioListener::OnDisable() {
    if (auto* s = world().FindService<AudioSystem>()) s->Remove(*this);
}

void AudioListener::SetVolume(float v) {
    if (World* w = World::CurrentOrNull()) w->Service<AudioSystem>().SetMasterVolume(v);
}

void AudioListener::SetUserVolume(float v) {
    gUserVolume = Unit(v);
    if (World* w = World::CurrentOrNull()) {
        AudioSystem& s = w->Service<AudioSystem>();
        // Setting the world's volume to what it already is sends the product again with the new
        // user volume. Without a world the value waits in the global until a later SetMasterVolume
        // or UseBackend.
        s.SetMasterVolume(s.masterVolume());
    }
}

float AudioListener::userVolume() { return gUserVolume; }

void AudioListener::SetChannelVolume(int channel, float v) {
    // Sounding voices pick this up at the next EndFrame; a channel out of range is ignored.
    if (channel >= 0 && channel < 3) gChannelVolume[channel] = Unit(v);
}

float AudioListener::channelVolume(int channel) { return channel >= 0 && channel < 3 ? gChannelVolume[channel] : 1.0f; }

float AudioListener::volume() {
    World* w = World::CurrentOrNull();
    AudioSystem* s = w ? w->FindService<AudioSystem>() : nullptr;
    return s ? s->masterVolume() : 1.0f;
}

}  // namespace engine
