// One physics step of the battle (150 kinematic soldier capsules walking, 300 bullets in flight,
// the terrain) and 10,000 raycasts, each through the engine and on Bullet directly.

#include "bench/bench_ratio.h"
#include "engine/physics/physics.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace engine;

// Both scenes are built from the constants and placement functions below, so the engine and bare
// Bullet face the same layout. A size that appears as a literal in both scenes, such as the
// capsule's, has to be changed in both.
constexpr int kSoldiers = 150;
constexpr int kBullets = 300;
constexpr int kSamples = 101;  // 2 m cells over 200 m
constexpr float kSize = 200;
constexpr float kDt = 0.02f;

// Takes sample indices, not metres. The product of sine and cosine stays within -1 to 1, so
// heights stay within 1 to 3, and DirectScene passes those bounds to Bullet. Changing the
// amplitude or the base means changing the bounds too.
float HeightAt(int x, int z) { return 2 + std::sin(static_cast<float>(x) * 0.3f) * std::cos(static_cast<float>(z) * 0.2f); }

// The position depends only on index and time, so both scenes walk the same paths. Soldiers circle
// the origin at 0.1 radians a second on rings 20 to 78 m out; soldier 31 has 31 % 30 = 1 and so a
// radius of 22. The constant y of 4 keeps a 1.8 m capsule's lowest point at 3.1, above the highest
// ground.
Vec3 SoldierAt(int i, float t) {
    float a = static_cast<float>(i) * 0.7f + t * 0.1f;
    float r = 20 + static_cast<float>(i % 30) * 2;
    return {std::cos(a) * r, 4, std::sin(a) * r};
}
// Starts are 0.6 m apart in z, from -90 to 89.4, at heights of 8 to 12.5, which is above the
// soldiers' heads. At 140 m/s one 0.02 s step covers 2.8 m, so a bullet passes x = 90 after 65
// steps, at x = 92.
Vec3 BulletStart(int i) { return {-90, 8 + static_cast<float>(i % 10) * 0.5f, -90 + static_cast<float>(i) * 0.6f}; }

// ---------------------------------------------------------------- engine

struct EngineScene {
    World world;
    PhysicsWorld* physics = nullptr;
    std::vector<Transform*> soldiers;
    std::vector<Transform*> bullets;
    float t = 0;

    EngineScene() {
        auto* terrain = world.CreateObject("terrain");
        terrain->transform().SetPosition({-kSize / 2, 0, -kSize / 2});
        auto* tc = terrain->AddComponent<TerrainCollider>();
        tc->samplesX = tc->samplesZ = kSamples;
        tc->size = {kSize, kSize};
        // Rows run along z with x changing fastest. DirectScene fills its own array in the same
        // order.
        for (int z = 0; z < kSamples; ++z)
            for (int x = 0; x < kSamples; ++x) tc->heights.push_back(HeightAt(x, z));
        tc->RebuildShape();
        for (int i = 0; i < kSoldiers; ++i) {
            auto* s = world.CreateObject("soldier");
            s->transform().SetPosition(SoldierAt(i, 0));
            auto* c = s->AddComponent<CapsuleCollider>();
            c->radius = 0.4f;
            c->height = 1.8f;
            s->AddComponent<Rigidbody>()->isKinematic = true;
            soldiers.push_back(&s->transform());
        }
        for (int i = 0; i < kBullets; ++i) {
            auto* b = world.CreateObject("bullet");
            b->transform().SetPosition(BulletStart(i));
            b->AddComponent<SphereCollider>()->radius = 0.01f;
            auto* rb = b->AddComponent<Rigidbody>();
            rb->useGravity = false;
            rb->SetVelocity({140, 0, 0});
            bullets.push_back(&b->transform());
        }
        physics = &world.Service<PhysicsWorld>();
        // One step runs while the scene is built, so the benchmarks' timed loops begin after the
        // first step.
        physics->FixedStep(world, kDt);
    }
    void Step() {
        // Time advances before the soldiers move: the constructor placed them at time 0, and the
        // first call places them at 0.02.
        t += kDt;
        for (int i = 0; i < kSoldiers; ++i) soldiers[static_cast<size_t>(i)]->SetPosition(SoldierAt(i, t));
        for (int i = 0; i < kBullets; ++i) {
            Transform* b = bullets[static_cast<size_t>(i)];
            // Recycling keeps 300 bullets in flight however long the benchmark runs. Only the
            // position is reset; the velocity set in the constructor is not set again.
            if (b->position().x > 90) b->SetPosition(BulletStart(i));
        }
        physics->FixedStep(world, kDt);
    }
};

// ---------------------------------------------------------------- Bullet alone

struct DirectScene {
    // Members are constructed in the order they are declared. The dispatcher takes the address of
    // config, and dynamics takes the addresses of all four objects above it, so these must stay
    // ahead of it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    // Bullet's heightfield reads this array in place rather than copying it, so it must be full
    // before the shape is made and must not be resized afterwards.
    std::vector<float> heights;
    std::unique_ptr<btHeightfieldTerrainShape> terrainShape;
    btCollisionObject terrain;
    // Bullet's capsule height leaves out the round ends: 1.0 + 2 * 0.4 gives the 1.8 m that
    // EngineScene sets. One capsule and one sphere are shared by all the bodies.
    btCapsuleShape capsule{0.4f, 1.0f};
    btSphereShape sphere{0.01f};
    std::vector<std::unique_ptr<btRigidBody>> soldiers, bullets;
    float t = 0;

