// The timed spawners, the flip-book and the pitch variation.

#include "tests/game/ai/squad_fixture.h"

#include "game/ambient/explosion_spawner.h"
#include "game/ambient/random_pitch.h"
#include "game/ambient/random_spawner.h"
#include "game/ambient/sprite_animation.h"

#include "engine/audio/audio_source.h"

namespace {

using squad_test::MakeTemplate;

// Runs four small scene components against a simulated clock and checks what they leave in the
// world. Each test builds its objects in `world`, sets the component's fields, steps time by hand
// and looks at the result through Named or a kept pointer. Spawner waits are pinned by giving the
// shortest and longest time the same value, so counts can be foretold; where chance remains, the
// checks are bounds and minimum spreads. Tables that build objects for each row empty the world
// afterwards, so that leftovers do not reach the next row.
class AmbientTest : public testing_support::WorldTest {
protected:
    void SetUp() override { world.MakeCurrent(); }
    // An object can still be listed after its destruction was requested, so those are left out.
    // The pointers are plain ones and hold only until the objects are flushed.
    std::vector<engine::GameObject*> Named(const std::string& name) {
        std::vector<engine::GameObject*> out;
        for (auto& o : world.objects())
            if (o->name() == name && !o->destroyRequested()) out.push_back(o.get());
        return out;
    }
};

TEST_F(AmbientTest, ARandomSpawnerWithEqualTimesSpawnsItsOneEntryAtThatInterval) {
    RandomSpawner* s = nullptr;
    {
        engine::World::Batch batch(world);
        engine::GameObject* o = world.CreateObject("Soldier");
        o->transform().SetPosition({5, 0, 0});
        s = o->AddComponent<RandomSpawner>();
        s->minTime = s->maxTime = 2;
        s->enemies = {MakeTemplate("AmbientMiss")};
        s->SetEnabled(false);  // as a rider carries it, until the craft releases him
    }
    StepSeconds(5, 0.1f);
    EXPECT_TRUE(Named("AmbientMiss").empty());
    s->SetEnabled(true);
    // `after` is a further wait, not a total: the checks fall 1.9, 2.1, 3.9, 4.1 and 6.1 s after
    // enabling, around the spawns due at 2, 4 and 6 s. Had the 5 s spent disabled counted towards
    // the wait, the first row would already find a spawn.
    struct Check {
        float after;
        size_t made;
    } checks[] = {{1.9f, 0}, {0.2f, 1}, {1.8f, 1}, {0.2f, 2}, {2, 3}};
    for (const Check& c : checks) {
        // It spawns where the soldier is at that moment.
        s->transform().SetPosition(s->transform().position() + engine::Vec3(0, 0, 1));
        StepSeconds(c.after, 0.1f);
        EXPECT_EQ(Named("AmbientMiss").size(), c.made);
    }
    // The soldier moves 1 along z before each wait, so the first spawn, in the second row, belongs
    // at z = 2. Spawns at the starting place would lie at z = 0.
    for (engine::GameObject* o : Named("AmbientMiss")) EXPECT_GT(o->transform().position().z, 1);
}

TEST_F(AmbientTest, AnExplosionSpawnerSpreadsAlongWorldAxesWhateverItsTurn) {
    // The second row is the telling one: at a yaw of 90, offsets that turned with the object would
    // run along z, where a scale of 0 allows none.
    struct Case {
        engine::Vec3 scale;
        float yaw;
    } cases[] = {{{0, 1, 0}, 0}, {{10, 1, 0}, 90}, {{0, 1, 6}, 45}};
    for (const Case& c : cases) {
        {
            engine::World::Batch batch(world);
            engine::GameObject* o = world.CreateObject("Belt");
            o->transform().SetPositionAndRotation({30, 2.5f, 50}, engine::Euler(0, c.yaw, 0));
            o->transform().SetLocalScale(c.scale);
            auto* s = o->AddComponent<ExplosionSpawner>();
            s->explosion = MakeTemplate("AmbientBurst");
            s->minWaitTime = s->maxWaitTime = 1;
        }
        Step();
        EXPECT_EQ(Named("AmbientBurst").size(), 1u);  // the first at once
        StepSeconds(20, 0.1f);
        auto bursts = Named("AmbientBurst");
        EXPECT_GE(bursts.size(), 20u);
        float widestX = 0, widestZ = 0;
        for (engine::GameObject* b : bursts) {
            const engine::Vec3 p = b->transform().position();
            EXPECT_FLOAT_EQ(p.y, 2.5f);
            // The scale is the full width of the area, so a burst lies at most half of it from the
            // centre: 10 gives x from 25 to 35.
            EXPECT_LE(std::abs(p.x - 30), c.scale.x / 2 + 1e-4f);
            EXPECT_LE(std::abs(p.z - 50), c.scale.z / 2 + 1e-4f);
            EXPECT_EQ(b->transform().rotation(), engine::Identity());
            widestX = std::max(widestX, std::abs(p.x - 30));
            widestZ = std::max(widestZ, std::abs(p.z - 50));
        }
        // Spread over the area (a flat area: exactly on its line or at its centre).
        EXPECT_GE(widestX, c.scale.x / 4);
        EXPECT_GE(widestZ, c.scale.z / 4);
        // Stricter than the bounds above: with a scale of 0 the offset must be exactly 0, not
        // merely within 1e-4.
        EXPECT_EQ(widestX > 0, c.scale.x > 0);
        EXPECT_EQ(widestZ > 0, c.scale.z > 0);
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(AmbientTest, AFlipBookChangesAtMostAtItsRateAndDropsTheTimeOver) {
    // In the second row two frames make 0.12 s and the 0.02 s over is dropped, so the fifth change
    // needs the tenth frame; carried over, it would come by the ninth.
    struct Case {
        int sprites;
        float dt;
        int frames;
        int changes;  // sprite changes seen
    } cases[] = {
        {3, 0.25f, 4, 4},     // 10 a second wanted, one change a frame: 4 a second
        {3, 0.06f, 10, 5},    // every second frame: 0.12 s reaches 0.1
        {1, 0.25f, 3, 3},     // one sprite: set again at every change
    };
    for (const Case& c : cases) {
        SpriteAnimation* flip = nullptr;
        engine::SpriteRenderer* r = nullptr;
        {
            engine::World::Batch batch(world);
            engine::GameObject* o = world.CreateObject("Flames");
            r = o->AddComponent<engine::SpriteRenderer>();
            r->sprite = {"smoke", 7};
            flip = o->AddComponent<SpriteAnimation>();
            for (int i = 0; i < c.sprites; ++i) flip->sprites.push_back({"fire", i});
        }
        int changes = 0, last = 0;
        for (int i = 0; i < c.frames; ++i) {
            Step(1, c.dt);
            if (r->sprite.atlas == "fire") ++changes;
            // Putting the marker back after each frame makes a change visible even when the same
            // sprite is set again, as in the row with one sprite.
            r->sprite = {"smoke", 7};
            last = flip->currentFrame();
        }
        EXPECT_EQ(changes, c.changes) << c.sprites << " sprites at " << c.dt;
        // The index moves on by one at each change and wraps: 4 changes over 3 sprites end at 1, 5
        // changes at 2.
        EXPECT_EQ(last, c.changes % c.sprites);
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(AmbientTest, EachCopyDrawsItsOwnPitchWithinTheOffset) {
    struct Case {
        float offset;
    } cases[] = {{0}, {0.4f}};
    for (const Case& c : cases) {
        engine::TemplateRef shot = MakeTemplate("AmbientShot", "Untagged", [&](engine::GameObject& o) {
            o.AddComponent<engine::AudioSource>()->pitch = 1;
            o.AddComponent<RandomPitch>()->pitchOffset = c.offset;
        });
        float low = 10, high = 0;
        for (int i = 0; i < 50; ++i) {
            engine::GameObject* o = world.Instantiate(*shot, {0, 0, 0}, engine::Identity());
            // Read before any step, so the pitch must already be drawn when Instantiate returns.
            const float p = o->GetComponent<engine::AudioSource>()->pitch;
            low = std::min(low, p);
            high = std::max(high, p);
        }
        EXPECT_GE(low, 1 - c.offset);
        EXPECT_LE(high, 1 + c.offset);
        if (c.offset == 0) {
            EXPECT_FLOAT_EQ(low, 1);
        } else {
            // An offset of 0.4 allows 0.6 to 1.4, a width of 0.8; fifty copies have to cover more
            // than half of it.
            EXPECT_GT(high - low, c.offset);  // the copies differ
        }
        Step();
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

}  // namespace
