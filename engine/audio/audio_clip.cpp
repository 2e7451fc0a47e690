/*
 * Turns a checked sound recipe into one channel of 16-bit samples. Loading expands each voice's
 * pattern into notes and queues a worker job, which takes the samples from a baked file whose key
 * matches the recipe, or else renders the voices into one float mix, adds echo and scales the
 * result. The job and the clip share a Synthesis; reading samples blocks on it until the job has
 * finished, while ready() only looks. Storing a clip writes the baked file that a later load of
 * the same recipe finds by name.
 */
#include "engine/audio/audio_clip.h"

#include "engine/core/component.h"
#include "engine/core/time.h"
#include "engine/core/log.h"
#include "engine/core/worker_pool.h"
#include "engine/data/internal/data_cache.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

REFLECT_RECORD(engine::SoundVoice,
               FIELDS(wave, volume, start, duration, frequency, frequencyEnd, attack, decay, sustain, release,
                      lowPass, lowPassEnd, highPass, resonance, drive, tremoloRate, tremoloDepth, vibratoRate,
                      vibratoDepth, pattern, step, repeat, seed))
REFLECT_RECORD(engine::AudioClip,
               FIELDS(length, sampleRate, voices, echoDelay, echoFeedback, echoMix, normalize, gain))
REGISTER_ASSET(engine::AudioClip, "sounds")

