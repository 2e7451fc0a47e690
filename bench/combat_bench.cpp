// The cost of the gun: refusing a shot (every firing soldier and turret calls Shoot every
// frame), firing one, and frames with many rounds in flight through the physics.

#include "game/ai/enemies.h"
#include "game/combat/bullet.h"
#include "game/combat/gun.h"

#include "engine/data/internal/yaml_scene_source.h"
#include "engine/physics/physics.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

// An enemy rifleman aiming at `target`, his gun loaded with the shipped round.
Gun* Rifleman(World& world, Vec3 at, Transform& target) {
    World::Batch batch(world);
    GameObject* soldier = world.CreateObject("Rifleman");
    soldier->transform().SetPosition(at);
    soldier->AddComponent<Enemies>()->attackTarget = &target;
    GameObject* rifle = world.CreateObject("Rifle", &soldier->transform());
    rifle->transform().SetLocalPosition({0, 1.5f, 0.5f});
    GameObject* muzzle = world.CreateObject("Muzzle", &rifle->transform());
    muzzle->transform().SetLocalPosition({0, 0, 0.7f});
    auto* gun = rifle->AddComponent<Gun>();
    gun->aimPoint = &world.CreateObject("Aim", &rifle->transform())->transform();
    gun->firePoints.emplace_back(&muzzle->transform());
    gun->bullet = world.assets.Get<Template>("Bullet");
    return gun;
}

void UseShippedAssets(World& world) {
    world.assets.SetLoader(MakeAssetLoader(AssetsRoot(), world.assets));
    world.MakeCurrent();
}

Transform& Target(World& world, Vec3 at) {
    GameObject* t = world.CreateObject("Target");
    t->transform().SetPosition(at);
    return t->transform();
}

void BM_ShootRefused(benchmark::State& state) {
    World world;
    UseShippedAssets(world);
    Gun* gun = Rifleman(world, {0, 0, 0}, Target(world, {0, 1.5f, 100}));
    world.Frame(1.0f / 60);
    gun->Shoot();  // the next shot is a second away
    for (auto _ : state) gun->Shoot();
    benchmark::DoNotOptimize(gun->currentAmmoInMag);
}
BENCHMARK(BM_ShootRefused);

void BM_ShotFired(benchmark::State& state) {
    World world;
    UseShippedAssets(world);
    Gun* gun = Rifleman(world, {0, 0, 0}, Target(world, {0, 1.5f, 100}));
    world.Frame(1.0f / 60);
    gun->secondsBetweenShots = 0;
    int fired = 0;
    for (auto _ : state) {
        gun->Shoot();
        if (++fired % 25 == 0) {
            state.PauseTiming();
            gun->ReloadAmmo();
            for (Bullet* b : world.FindObjectsOfType<Bullet>()) world.Destroy(&b->gameObject());
            world.FlushDestruction();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShotFired)->Unit(benchmark::kMicrosecond);

// A frame of `range(0)` riflemen firing a round a second over a floor at a far point: with
// the rounds' 8 s of life, some 8 × range(0) rounds in flight, each swept every step.
void BM_FrameOfRiflemenFiring(benchmark::State& state) {
    World world;
    UseShippedAssets(world);
    {
        World::Batch batch(world);
        GameObject* floor = world.CreateObject("Floor");
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {400, 1, 400};
    }
    Transform& far = Target(world, {0, 1.5f, 2000});
    std::vector<Gun*> guns;
    for (int i = 0; i < state.range(0); ++i)
        guns.push_back(Rifleman(world, {static_cast<float>(i) * 2 - 50, 0, -150}, far));
    for (int i = 0; i < 8 * 60; ++i) {  // fill the air first
        for (Gun* g : guns) g->Shoot();
        world.Frame(1.0f / 60);
    }
    for (auto _ : state) {
        for (Gun* g : guns) g->Shoot();
        world.Frame(1.0f / 60);
    }
    state.counters["rounds"] = static_cast<double>(world.FindObjectsOfType<Bullet>().size());
}
BENCHMARK(BM_FrameOfRiflemenFiring)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