    DirectScene() {
        dynamics.setGravity(btVector3(0, -9.81f, 0));
        for (int z = 0; z < kSamples; ++z)
            for (int x = 0; x < kSamples; ++x) heights.push_back(HeightAt(x, z));
        terrainShape = std::make_unique<btHeightfieldTerrainShape>(kSamples, kSamples, heights.data(), 1.0f, 3.0f, 1, false);
        // 101 samples make 100 cells, so the horizontal scale is 200 / 100 = 2 m a cell, while
        // heights keep a scale of 1.
        terrainShape->setLocalScaling(btVector3(kSize / (kSamples - 1), 1, kSize / (kSamples - 1)));
        terrain.setCollisionShape(terrainShape.get());
        // Bullet centres a heightfield on its origin, including halfway between the minimum and
        // maximum heights. Raising it by (1 + 3) / 2 = 2 puts the samples back at the heights
        // HeightAt gives.
        terrain.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 2, 0)));
        dynamics.addCollisionObject(&terrain);
        for (int i = 0; i < kSoldiers; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &capsule);
            auto b = std::make_unique<btRigidBody>(info);
            b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Keeps Bullet from putting the body to sleep, since it is moved from outside by Step.
            b->setActivationState(DISABLE_DEACTIVATION);
            Vec3 p = SoldierAt(i, 0);
            b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            dynamics.addRigidBody(b.get());
            soldiers.push_back(std::move(b));
        }
        for (int i = 0; i < kBullets; ++i) {
            btVector3 inertia;
            sphere.calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &sphere, inertia);
            auto b = std::make_unique<btRigidBody>(info);
            Vec3 p = BulletStart(i);
            b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            // A bullet moves 2.8 m a step, far more than its 0.01 m radius, so it could skip over
            // a thin obstacle between steps. Motion beyond this threshold is swept with a sphere
            // slightly smaller than the real one.
            b->setCcdMotionThreshold(0.01f);
            b->setCcdSweptSphereRadius(0.009f);
            dynamics.addRigidBody(b.get());
            // This must follow addRigidBody, which gives the body the world's gravity and would
            // overwrite an earlier zero.
            b->setGravity(btVector3(0, 0, 0));
            b->setLinearVelocity(btVector3(140, 0, 0));
            bullets.push_back(std::move(b));
        }
        // With zero substeps allowed, Bullet advances by exactly the time passed in, as a single
        // step with no accumulator or interpolation.
        dynamics.stepSimulation(kDt, 0, kDt);
    }
    void Step() {
        t += kDt;
        for (int i = 0; i < kSoldiers; ++i) {
            Vec3 p = SoldierAt(i, t);
            soldiers[static_cast<size_t>(i)]->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        }
        for (int i = 0; i < kBullets; ++i) {
            btRigidBody& b = *bullets[static_cast<size_t>(i)];
            if (b.getWorldTransform().getOrigin().x() > 90) {
                Vec3 p = BulletStart(i);
                btTransform tr(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
                b.setWorldTransform(tr);
                // The interpolation pose is moved along with the body so that it does not stay at
                // the far end of the flight.
                b.setInterpolationWorldTransform(tr);
                b.activate(true);
            }
        }
        dynamics.stepSimulation(kDt, 0, kDt);
    }
};

// 37 and 53 share no factor with 190, so x and z each visit all 190 whole-metre values from -95 to
// 94 before the origins repeat. Ray 10 gives 370 % 190 = 180 and 530 % 190 = 150, so it starts at
// x = 85, z = 55.
Vec3 RayOrigin(int i) { return {-95 + static_cast<float>((i * 37) % 190), 30, -95 + static_cast<float>((i * 53) % 190)}; }
// The horizontal part has length 1 before normalising, so each ray drops at 45 degrees. From y =
// 30 it meets the ground within about 41 m, unless it leaves the terrain's edge first.
Vec3 RayDirection(int i) { return Normalized(Vec3(std::sin(static_cast<float>(i)), -1, std::cos(static_cast<float>(i)))); }

void BM_PhysicsStepEngine(benchmark::State& state) {
    EngineScene scene;
    for (auto _ : state) scene.Step();
}
void BM_PhysicsStepDirect(benchmark::State& state) {
    DirectScene scene;
    for (auto _ : state) scene.Step();
}
void BM_Raycasts10kEngine(benchmark::State& state) {
    EngineScene scene;
    int hits = 0;
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i) {
            RaycastHit hit;
            hits += scene.physics->Raycast(Ray(RayOrigin(i), RayDirection(i)), &hit, 200, LayerMask::kEverything);
        }
    benchmark::DoNotOptimize(hits);
}
void BM_Raycasts10kDirect(benchmark::State& state) {
    DirectScene scene;
    int hits = 0;
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i) {
            // Bullet takes two end points where the engine takes a direction and a length, so the
            // end is placed 200 m along the unit direction.
            Vec3 o = RayOrigin(i), e = o + RayDirection(i) * 200.0f;
            btVector3 from(o.x, o.y, o.z), to(e.x, e.y, e.z);
            // The callback remembers the closest hit so far, so each ray needs a fresh one; a
            // reused one would carry over the previous ray's result.
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            scene.dynamics.rayTest(from, to, cb);
            hits += cb.hasHit();
        }
    benchmark::DoNotOptimize(hits);
}

BENCHMARK(BM_PhysicsStepEngine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepDirect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raycasts10kEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Raycasts10kDirect)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    // The strings must match the names the BENCHMARK lines register, which are the function names.
    // Each pair lists the engine's run first and Bullet's second.
    reporter.pairs = {{"physics step (150 soldiers, 300 bullets)", {"BM_PhysicsStepEngine", "BM_PhysicsStepDirect"}},
                      {"10,000 raycasts", {"BM_Raycasts10kEngine", "BM_Raycasts10kDirect"}}};
    return bench::Run(argc, argv, reporter);
}