namespace engine {

namespace {

constexpr float kMaxLength = 300;  // seconds: five minutes of the longest music track
constexpr double kTau = 6.283185307179586;

// Stream formatting keeps six significant digits, so a message shows 0.05 where std::to_string
// would show 0.050000.
std::string Num(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

struct Note {
    double start;     // seconds into the clip
    double duration;  // seconds
    double frequency;
};

// "A4" is 440 Hz; sharps with '#', flats with 'b'. False when `token` is no note.
bool ParseNote(const std::string& token, double& frequency) {
    // Counted from C, because octave numbers change at C: A and B are the top of their octave, not
    // the bottom.
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (token.size() < 2 || token.size() > 3) return false;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(token[0])));
    if (letter < 'A' || letter > 'G') return false;
    int semitone = kSemitone[letter - 'A'];
    size_t i = 1;
    // A flat needs three characters, so "Bb" alone is not read as B flat; it fails the digit test
    // below.
    if (token[i] == '#') ++semitone, ++i;
    else if (token[i] == 'b' && token.size() == 3) --semitone, ++i;
    if (i + 1 != token.size() || !std::isdigit(static_cast<unsigned char>(token[i]))) return false;
    int octave = token[i] - '0';
    // A4 gives 12 * 5 + 9 = 69, the reference for 440 Hz; C4 gives 60, about 261.6 Hz. An
    // accidental may cross the octave: Cb4 gives 59, the same as B3.
    int midi = 12 * (octave + 1) + semitone;
    frequency = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

// The notes of a voice, or an error naming the bad token.
bool Notes(const SoundVoice& v, double end, std::vector<Note>& out, std::string& error) {
    double start = v.start;
    // Without a pattern the voice is a single note from its start to its end.
    if (v.pattern.empty()) {
        out.push_back({start, end - start, v.frequency});
        return true;
    }
    std::vector<std::string> tokens;
    std::istringstream in(v.pattern);
    for (std::string t; in >> t;) tokens.push_back(t);
    if (tokens.empty()) {
        out.push_back({start, end - start, v.frequency});
        return true;
    }
    // One pass of the pattern, timed from 0; the repeats below shift it. With a step of 0.25, "C4
    // _ - E4" gives C4 from 0 to 0.5 and E4 from 0.75 to 1.
    std::vector<Note> once;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        double at = static_cast<double>(i) * v.step;
        double f = 0;
        if (t == "-") continue;
        if (t == "_") {
            // A hold lengthens the last note only if that note reaches this step, so a hold after
            // a rest stays silent. The 1e-9 absorbs rounding in the summed durations.
            if (!once.empty() && once.back().start + once.back().duration >= at - 1e-9) once.back().duration += v.step;
            continue;
        }
        if (t == "x" || t == "X") {
            f = v.frequency;
        } else if (!ParseNote(t, f)) {
            error = "pattern: \"" + t + "\" is not a note (C4, F#3, Bb2), x, _ or -";
            return false;
        }
        once.push_back({at, v.step, f});
    }
    // Counts every token, so a rest at the end of the pattern delays the next repeat.
    double span = static_cast<double>(tokens.size()) * v.step;
    // A repeat of 0 goes on until the voice's end. That loop ends only because CheckVoice demands
    // a step above 0 whenever there is a pattern, which makes the span positive.
    for (int r = 0; v.repeat == 0 || r < v.repeat; ++r) {
        // Multiplied out from the start rather than added up, so rounding does not build up over
        // many repeats.
        double offset = start + r * span;
        if (offset >= end) break;
        for (const Note& n : once)
            if (offset + n.start < end) out.push_back({offset + n.start, n.duration, n.frequency});
    }
    return true;
}

// A second-order filter (the Audio EQ Cookbook's low and high pass).
struct Biquad {
    // These defaults pass the input through unchanged until Set is called.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    // The last two inputs and outputs. Set leaves them alone, so a sweep can change the
    // coefficients without restarting the filter.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    void Set(bool highPass, double cutoff, double q, double rate) {
        // The upper bound keeps the cutoff below half the sample rate, where the formulas stop
        // holding: at 8000 Hz it is 3600 Hz.
        cutoff = std::clamp(cutoff, 10.0, rate * 0.45);
        double w = kTau * cutoff / rate;
        double alpha = std::sin(w) / (2 * q);
        double c = std::cos(w);
        double a0 = 1 + alpha;
        if (highPass) {
            b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
        } else {
            b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
        }
        a1 = -2 * c, a2 = 1 - alpha;
        // Dividing by a0 here saves Run a division on every sample.
        b0 /= a0, b1 /= a0, b2 /= a0, a1 /= a0, a2 /= a0;
    }
    double Run(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value must be moved before the newer one overwrites it.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// Adds one voice to `mix`. Filter history and noise state carry on from note to note, while phase,
// glide and envelope start afresh with each.
void Render(const SoundVoice& v, int index, const std::vector<Note>& notes, int rate, std::vector<float>& mix) {
    // Seeded from the recipe alone; the voice's index gives two voices with the same seed
    // different noise.
    Rng rng(static_cast<uint64_t>(v.seed) * 7919u + static_cast<uint64_t>(index) + 1);
    Biquad low, high;
    double brown = 0, crackle = 0;
    const double sr = rate;
    // A ratio rather than a target: each note of a pattern glides by the same interval from its
    // own pitch. An end frequency of 0 means no glide.
    const double glide = v.frequencyEnd > 0 ? v.frequencyEnd / v.frequency : 1.0;
    const double sweep = v.lowPass > 0 && v.lowPassEnd > 0 ? v.lowPassEnd / v.lowPass : 1.0;
    // Dividing by tanh(drive) brings a full-scale input of 1 back to 1, so drive changes the shape
    // of the wave more than its peak.
    const double driveNorm = v.drive > 0 ? std::tanh(static_cast<double>(v.drive)) : 1.0;
    // Glides and decays advance by a constant factor a sample: no pow or exp in the loop.
    const double decayStep = v.decay > 0 ? std::exp(-1.0 / (v.decay * sr)) : 1.0;
    for (const Note& n : notes) {
        // Both ends are rounded from clip time, not start plus a rounded length, so that a note
        // ends where the next one begins.
        auto first = static_cast<size_t>(std::llround(n.start * sr));
        auto last = std::min(mix.size(), static_cast<size_t>(std::llround((n.start + n.duration) * sr)));
        const double samples = std::max(1.0, n.duration * sr);
        // Multiplied in once a sample, this reaches the whole ratio at the note's end: an octave
        // up over 44100 samples uses 2^(1/44100).
        const double glideStep = glide != 1 ? std::pow(glide, 1.0 / samples) : 1.0;
        double f = n.frequency;
        double phase = 0;
        double fall = 1;  // the decay's share left after the attack
        for (size_t i = first; i < last; ++i) {
            double t = static_cast<double>(i - first) / sr;
            double along = t / std::max(n.duration, 1e-9);
            // Vibrato and tremolo follow clip time, so they run on across notes instead of
            // restarting with each.
            double clipTime = static_cast<double>(i) / sr;
            // Vibrato bends a copy, leaving the glide in `f` undisturbed. Its depth is in
            // semitones: 12 swings the pitch an octave each way.
            double pitch = f;
            if (v.vibratoDepth > 0)
                pitch *= std::pow(2.0, v.vibratoDepth / 12.0 * std::sin(kTau * v.vibratoRate * clipTime));
            f *= glideStep;
            // Phase is summed from the current pitch, not computed from time, so a changing pitch
            // does not make the wave jump. The floor keeps it in [0, 1), which the wave shapes
            // below rely on.
            phase += pitch / sr;
            phase -= std::floor(phase);
            double x = 0;
            switch (v.wave) {
                case Waveform::Sine: x = std::sin(kTau * phase); break;
                case Waveform::Square: x = phase < 0.5 ? 1 : -1; break;
                case Waveform::Saw: x = 2 * phase - 1; break;
                // Runs from 1 at phase 0 down to -1 at 0.5 and back.
                case Waveform::Triangle: x = 4 * std::abs(phase - 0.5) - 1; break;
                case Waveform::Noise: x = rng.Range(-1.0f, 1.0f); break;
                case Waveform::Brown:
                    // A leaky sum of noise: dividing by 1.02 keeps it from wandering off, since a
                    // value within -1 to 1 stays there. The factor of 3.5 makes up for its low
                    // level.
                    brown = (brown + 0.02 * rng.Range(-1.0f, 1.0f)) / 1.02;
                    x = brown * 3.5;
                    break;
                case Waveform::Crackle:
                    // Random clicks, each fading to about a fifth in ten samples. Here the
                    // frequency sets how often clicks come, not a pitch.
                    crackle *= 0.85;
                    if (rng.value() < pitch / sr) crackle += rng.Range(-1.0f, 1.0f);
                    x = crackle;
                    break;
            }
            // Filter coefficients follow a sweep every 32 samples: smooth enough, and cheap.
            if (v.lowPass > 0) {
                // The test also holds on a note's first sample, so the filter is set before it
                // runs. The sweep is geometric: from 4000 to 1000 Hz it passes 2000 Hz half way.
                if ((i - first) % 32 == 0) low.Set(false, v.lowPass * std::pow(sweep, along), v.resonance, sr);
                x = low.Run(x);
            }
            if (v.highPass > 0) {
                if (i == first) high.Set(true, v.highPass, v.resonance, sr);
                x = high.Run(x);
            }
            if (v.drive > 0) x = std::tanh(x * v.drive) / driveNorm;

            double level = 1;
            if (v.attack > 0 && t < v.attack) {
                level = t / v.attack;
            } else if (v.decay > 0) {
                // The decay is a time constant, counted from the end of the attack. After `decay`
                // seconds `fall` is about 0.37, so a sustain of 0.5 gives a level near 0.68.
                level = v.sustain + (1 - v.sustain) * fall;
                fall *= decayStep;
            }
            // The release fades within the note's length, not after it, and multiplies whatever
            // level the attack or decay has reached. The max covers a last sample rounded past the
            // end.
            double left = n.duration - t;
            if (v.release > 0 && left < v.release) level *= std::max(0.0, left / v.release);
            // Only ever lowers the level: a depth of 0.5 swings it between 1 and 0.5.
            if (v.tremoloDepth > 0)
                level *= 1 - v.tremoloDepth * 0.5 * (1 - std::cos(kTau * v.tremoloRate * clipTime));
            mix[i] += static_cast<float>(x * level * v.volume);
        }
    }
}

// Stops at the first bad field and names it. Render and Notes divide and loop by these values
// without testing them again, so a loosened limit here must be matched there.
bool CheckVoice(const SoundVoice& v, float length, std::string& error) {
    auto bad = [&](const char* field, double value, const char* rule) {
        error = std::string(field) + ": " + Num(value) + " " + rule;
        return false;
    };
    auto finite = [](double x) { return std::isfinite(x); };
    if (!finite(v.volume) || v.volume < 0) return bad("volume", v.volume, "must be 0 or more");
    if (!finite(v.start) || v.start < 0 || v.start >= length)
        return bad("start", v.start, "must lie within the clip");
    if (!finite(v.duration) || v.duration < 0) return bad("duration", v.duration, "must be 0 or more");
    // Must not be 0, because the glide ratio divides by it.
    if (!finite(v.frequency) || v.frequency <= 0) return bad("frequency", v.frequency, "must be above 0 Hz");
    if (!finite(v.frequencyEnd) || v.frequencyEnd < 0) return bad("frequencyEnd", v.frequencyEnd, "must be 0 or more");
    const std::pair<const char*, float> times[] = {{"attack", v.attack}, {"decay", v.decay}, {"release", v.release},
                                                   {"lowPass", v.lowPass}, {"lowPassEnd", v.lowPassEnd},
                                                   {"highPass", v.highPass}, {"drive", v.drive},
                                                   {"tremoloRate", v.tremoloRate}, {"vibratoRate", v.vibratoRate},
                                                   {"vibratoDepth", v.vibratoDepth}};
    for (auto& [field, value] : times)
        if (!finite(value) || value < 0) return bad(field, value, "must be 0 or more");
    if (!finite(v.sustain) || v.sustain < 0 || v.sustain > 1) return bad("sustain", v.sustain, "must be 0 to 1");
    if (!finite(v.tremoloDepth) || v.tremoloDepth < 0 || v.tremoloDepth > 1)
        return bad("tremoloDepth", v.tremoloDepth, "must be 0 to 1");
    // Must not be 0, because the filter divides by it.
    if (!finite(v.resonance) || v.resonance <= 0) return bad("resonance", v.resonance, "must be above 0");
    if (!v.pattern.empty() && (!finite(v.step) || v.step <= 0)) return bad("step", v.step, "must be above 0 seconds");
    if (v.repeat < 0) return bad("repeat", v.repeat, "must be 0 (until the voice ends) or more");
    return true;
}

}  // namespace

// What a background job needs to synthesise a clip: a copy of the recipe, checked, with each
// voice's notes worked out, so that the clip itself may go (or be copied) while it runs.
struct AudioClip::Synthesis {
    // Guards every field below. Readers wait for `finished` under this lock before they use the
    // rest.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::vector<int16_t> samples;
    // A long clip read from its baked file: its samples stay there, `count` of them from byte
    // `at` (checked when the clip was loaded), until samples() asks for them whole.
    std::string file;
    size_t at = 0, count = 0;

