// Particle effects: the built-in presets, emission, ageing, looping, stopping, quality and
// data files replacing presets.

#include "engine/data/internal/yaml_scene_source.h"
#include "engine/render/particle_effect.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality_settings.h"
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// Runs particle effects first as plain data, then through emitters in a test world. The effect
// tests look presets up through the asset registry and run OnLoaded, which accepts the values or
// names the bad field. The emitter tests set an effect by name on a ParticleSystem, step the world
// and count live particles. The name may be set after the component is added, as long as no frame
// has run yet. Quality level is shared by the whole process, so the fixture puts it back after
// each test.
TEST(ParticleEffects, EveryPresetTheGameNamesExistsAndIsValid) {
    AssetRegistry assets;
    assets.SetLoader(MakeAssetLoader(LANDFALL_ASSETS_DIR, assets));
    auto find = [&](const char* name) {
        return std::dynamic_pointer_cast<const ParticleEffect>(assets.Find(ParticleEffect::kKind, name));
    };
    for (const char* name : {"explosion", "muzzle flash", "smoke", "blood", "sand", "water", "metal"}) {
        auto e = find(name);
        ASSERT_TRUE(e) << name;
        // The lookup gives a pointer to const, so the check runs on a copy that it may change, and
        // the registry's effect stays as it was.
        ParticleEffect copy = *e;
        std::string error;
        EXPECT_TRUE(copy.OnLoaded(error)) << name << ": " << error;
    }
    // An unknown name comes back as null through the cast, not as a default effect.
    EXPECT_FALSE(find("confetti"));
}

TEST(ParticleEffects, ImpossibleValuesAreRefusedByField) {
    struct Case {
        // Spoils one field of a default effect; the lambdas capture nothing, so they fit a plain
        // function pointer.
        void (*spoil)(ParticleEffect&);
        const char* field;
    } cases[] = {
        {[](ParticleEffect& e) { e.lifetime = {2, 1}; }, "lifetime"},
        {[](ParticleEffect& e) { e.duration = 0; }, "duration"},
        {[](ParticleEffect& e) { e.maxParticles = 0; }, "maxParticles"},
        {[](ParticleEffect& e) { e.rate = -1; }, "rate"},
        {[](ParticleEffect& e) { e.atlas = "glitter"; }, "atlas"},
    };
    for (auto& c : cases) {
        // A new effect for each case, so that the error can come only from the field spoiled here.
        ParticleEffect e;
        c.spoil(e);
        std::string error;
        EXPECT_FALSE(e.OnLoaded(error)) << c.field;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
}

class ParticleSystemTest : public testing_support::WorldTest {
protected:
    void SetUp() override { world.assets.SetLoader(MakeAssetLoader(LANDFALL_ASSETS_DIR, world.assets)); }
    void TearDown() override { QualitySettings::SetQualityLevel(2); }
    ParticleSystem* Emitter(const std::string& effect, bool play = true) {
        GameObject* o = world.CreateObject("Emitter");
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->effect = effect;
        // Stopped before the first step, so the effect's own emission adds nothing to the count.
        if (!play) ps->Stop();
        return ps;
    }
};

TEST_F(ParticleSystemTest, ABurstLivesItsLifetimeAndEnds) {
    ParticleSystem* ps = Emitter("explosion");
    Step();
    EXPECT_EQ(ps->particleCount(), 24);
    // A one-shot effect may still count as playing here; what must not hold is that it plays and
    // loops.
    EXPECT_FALSE(ps->isPlaying() && ps->resolvedEffect()->looping);
    StepSeconds(0.5f);
    EXPECT_EQ(ps->particleCount(), 24) << "shortest lifetime is 0.6 s";
    // About 1.5 s have now passed in all, beyond the longest lifetime of this burst.
    StepSeconds(1.0f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isAlive());
}

TEST_F(ParticleSystemTest, ALoopingEffectKeepsEmittingUntilStopped) {
    ParticleSystem* ps = Emitter("smoke");
    StepSeconds(3);
    int early = ps->particleCount();
    // 6 a second for 3 s is 18, which also means that hardly any particle has expired yet.
    EXPECT_NEAR(early, 18, 2) << "6 a second";
    StepSeconds(3);
    EXPECT_TRUE(ps->isPlaying()) << "past one cycle of 5 s";
    // Stopping ends emission only: living particles age out, so the count may not rise and reaches
    // 0 within 8 s.
    ps->Stop();
    int atStop = ps->particleCount();
    Step();
    EXPECT_LE(ps->particleCount(), atStop);
    StepSeconds(8);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, StandsStillWhileGameTimeIsStopped) {
    ParticleSystem* ps = Emitter("smoke");
    StepSeconds(1);
    // A copy, since the emitter's own list is read again after the stopped second and compared
    // index by index.
    auto before = ps->particles();
    world.time.timeScale = 0;
    StepSeconds(1);
    ASSERT_EQ(ps->particleCount(), static_cast<int>(before.size()));
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(ps->particles()[i].position, before[i].position);
}

TEST_F(ParticleSystemTest, LowQualityEmitsFewerParticles) {
    QualitySettings::SetQualityLevel(0);
    ParticleSystem* low = Emitter("explosion");
    Step();
    EXPECT_EQ(low->particleCount(), 8);  // 24 × 0.35, rounded
    ParticleSystem* flash = Emitter("muzzle flash");
    Step();
    // The scaled burst is held to at least one particle.
    EXPECT_EQ(flash->particleCount(), 1) << "a burst always shows something";
}

TEST_F(ParticleSystemTest, EmitAddsParticlesWhileStopped) {
    ParticleSystem* ps = Emitter("blood", false);
    ps->Emit(5);
    Step();
    EXPECT_EQ(ps->particleCount(), 5);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, ADataFileReplacesThePreset) {
    auto custom = std::make_shared<ParticleEffect>();
    custom->name = "sand";
    custom->burst = 3;
    custom->atlas = "dust";
    // Added under a preset's name before the emitter first steps, so the lookup finds this one;
    // its burst of 3 tells them apart.
    world.assets.Add(custom);
    ParticleSystem* ps = Emitter("sand");
    Step();
    EXPECT_EQ(ps->particleCount(), 3);
}

TEST_F(ParticleSystemTest, AnUnknownEffectWarnsAndEmitsNothing) {
    testing_support::LogCapture log;
    ParticleSystem* ps = Emitter("confetti");
    Step(3);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(log.Contains("no effect named \"confetti\""));
}

}  // namespace
