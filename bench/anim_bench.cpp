// Animators advancing a crowd of soldiers, and the synthesis of sound clips at load.

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace engine;

// Times two separate costs: World::Frame with a crowd of Animators in it, and AudioClip::OnLoaded
// on clips assembled in code. RunningSoldier builds the one controller that all soldiers of a run
// share, and its track paths, Body and Body/Head, have to match the child objects
// BM_AnimateSoldiers creates. The sound benchmarks fill in a clip once and call OnLoaded on it
// again in each iteration.
std::shared_ptr<AnimatorController> RunningSoldier() {
    auto run = std::make_shared<AnimationClip>();
    run->name = "Run";
    run->length = 0.6f;
    run->loop = true;
    for (const char* path : {"Body", "Body/Head"}) {
        AnimationTrack t;
        t.path = path;
        // Keys fall at 0, 0.15, 0.3, 0.45 and 0.6 s, the last at the clip's length. Keys 0 and 4
        // are both even and so hold the same pose, which lets the loop close without a jump.
        for (int k = 0; k <= 4; ++k) {
            float at = 0.15f * static_cast<float>(k);
            t.position.push_back({at, Vec3(0, 0.9f + 0.02f * static_cast<float>(k % 2), 0)});
            t.rotation.push_back({at, Euler(15, 0, k % 2 ? 3.0f : -3.0f)});
        }
        run->tracks.push_back(t);
    }
    std::string error;
    run->OnLoaded(error);
    auto c = std::make_shared<AnimatorController>();
    c->name = "Soldier";
    c->parameters = {{"Moving", AnimatorParameterType::Bool, 0, 0, true}, {"Dead", AnimatorParameterType::Trigger}};
    AnimatorState stand;
    stand.name = "Stand";
    AnimatorState running;
    running.name = "Run";
    running.clip = AnimationClipRef(run);
    c->states = {stand, running};
    AnimatorTransition go;
    go.from = "Stand";
    go.to = "Run";
    go.conditions = {{"Moving", AnimatorConditionMode::If, 0}};
    c->transitions = {go};
    c->OnLoaded(error);
    return c;
}

// One frame of the animation step for N soldiers running with two keyed transforms each.
void BM_AnimateSoldiers(benchmark::State& state) {
    World world;
    auto controller = RunningSoldier();
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* o = world.CreateObject("Soldier");
        GameObject* body = world.CreateObject("Body", &o->transform());
        world.CreateObject("Head", &body->transform());
        o->AddComponent<Animator>()->SetController(AnimatorControllerRef(controller));
    }
    // One frame before the timed loop keeps the first frame's work out of the figures.
    world.Frame(1.0f / 60);
    for (auto _ : state) world.Frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimateSoldiers)->Arg(10)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

// Two voices, a short noise burst and a falling tone from 110 to 45, plus an echo: a short clip
// with few voices, against the long track below.
void BM_SynthesiseShot(benchmark::State& state) {
    AudioClip clip;
    clip.length = 1.2f;
    SoundVoice crack;
    crack.wave = Waveform::Noise;
    crack.decay = 0.02f;
    crack.highPass = 800;
    crack.lowPass = 9000;
    SoundVoice thump;
    thump.frequency = 110;
    thump.frequencyEnd = 45;
    thump.decay = 0.08f;
    clip.voices = {crack, thump};
    clip.echoDelay = 0.18f;
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(clip.OnLoaded(error));
}
BENCHMARK(BM_SynthesiseShot)->Unit(benchmark::kMillisecond);

// A 48 s music track of six voices at 16 kHz, like the shipped ones.
void BM_SynthesiseMusicTrack(benchmark::State& state) {
    // At 48 s and 16000 samples a second each voice covers 768000 samples, so the length dominates
    // here; the six voices alternate between triangle and saw.
    AudioClip clip;
    clip.length = 48;
    clip.sampleRate = 16000;
    for (int i = 0; i < 6; ++i) {
        SoundVoice v;
        v.wave = i % 2 ? Waveform::Saw : Waveform::Triangle;
        v.pattern = "A3 _ C4 _ E4 _ - G4";
        v.step = 0.25f;
        v.repeat = 0;
        v.lowPass = 1500;
        v.attack = 0.05f;
        v.decay = 0.5f;
        v.sustain = 0.5f;
        clip.voices.push_back(v);
    }
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(clip.OnLoaded(error));
}
BENCHMARK(BM_SynthesiseMusicTrack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