    // Notifies after the lock is released, so that a woken reader does not at once block on it.
    void Finish(std::vector<int16_t> made) {
        {
            std::lock_guard lock(mutex);
            samples = std::move(made);
            count = samples.size();
            finished = true;
        }
        done.notify_all();
    }
    void FinishInFile(std::string path, size_t offset, size_t n) {
        {
            std::lock_guard lock(mutex);
            file = std::move(path);
            at = offset;
            count = n;
            finished = true;
        }
        done.notify_all();
    }
};

namespace {

struct Recipe {
    float length;
    int sampleRate;
    std::vector<SoundVoice> voices;
    // Same order and size as `voices`: Synthesise indexes both together.
    std::vector<std::vector<Note>> notes;  // by voice
    float echoDelay, echoFeedback, echoMix, normalize, gain;
};

// Empty when `stopping` was set part way.
std::vector<int16_t> Synthesise(const Recipe& r, const std::atomic<bool>& stopping) {
    std::vector<float> mix(static_cast<size_t>(std::llround(static_cast<double>(r.length) * r.sampleRate)), 0.0f);
    for (size_t i = 0; i < r.voices.size(); ++i) {
        // Checked between voices only, so a voice already being rendered is completed first.
        if (stopping) return {};
        Render(r.voices[i], static_cast<int>(i), r.notes[i], r.sampleRate, mix);
    }
    if (r.echoDelay > 0 && r.echoMix > 0) {
        auto d = static_cast<size_t>(std::llround(static_cast<double>(r.echoDelay) * r.sampleRate));
        // A separate buffer, because the loop must read the dry mix. With a feedback of 0.5, a
        // click at 0 returns as 1, 0.5 and 0.25 after one, two and three delays, each then scaled
        // by `echoMix`. Echoes past the clip's end are cut.
        std::vector<float> echo(mix.size(), 0.0f);
        for (size_t i = d; i < mix.size(); ++i) echo[i] = mix[i - d] + r.echoFeedback * echo[i - d];
        for (size_t i = 0; i < mix.size(); ++i) mix[i] += r.echoMix * echo[i];
    }
    float peak = 0;
    for (float s : mix) peak = std::max(peak, std::abs(s));
    // A peak of 2 normalised to 0.8 gives a scale of 0.4. Gain comes on top and can push the
    // result past full scale. A silent mix has peak 0 and skips the division.
    float scale = r.gain * (r.normalize > 0 && peak > 0 ? r.normalize / peak : 1.0f);
    // Clamped before conversion, so an overloud clip flattens instead of wrapping round to the
    // opposite sign.
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i] * scale, -1.0f, 1.0f) * 32767.0f));
    return out;
}

