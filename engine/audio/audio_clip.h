#pragma once
// A sound, synthesised when it is loaded from a recipe in assets/sounds/<Name>.yaml
// (`clip:Name`): voices of tone or noise with envelopes, filters and note patterns, mixed,
// echoed and levelled into mono 16-bit samples. No sound file is read.

#include "engine/core/asset.h"
#include "engine/core/reflection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A clip sounding on the back end, as sources and the back end name it; 0 is no voice.
using VoiceId = uint32_t;

// Noise: white; Brown: deep rumble (integrated noise); Crackle: sparse clicks, `frequency` of
// them a second on average.
enum class Waveform { Sine, Square, Saw, Triangle, Noise, Brown, Crackle };

}  // namespace engine

REFLECT_ENUM(engine::Waveform, Sine, Square, Saw, Triangle, Noise, Brown, Crackle)

namespace engine {

// One layer of the mix. Without a pattern it sounds one note from `start` for `duration`;
// with one, each token of the pattern is a step of `step` seconds: a note name ("A3", "F#4",
// "Bb2") or "x" (the voice's own frequency) starts a note, "_" holds the previous one, "-" rests.
// Every note gets the envelope: a linear rise over `attack`, an exponential fall toward
// `sustain` with time constant `decay` (0: none), and a linear fade over its last `release`.
struct SoundVoice {
    RECORD(SoundVoice)
    Waveform wave = Waveform::Sine;
    float volume = 1;
    float start = 0;     // seconds into the clip
    float duration = 0;  // 0: to the clip's end
    float frequency = 440;
    float frequencyEnd = 0;  // 0: steady; else an exponential glide over each note
    float attack = 0.005f;
    float decay = 0;
    float sustain = 0;
    float release = 0.01f;
    float lowPass = 0;     // cutoff in Hz; 0: none
    float lowPassEnd = 0;  // 0: steady; else the cutoff glides there over each note
    float highPass = 0;
    float resonance = 0.707f;  // the filters' Q
    float drive = 0;           // soft clipping of the voice; 0: clean
    float tremoloRate = 0;     // Hz of a slow swell in loudness
    float tremoloDepth = 0;    // 0 to 1
    float vibratoRate = 0;     // Hz
    float vibratoDepth = 0;    // semitones
    std::string pattern;
    float step = 0.25f;
    int repeat = 1;  // times the pattern plays; 0: until the voice ends
    int seed = 0;    // noise of the same seed is the same noise
};

class AudioClip : public Asset {
    RECORD(AudioClip)
public:
    static constexpr const char* kKind = "clip";
    const char* kind() const override { return kKind; }

    // ---- the recipe ----
    float length = 1;  // seconds
    int sampleRate = 22050;
    std::vector<SoundVoice> voices;
    float echoDelay = 0;  // seconds; 0: no echo
    float echoFeedback = 0.3f;
    float echoMix = 0.3f;
    float normalize = 0.9f;  // the loudest sample is brought to this; 0 keeps the mix as it is
    float gain = 1;

    // Checks the recipe and starts synthesising the samples on a worker thread. A clip built
    // in code must pass through here before it is played.
    bool OnLoaded(std::string& error) override;

    // ---- the sound ----
    // Clips longer than this stream as they play (the sound device gets them a little at a
    // time), and one read from its baked file leaves its samples there, read as they are played.
    static constexpr float kStreamSeconds = 5;

    // The samples; waits for the synthesis if it is still running. Empty for a refused recipe
    // or a clip that never passed through OnLoaded. A clip left in its baked file is read
    // whole at the first call (and kept from then on): players read it with ReadSamples.
    const std::vector<int16_t>& samples() const;
    // How many samples there are; waits like samples(), but never reads a file whole.
    size_t sampleCount() const;
    // Copies samples [first, first + count) into `out`, from memory or from the baked file;
    // false (with `out` silent) when they cannot be read or lie past the end.
    bool ReadSamples(size_t first, size_t count, int16_t* out) const;
    // True once samples() would not wait.
    bool ready() const;

    // ---- samples made at build time ----
    // `landfall --bake-data` keeps every shipped clip's samples in the data cache's directory
    // (DataCache::Directory: datacache/ beside the program), one file per hash of the recipe
    // (clip-<hash>.bin); a clip whose recipe has a file there reads it instead of synthesising.
    // A damaged file is refused with a warning and the clip synthesised.
    // The file name for this clip's recipe.
    std::string BakedFileName() const;
    // Writes this clip's samples (waiting for them) into `dir`, unless the file there already
    // holds them; `written` says whether it wrote.
    bool StoreBaked(const std::string& dir, bool& written, std::string& error) const;

    struct Synthesis;

private:
    uint64_t Key() const;
    std::shared_ptr<Synthesis> synthesis_;
};
using AudioClipRef = AssetRef<AudioClip>;

}  // namespace engine
