/*
 * Plays sound as arithmetic alone: a voice is a clip, its settings and a position in seconds, and
 * no samples are asked for. Being in the map is what counts as playing, so a voice lasts until
 * Stop or EndFrame erases it.
 */
#include "engine/audio/internal/null_audio_backend.h"

#include <cmath>

namespace engine {

VoiceId NullAudioBackend::Start(std::shared_ptr<const AudioClip> clip, const VoiceSettings& s, float offset) {
    if (!clip) return 0;
    VoiceId id = next_++;
    voices_[id] = {std::move(clip), s, std::max(0.0f, offset)};
    return id;
}

void NullAudioBackend::Set(VoiceId voice, const VoiceSettings& s) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.settings = s;
}

void NullAudioBackend::Stop(VoiceId voice) { voices_.erase(voice); }

bool NullAudioBackend::IsPlaying(VoiceId voice) const { return voices_.count(voice) != 0; }

float NullAudioBackend::Position(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0f : static_cast<float>(it->second.position);
}

void NullAudioBackend::SetPosition(VoiceId voice, float seconds) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.position = std::max(0.0f, seconds);
}

// The pointer is good only until the voice is erased.
const VoiceSettings* NullAudioBackend::settings(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second.settings;
}

void NullAudioBackend::EndFrame(float realDelta) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        double length = v.clip->length;
        v.position += static_cast<double>(realDelta) * v.settings.pitch;
        if (v.position >= length) {
            if (v.settings.loop && length > 0) {
                // A 2 second clip at 1.9 that moves on by 0.3 wraps to 0.2, and a step of several
                // lengths wraps as well. A looping clip of zero length is erased instead, as fmod
                // by 0 gives NaN.
                v.position = std::fmod(v.position, length);
            } else {
                it = voices_.erase(it);
                continue;
            }
        }
        ++it;
    }
}

}  // namespace engine