// ---- samples baked at build time ----

constexpr char kBakedMagic[8] = {'L', 'F', 'C', 'L', 'I', 'P', '1', '\n'};
constexpr size_t kBakedHeader = sizeof kBakedMagic + 8 + 4 + 8;  // magic, key, rate, count

// FNV-1a. Passing an earlier result as `h` continues it, so hashing in parts equals hashing the
// joined bytes.
uint64_t Fnv(const void* data, size_t size, uint64_t h = 1469598103934665603ull) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Every field of the recipe, by its bytes: the same recipe, the same key.
uint64_t RecipeKey(float length, int sampleRate, const std::vector<SoundVoice>& voices, const float* rest, size_t nRest) {
    uint64_t h = Fnv(&length, sizeof length);
    h = Fnv(&sampleRate, sizeof sampleRate, h);
    h = Fnv(rest, nRest * sizeof(float), h);
    for (const SoundVoice& v : voices) {
        // Fields are copied into plain arrays because the struct's own bytes would include padding
        // and the string's pointer. A new field that affects the sound must be added here, or a
        // file baked before a change to it would still match.
        const float floats[] = {v.volume, v.start, v.duration, v.frequency, v.frequencyEnd, v.attack, v.decay,
                                v.sustain, v.release, v.lowPass, v.lowPassEnd, v.highPass, v.resonance, v.drive,
                                v.tremoloRate, v.tremoloDepth, v.vibratoRate, v.vibratoDepth, v.step};
        // The pattern's size goes in ahead of its text, marking where one voice ends and the next
        // begins.
        const int ints[] = {static_cast<int>(v.wave), v.repeat, v.seed, static_cast<int>(v.pattern.size())};
        h = Fnv(floats, sizeof floats, h);
        h = Fnv(ints, sizeof ints, h);
        h = Fnv(v.pattern.data(), v.pattern.size(), h);
    }
    return h;
}

// Layout: magic at byte 0, key at 8, rate at 16, count at 20, samples at 28, then a checksum of
// everything before it. That is 36 bytes plus two a sample, in the machine's own byte order.
// LoadBaked reads the same offsets.
std::string BakedBytes(uint64_t key, int rate, const std::vector<int16_t>& samples) {
    std::string b(kBakedMagic, sizeof kBakedMagic);
    auto put = [&](const void* p, size_t n) { b.append(static_cast<const char*>(p), n); };
    const auto count = static_cast<uint64_t>(samples.size());
    const auto r = static_cast<uint32_t>(rate);
    put(&key, sizeof key);
    put(&r, sizeof r);
    put(&count, sizeof count);
    put(samples.data(), samples.size() * sizeof(int16_t));
    const uint64_t sum = Fnv(b.data(), b.size());
    put(&sum, sizeof sum);
    return b;
}

// In one read of the file's size: a character at a time, the baked sounds (a few MiB) cost
// more to read than to check.
std::string ReadWhole(const std::string& path) {
    // Opened at its end, so that tellg gives the size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff size = in.tellg();
    in.seekg(0);
    if (size < 0 || !in) return {};
    std::string b(static_cast<size_t>(size), '\0');
    in.read(b.data(), size);
    b.resize(static_cast<size_t>(in.gcount()));  // a file cut short meanwhile gives what it held
    return b;
}

// The samples baked for `key`: false when there is no file, or (with `problem`) a damaged one.
bool LoadBaked(const std::string& path, uint64_t key, int rate, size_t count, std::vector<int16_t>& out,
               std::string& problem) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    const std::string b = ReadWhole(path);
    const size_t want = sizeof kBakedMagic + 8 + 4 + 8 + count * sizeof(int16_t) + 8;
    auto damaged = [&](const char* why) {
        problem = "baked sound " + path + " is damaged (" + why + ")";
        return false;
    };
    if (b.size() < sizeof kBakedMagic || std::memcmp(b.data(), kBakedMagic, sizeof kBakedMagic) != 0)
        return damaged("not a baked sound of this version");
    // Comes before the fixed offsets are read, so each memcpy below stays inside the buffer.
    if (b.size() != want) return damaged("it is not as long as the clip");
    uint64_t sum, fileKey, fileCount;
    uint32_t fileRate;
    std::memcpy(&sum, b.data() + b.size() - 8, 8);
    if (Fnv(b.data(), b.size() - 8) != sum) return damaged("its checksum does not match");
    // Copied out with memcpy since the fields are not all aligned; the count sits at byte 20.
    std::memcpy(&fileKey, b.data() + 8, 8);
    std::memcpy(&fileRate, b.data() + 16, 4);
    std::memcpy(&fileCount, b.data() + 20, 8);
    if (fileKey != key || fileRate != static_cast<uint32_t>(rate) || fileCount != count)
        return damaged("it was made from another recipe");
    out.resize(count);
    std::memcpy(out.data(), b.data() + kBakedHeader, count * sizeof(int16_t));
    return true;
}

// Samples [first, first + n) of a baked file whose samples begin at byte `at`.
bool ReadBakedSamples(const std::string& path, size_t at, size_t first, size_t n, int16_t* out) {
    // Each call opens its own stream, so readers share no file position. A missing or short file
    // returns false, possibly with part of `out` filled.
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(at + first * sizeof(int16_t)));
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n * sizeof(int16_t)));
    return static_cast<bool>(in);
}

// Finishes a synthesis with no samples if its job is dropped unrun (the program is ending), so
// that nothing waits for it for ever.
struct JobGuard {
    // The job moves this pointer out when it runs, which leaves the destructor nothing to do.
    std::shared_ptr<AudioClip::Synthesis> synthesis;
    ~JobGuard() {
        if (synthesis) synthesis->Finish({});
    }
};

}  // namespace

bool AudioClip::OnLoaded(std::string& error) {
    // Put in place before the checks, so that a refused clip reads as finished and empty instead
    // of leaving its readers waiting.
    auto refused = std::make_shared<Synthesis>();
    refused->finished = true;
    synthesis_ = refused;
    if (!std::isfinite(length) || length <= 0 || length > kMaxLength) {
        error = "length: " + Num(length) + " must be above 0 and at most " + Num(kMaxLength) + " seconds";
        return false;
    }
    if (sampleRate < 8000 || sampleRate > 48000) {
        error = "sampleRate: " + Num(sampleRate) + " must be 8000 to 48000";
        return false;
    }
    if (voices.empty()) {
        error = "voices: a sound needs at least one voice";
        return false;
    }
    if (!std::isfinite(echoDelay) || echoDelay < 0 || echoDelay >= length) {
        error = "echoDelay: " + Num(echoDelay) + " must be 0 or more and shorter than the clip";
        return false;
    }
    // Below 1, so each echo is quieter than the one before.
    if (!std::isfinite(echoFeedback) || echoFeedback < 0 || echoFeedback > 0.95f) {
        error = "echoFeedback: " + Num(echoFeedback) + " must be 0 to 0.95";
        return false;
    }
    if (!std::isfinite(echoMix) || echoMix < 0) {
        error = "echoMix: " + Num(echoMix) + " must be 0 or more";
        return false;
    }
    if (!std::isfinite(normalize) || normalize < 0 || normalize > 1) {
        error = "normalize: " + Num(normalize) + " must be 0 to 1";
        return false;
    }
    if (!std::isfinite(gain) || gain < 0) {
        error = "gain: " + Num(gain) + " must be 0 or more";
        return false;
    }

    Recipe recipe{length, sampleRate, voices, {}, echoDelay, echoFeedback, echoMix, normalize, gain};
    for (size_t i = 0; i < voices.size(); ++i) {
        const SoundVoice& v = voices[i];
        std::string where = "voices[" + std::to_string(i) + "].";
        std::string why;
        if (!CheckVoice(v, length, why)) {
            error = where + why;
            return false;
        }
        // A duration of 0 lasts to the clip's end, and a longer one is cut there: start 3 and
        // duration 2 in a clip of 4 seconds end at 4.
        double end = v.duration > 0 ? std::min<double>(length, v.start + v.duration) : length;
        std::vector<Note> notes;
        if (!Notes(v, end, notes, why)) {
            error = where + why;
            return false;
        }
        // A note never sounds past its voice's end.
        for (Note& n : notes) n.duration = std::min(n.duration, end - n.start);
        recipe.notes.push_back(std::move(notes));
    }

    // The recipe is sound: the samples are read from the build's file for it or made, on a
    // worker thread, so that loading a scene does not wait for its music.
    auto synthesis = std::make_shared<Synthesis>();
    // From here on, readers of this clip wait for the job. A job from an earlier load keeps its
    // own Synthesis and cannot write into this one.
    synthesis_ = synthesis;
    auto guard = std::make_shared<JobGuard>();
    guard->synthesis = synthesis;
    std::string dir = DataCache::Directory();
    std::string baked = dir.empty() ? "" : (std::filesystem::path(dir) / BakedFileName()).string();
    // Everything is captured by value, the clip's key and name included, and `this` is not,
    // because the clip may be gone when the job runs.
    WorkerPool::Shared().Queue([recipe = std::move(recipe), guard, baked, key = Key(), clip = name](
                                   const std::atomic<bool>& stopping) {
        auto s = std::move(guard->synthesis);
        std::vector<int16_t> samples;
        std::string problem;
        // Must round as Synthesise does, or a good baked file would be refused for its length.
        const auto count = static_cast<size_t>(std::llround(static_cast<double>(recipe.length) * recipe.sampleRate));
        if (!baked.empty() && LoadBaked(baked, key, recipe.sampleRate, count, samples, problem)) {
            // A long clip is checked whole, then left in its file: it is read as it plays.
            if (static_cast<double>(count) > static_cast<double>(kStreamSeconds) * recipe.sampleRate)
                s->FinishInFile(baked, kBakedHeader, count);
            else
                s->Finish(std::move(samples));
            return;
        }
        // No message when the file is simply absent; only a damaged one leaves a problem to
        // report.
        if (!problem.empty()) log::Warning(problem + "; synthesising clip:" + clip + " instead");
        s->Finish(Synthesise(recipe, stopping));
    });
    return true;
}

uint64_t AudioClip::Key() const {
    // The order is part of the key: changing it gives every clip a new file name.
    const float rest[] = {echoDelay, echoFeedback, echoMix, normalize, gain};
    return RecipeKey(length, sampleRate, voices, rest, 5);
}

std::string AudioClip::BakedFileName() const {
    char name[40];
    std::snprintf(name, sizeof name, "clip-%016llx.bin", static_cast<unsigned long long>(Key()));
    return name;
}

bool AudioClip::StoreBaked(const std::string& dir, bool& written, std::string& error) const {
    namespace fs = std::filesystem;
    written = false;
    // samples() waits for the job, so this may block while the clip is being made.
    const std::string bytes = BakedBytes(Key(), sampleRate, samples());
    const fs::path path = fs::path(dir) / BakedFileName();
    // An identical file is left untouched and `written` stays false.
    if (ReadWhole(path.string()) == bytes) return true;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Written under another name and then renamed, so that a half-written file does not appear
    // under the name that loading looks for.
    fs::path part = path;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = "cannot write " + part.string();
            return false;
        }
    }
    fs::rename(part, path, ec);
    if (ec) {
        error = "cannot write " + path.string() + ": " + ec.message();
        return false;
    }
    written = true;
    return true;
}

bool AudioClip::ready() const {
    // A clip that was not loaded has nothing to wait for, and samples() gives it an empty list.
    if (!synthesis_) return true;
    std::lock_guard lock(synthesis_->mutex);
    return synthesis_->finished;
}

const std::vector<int16_t>& AudioClip::samples() const {
    static const std::vector<int16_t> kNone;
    if (!synthesis_) return kNone;
    Synthesis& s = *synthesis_;
    std::unique_lock lock(s.mutex);
    s.done.wait(lock, [&] { return s.finished; });
    // The first call on a clip left in its file reads it whole, under the lock so that it happens
    // once. Clearing `file` makes later reads use memory. If reading fails, silence of the same
    // length keeps `count` true, and it is not tried again.
    if (!s.file.empty()) {
        std::vector<int16_t> whole(s.count);
        if (!ReadBakedSamples(s.file, s.at, 0, s.count, whole.data())) {
            log::Warning("cannot read the samples of clip:" + name + " from " + s.file);
            std::fill(whole.begin(), whole.end(), int16_t{0});
        }
        s.samples = std::move(whole);
        s.file.clear();
    }
    return s.samples;
}

// Waits for the job but does not pull a streamed clip into memory.
size_t AudioClip::sampleCount() const {
    if (!synthesis_) return 0;
    std::unique_lock lock(synthesis_->mutex);
    synthesis_->done.wait(lock, [&] { return synthesis_->finished; });
    return synthesis_->count;
}

bool AudioClip::ReadSamples(size_t first, size_t count, int16_t* out) const {
    // Silence first, so that the caller's buffer is defined even when this returns false.
    std::fill_n(out, count, int16_t{0});
    if (!synthesis_) return false;
    std::string file;
    size_t at = 0;
    {
        Synthesis& s = *synthesis_;
        std::unique_lock lock(s.mutex);
        s.done.wait(lock, [&] { return s.finished; });
        // Subtracting avoids the overflow that `first + count` could have. A range that runs past
        // the end is refused whole: of 100 samples, 20 from 90 gives nothing.
        if (first > s.count || count > s.count - first) return false;
        if (s.file.empty()) {
            std::copy_n(s.samples.data() + first, count, out);
            return true;
        }
        // Copied while locked, because samples() may clear the path once the lock is released.
        file = s.file;
        at = s.at;
    }
    // The file is read outside the lock: a voice reading its next chunk holds up no one.
    if (ReadBakedSamples(file, at, first, count, out)) return true;
    // A failed read may have filled part of the buffer, so it is silenced again.
    std::fill_n(out, count, int16_t{0});
    return false;
}

}  // namespace engine
