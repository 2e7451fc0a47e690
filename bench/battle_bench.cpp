// One frame of a full battle: 100 background soldiers walking on the crowd, 20 riflemen of two
// sides firing at each other, 8 crewed machine guns firing in bursts, a few hundred rounds in
// flight and the terrain under it all, through the whole game frame; and the same bodies and
// agents stepped on Bullet and DetourCrowd directly with no game around them. The soldiers cast
// no rays of their own (their rounds are bodies), so neither side casts any.

#include "bench/bench_ratio.h"
#include "game/ai/enemies.h"
#include "game/ai/new_ally.h"
#include "game/ai/turret.h"
#include "game/combat/bullet.h"
#include "game/combat/entity.h"
#include "game/combat/gun.h"

#include "engine/anim/animator.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_layers.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace engine;

// Runs one battle twice, through the game and on the bare libraries, and prints the ratio of their
// frame times. Game() builds a GameBattle once, warms it up and measures how many rounds its guns
// fire per frame. RawBattle takes that rate and the game's terrain triangles, so the library
// benchmark builds the game too, even when run alone. Both sides share the constants and the place
// functions below, but RawBattle repeats agent sizes, muzzle places and speeds as literals: a
// change to those in GameBattle has to be made there as well.
constexpr int kWalkers = 100;
constexpr int kRiflemen = 20;
constexpr int kTurrets = 8;
constexpr int kStrays = 250;  // rounds that miss, high over the field
constexpr int kSamples = 101;  // 2 m cells over 200 m
constexpr float kSize = 200;
constexpr float kDt = 0.02f;  // one physics step per frame
constexpr int kRoundLayer = 9;

// Heights stay between 1 and 3, and RawBattle's heightfield is built with exactly those bounds:
// changing the 2 or the amplitude means changing them too.
float HeightAt(int x, int z) { return 2 + std::sin(static_cast<float>(x) * 0.3f) * std::cos(static_cast<float>(z) * 0.2f); }
// Where walker i ends its given leg: odd legs at x = 70, even ones at x = -70, so each new leg
// crosses the field. The z is spread over -80 to 79; walker 5 on leg 1 gets (35 + 13) % 160 = 48,
// so z = -32.
Vec3 Walk(int i, int leg) {
    float side = (leg & 1) ? 70.0f : -70.0f;
    return {side, 3, -80 + static_cast<float>((i * 7 + leg * 13) % 160)};
}
// Start of stray i, at heights 25 to 29.5, well above ground that peaks at 3. Neighbours lie 0.7 m
// apart in z, from -90 to 84.3 for the last of the 250.
Vec3 Stray(int i) { return {-90, 25 + static_cast<float>(i % 10) * 0.5f, -90 + static_cast<float>(i) * 0.7f}; }

// ---------------------------------------------------------------- the game

TemplateRef MakeTemplate(const std::string& name, const std::function<void(GameObject&)>& build) {
    // The template holds a single object, its root, which `build` then fills with components.
    auto t = std::make_shared<Template>();
    t->name = name;
    t->root = GameObject::CreateTemplate(name);
    t->objects.push_back(t->root);
    build(*t->root);
    return TemplateRef(t);
}

// The world comes first because later members and the constructor work on it. walkers and legs run
// in parallel: legs[i] is the leg walker i is on, and Frame counts it up. The templates and the
// controller are member initialisers, so they are ready before the constructor's body hands them
// to guns and soldiers.
struct GameBattle {
    World world;
    NavMeshWorld* nav = nullptr;
    std::vector<NavMeshAgent*> walkers;
    std::vector<int> legs;
    std::vector<Transform*> strays;
    TemplateRef round = MakeTemplate("Round", [](GameObject& o) {
        o.SetLayer(kRoundLayer);
        auto* rb = o.AddComponent<Rigidbody>();
        rb->useGravity = false;
        o.AddComponent<SphereCollider>()->radius = 0.03f;
        o.AddComponent<Bullet>();
    });
    TemplateRef crew = MakeTemplate("Crew", [](GameObject& o) {
        auto* c = o.AddComponent<CapsuleCollider>();
        c->center = {0, 0.65f, 0};
        c->height = 1.3f;
        // Health this high, here and on the riflemen, keeps hits from thinning out the battle, so
        // the load stays level however long the benchmark runs.
        o.AddComponent<Entity>()->maxHealth = 1e9f;
    });

    // What the riflemen's bodies read.
    AnimatorControllerRef body = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "BenchBody";
        for (auto [n, type] : {std::pair{"Moving", AnimatorParameterType::Bool}, {"Side", AnimatorParameterType::Float},
                               {"Forward", AnimatorParameterType::Float}, {"Reload", AnimatorParameterType::Trigger}})
            c->parameters.push_back({n, type});
        // One state and no transitions: the parameters are there to be set, but they never change
        // the state.
        c->states.push_back({"Idle"});
        std::string error;
        c->OnLoaded(error);
        return AnimatorControllerRef(c);
    }();

    GameBattle() {
        world.MakeCurrent();
        world.scenes.RegisterCodeScene("Battle", [](World& w) {
            auto* layers = w.CreateObject("Physics")->AddComponent<PhysicsLayers>();
            // Rounds ignore other rounds, so the strays and the gunfire do not strike each other.
            layers->ignore = {{kRoundLayer, kRoundLayer}};
            auto* terrain = w.CreateObject("Terrain");
            terrain->SetTag("Sand");
            // The terrain is placed by its corner, so half the size is taken off to centre the 200
            // m field on the origin.
            terrain->transform().SetPosition({-kSize / 2, 0, -kSize / 2});
            terrain->AddComponent<NavMeshSource>();
            auto* tc = terrain->AddComponent<TerrainCollider>();
            tc->samplesX = tc->samplesZ = kSamples;
            tc->size = {kSize, kSize};
            for (int z = 0; z < kSamples; ++z)
                for (int x = 0; x < kSamples; ++x) tc->heights.push_back(HeightAt(x, z));
        });
        std::string error;
        world.scenes.LoadSceneNow("Battle", error);
        nav = &world.Service<NavMeshWorld>();
        // The mesh has to be ready before any agent is created and given a destination below.
        nav->WaitUntilReady();
        // Lives to the end of the constructor, so the walkers, riflemen, turrets and strays are
        // all created within the one batch.
        World::Batch batch(world);
        for (int i = 0; i < kWalkers; ++i) {
            auto* o = world.CreateObject("Walker");
            o->transform().SetPosition(Walk(i, 0));
            o->AddComponent<CapsuleCollider>()->height = 1.8f;
            auto* a = o->AddComponent<NavMeshAgent>();
            a->radius = 0.4f;
            a->SetDestination(Walk(i, 1));
            walkers.push_back(a);
            legs.push_back(1);
        }
        for (int i = 0; i < kRiflemen; ++i) {
            // Riflemen come in facing pairs: 0 and 1 stand at z = -45, 18 and 19 at z = 45, the
            // enemy at x = -20 and the ally at x = 20. The 40 m between them is well inside the
            // attack range of 100.
            bool enemy = i % 2 == 0;
            float z = -45 + static_cast<float>(i / 2) * 10;
            Rifleman* s = Soldier(enemy, {enemy ? -20.0f : 20.0f, 3, z});
            s->attackRange = 100;
        }
        for (int i = 0; i < kTurrets; ++i) MakeTurret({-35, 4, -35 + static_cast<float>(i) * 10});
        for (int i = 0; i < kStrays; ++i) {
            auto* o = world.Instantiate(*round, Stray(i), Identity());
            o->GetComponent<Bullet>()->SetEnabled(false);  // they never strike: they stand for the misses
            strays.push_back(&o->transform());
        }
    }

    Gun* MakeGun(GameObject& owner, Vec3 local, float perMinute) {
        auto* g = world.CreateObject("Gun", &owner.transform());
        g->transform().SetLocalPosition(local);
        auto* muzzle = world.CreateObject("Muzzle", &g->transform());
        muzzle->transform().SetLocalPosition({0, 0, 0.8f});
        auto* gun = g->AddComponent<Gun>();
        gun->firePoints.emplace_back(&muzzle->transform());
        gun->bullet = round;
        gun->shotsPerMinute = perMinute;
        gun->bulletSpread = 1.5f;
        return gun;
    }

    Rifleman* Soldier(bool enemy, Vec3 at) {
        auto* o = world.CreateObject(enemy ? "Enemy" : "Ally");
        o->SetTag(enemy ? "Enemy" : "Ally");
        o->transform().SetPosition(at);
        o->transform().SetEulerAngles({0, enemy ? 90.0f : 270.0f, 0});
        auto* c = o->AddComponent<CapsuleCollider>();
        c->center = {0, 0.9f, 0};
        c->height = 1.8f;
        auto* agent = o->AddComponent<NavMeshAgent>();
        auto* anim = o->AddComponent<Animator>();
        anim->controller = body;
        Gun* gun = MakeGun(*o, {0.18f, 1.45f, 0.45f}, 40);
        gun->ammoPerMag = 8;
        auto* aim = world.CreateObject("Aim", &gun->transform());
        gun->aimPoint = &aim->transform();
        // The cast gives both arms of the conditional the common type Rifleman*; Enemies* and
        // NewAlly* do not convert to each other.
        Rifleman* s = enemy ? static_cast<Rifleman*>(o->AddComponent<Enemies>()) : o->AddComponent<NewAlly>();
        s->maxHealth = 1e9f;
        s->targetTag = enemy ? "Ally" : "Enemy";
        s->agent = agent;
        s->currentAnim = anim;
        s->mainGun = gun;
        return s;
    }

    void MakeTurret(Vec3 at) {
        auto* o = world.CreateObject("Turret");
        o->transform().SetPosition(at);
        o->transform().SetEulerAngles({0, 90, 0});
        auto* muzzle = world.CreateObject("Muzzle", &o->transform());
        muzzle->transform().SetLocalPosition({0, 1, 1.1f});
        auto* gun = o->AddComponent<Gun>();
        gun->firePoints.emplace_back(&muzzle->transform());
        gun->bullet = round;
        gun->shotsPerMinute = 500;
        gun->ammoPerMag = 50;
        gun->bulletSpread = 1.5f;
        auto* user = world.Instantiate(*crew, at, Identity());
        // The parent is set first, because the local position that follows is meant relative to
        // the turret: 0.9 m behind it.
        user->transform().SetParent(&o->transform());
        user->transform().SetLocalPosition({0, 0, -0.9f});
        auto* t = o->AddComponent<Turret>();
        t->user = user;
        t->userPrefab = crew;
        t->targetTag = "Ally";
        t->mainGun = gun;
    }

    // Advances the load, then runs one game frame. A walker within 1 m of its goal gets the next
    // leg, whose parity sends it back across the field. A stray past x = 90 returns to its start
    // at full speed, so the number of strays stays constant.
    void Frame() {
        for (int i = 0; i < kWalkers; ++i) {
            NavMeshAgent* a = walkers[static_cast<size_t>(i)];
            if (a->remainingDistance() < 1) a->SetDestination(Walk(i, ++legs[static_cast<size_t>(i)]));
        }
        for (int i = 0; i < kStrays; ++i) {
            Transform* s = strays[static_cast<size_t>(i)];
            if (s->position().x > 90) {
                s->SetPosition(Stray(i));
                s->GetComponent<Rigidbody>()->SetVelocity({140, 0, 0});
            }
        }
        world.Frame(kDt);
    }
    int RoundsInFlight() const { return static_cast<int>(world.FindObjectsOfType<Bullet>().size()); }
    // Rounds the guns fired in the last frame: they start in the next one.
    int RoundsFired() const {
        int n = 0;
        // The strays carry a disabled Bullet, so the enabled() test leaves them out of the count.
        for (Bullet* b : world.FindObjectsOfType<Bullet>()) n += b->enabled() && !b->started();
        return n;
    }
    double firedPerFrame = 0;
};

// Warmed up until the gunfire's rounds come and go as fast as they are fired.
GameBattle& Game() {
    // Built on the first call, shared by both benchmarks and kept until the process ends. The
    // strays get their speed, then 300 frames (6 s) pass uncounted, and the next 500 (10 s) give
    // the mean firing rate that RawBattle reproduces.
    static GameBattle* battle = [] {
        auto* b = new GameBattle();
        for (auto* s : b->strays) s->GetComponent<Rigidbody>()->SetVelocity({140, 0, 0});
        for (int i = 0; i < 300; ++i) b->Frame();
        int fired = 0;
        for (int i = 0; i < 500; ++i) {
            b->Frame();
            fired += b->RoundsFired();
        }
        b->firedPerFrame = fired / 500.0;
        return b;
    }();
    return *battle;
}

// ---------------------------------------------------------------- the libraries alone

struct RawBattle {
    // Physics: the same terrain, a kinematic capsule for every soldier and crew member, and the
    // rounds the game had in flight, all swept like the game's.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Takes the addresses of the four members above, so they must stay declared before it.
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    // Bullet's heightfield shape reads these samples in place and makes no copy, so the vector
    // must not grow or be freed while the shape is in use.
    std::vector<float> heights;
    std::unique_ptr<btHeightfieldTerrainShape> terrainShape;
    btCollisionObject terrain;
    // Bullet's capsule height leaves out the caps: 0.8 + 2 * 0.5 gives 1.8 m in all, the height of
    // the game's soldiers.
    btCapsuleShape capsule{0.5f, 0.8f};
    btSphereShape sphere{0.03f};
    std::vector<std::unique_ptr<btRigidBody>> bodies, rounds;
    // The gunfire: fired at the game's rate from the riflemen's and the guns' places across the
    // field, each gone at its first contact or after 8 s, as the game's rounds are.
    struct Shot {
        std::unique_ptr<btRigidBody> body;
        float age = 0;
    };
    std::vector<Shot> shots;
    // owed carries the fraction of a round left over between frames; see Fire.
    double firedPerFrame = 0, owed = 0;
    int nextShooter = 0;
    uint32_t seed = 1;
    // Navigation: the game's mesh, one crowd agent per walker and rifleman.
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    std::vector<int> legs;
    int agents = kWalkers + kRiflemen;

    RawBattle(int strays, double fired) : firedPerFrame(fired) {
        const int inFlight = strays;
        dynamics.setGravity(btVector3(0, -9.81f, 0));
        for (int z = 0; z < kSamples; ++z)
            for (int x = 0; x < kSamples; ++x) heights.push_back(HeightAt(x, z));
        // The bounds 1 and 3 are the range of HeightAt, and the 1 after them makes y the up axis.
        // Scaling by 200 / 100 gives the 2 m cells.
        terrainShape = std::make_unique<btHeightfieldTerrainShape>(kSamples, kSamples, heights.data(), 1.0f, 3.0f, 1, false);
        terrainShape->setLocalScaling(btVector3(kSize / (kSamples - 1), 1, kSize / (kSamples - 1)));
        terrain.setCollisionShape(terrainShape.get());
        // Bullet centres a heightfield on the middle of its height bounds, here (1 + 3) / 2, so
        // the object is raised by 2 to bring the ground back to its true height.
        terrain.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 2, 0)));
        dynamics.addCollisionObject(&terrain);
        for (int i = 0; i < kWalkers + kRiflemen + kTurrets; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &capsule);
            auto b = std::make_unique<btRigidBody>(info);
            b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Kinematic bodies are moved by setting their transforms, and one that fell asleep
            // would not be followed by the simulation.
            b->setActivationState(DISABLE_DEACTIVATION);
            dynamics.addRigidBody(b.get());
            bodies.push_back(std::move(b));
        }
        for (int i = 0; i < inFlight; ++i) {
            btVector3 inertia;
            sphere.calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &sphere, inertia);
            auto b = std::make_unique<btRigidBody>(info);
            Vec3 p = Stray(i);
            b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            // At 140 m/s a round covers 2.8 m in a 0.02 s step, some 47 times its own diameter, so
            // without the sweep it could pass through a capsule between two steps. The swept
            // sphere is 0.9 of the real radius.
            b->setCcdMotionThreshold(0.03f);
            b->setCcdSweptSphereRadius(0.027f);
            dynamics.addRigidBody(b.get());
            // Must come after addRigidBody, which gives the body the world's gravity and would
            // overwrite the zero.
            b->setGravity(btVector3(0, 0, 0));
            b->setLinearVelocity(btVector3(140, 0, 0));
            rounds.push_back(std::move(b));
        }

        // The triangles come from the game's own terrain collider, so both crowds walk on the same
        // ground; each triangle is marked walkable.
        NavMeshInput input;
        std::vector<Vec3> verts;
        for (Component* c : Game().world.components())
            if (auto* col = dynamic_cast<TerrainCollider*>(c)) col->AppendWorldTriangles(verts, input.triangles);
        for (Vec3 v : verts) input.vertices.insert(input.vertices.end(), {v.x, v.y, v.z});
        input.walkable.assign(input.triangles.size() / 3, 1);
        std::vector<unsigned char> bytes;
        std::string error;
        BuildNavMeshData(input, NavMeshSettings{}, bytes, error);
        // With DT_TILE_FREE_DATA the mesh takes over this buffer and releases it with Detour's own
        // allocator, so it has to come from dtAlloc and cannot be the vector's memory.
        auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(bytes.size()), DT_ALLOC_PERM));
        std::memcpy(data, bytes.data(), bytes.size());
        mesh = dtAllocNavMesh();
        mesh->init(data, static_cast<int>(bytes.size()), DT_TILE_FREE_DATA);
        query = dtAllocNavMeshQuery();
        query->init(mesh, 4096);
        crowd = dtAllocCrowd();
        crowd->init(512, 2.0f, mesh);
        // Set 0 and filter 0 are the ones edited, because the zeroed dtCrowdAgentParams below
        // leave each agent's avoidance type and filter type at 0.
        dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
        avoid.adaptiveDivs = 7;
        avoid.adaptiveRings = 2;
        avoid.adaptiveDepth = 3;
        crowd->setObstacleAvoidanceParams(0, &avoid);
        crowd->getEditableFilter(0)->setIncludeFlags(1);
        for (int i = 0; i < agents; ++i) {
            dtCrowdAgentParams p{};
            p.radius = i < kWalkers ? 0.4f : 0.5f;
            p.height = 2;
            p.maxAcceleration = 8;
            p.maxSpeed = 3.5f;
            // The ranges scale with the radius: a walker of 0.4 looks 4.8 m around for neighbours
            // and 12 m ahead for path shortcuts.
            p.collisionQueryRange = p.radius * 12;
            p.pathOptimizationRange = p.radius * 30;
            p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                            DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
            p.separationWeight = 2;
            // Riflemen get the same places as in GameBattle: agent 103 is rifleman 3, so x = 20
            // and z = -45 + 1 * 10 = -35.
            Vec3 at = Nearest(i < kWalkers ? Walk(i, 0) : Vec3(i % 2 ? 20 : -20, 3, -45 + ((i - kWalkers) / 2) * 10.0f));
            // In a fresh crowd agents take slots in order, so agent i sits in slot i. Frame and
            // Target rely on that when they index by i.
            crowd->addAgent(&at.x, &p);
            legs.push_back(1);
            // Riflemen get no target: they hold their ground but still count as neighbours to be
            // avoided.
            if (i < kWalkers) Target(i, Walk(i, 1));
        }
    }
    ~RawBattle() {
        // Users go before what they use: the crowd and the query both work on the mesh, which is
        // freed last together with its tile data.
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
    // Snaps a point to the mesh and, if asked, reports the polygon, with 0 when none is in reach.
    // The search reaches 3 m sideways and 6 m up and down, enough for the places given at y = 3
    // over ground between 1 and 3.
    Vec3 Nearest(Vec3 p, dtPolyRef* ref = nullptr) {
        const float ext[3] = {3, 6, 3};
        dtPolyRef r = 0;
        Vec3 out = p;
        query->findNearestPoly(&p.x, ext, crowd->getFilter(0), &r, &out.x);
        if (ref) *ref = r;
        return out;
    }
    void Target(int i, Vec3 p) {
        dtPolyRef ref = 0;
        Vec3 at = Nearest(p, &ref);
        crowd->requestMoveTarget(i, ref, &at.x);
    }
    // Mirrors GameBattle::Frame. The order matters: the crowd moves first so the capsules take
    // this frame's positions, new rounds join before the step so they fly in it, and Collect reads
    // the contacts the step has just made.
    void Frame() {
        for (int i = 0; i < kWalkers; ++i) {
            const dtCrowdAgent* ag = crowd->getAgent(i);
            float dx = ag->npos[0] - ag->targetPos[0], dz = ag->npos[2] - ag->targetPos[2];
            if (dx * dx + dz * dz < 1) Target(i, Walk(i, ++legs[static_cast<size_t>(i)]));
        }
        crowd->update(kDt, nullptr);
        for (int i = 0; i < agents; ++i) {
            const float* p = crowd->getAgent(i)->npos;
            // An agent's position is at its feet and a capsule's at its middle, hence the 0.9,
            // half of 1.8.
            bodies[static_cast<size_t>(i)]->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(p[0], p[1] + 0.9f, p[2])));
        }
        for (size_t i = 0; i < rounds.size(); ++i) {
            btRigidBody& b = *rounds[i];
            // From x = -90 at 2.8 m a step, an unhindered stray passes 90 on its 65th step, at x =
            // 92.
            if (b.getWorldTransform().getOrigin().x() > 90) {
                Vec3 p = Stray(static_cast<int>(i));
                btTransform tr(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
                b.setWorldTransform(tr);
                // setWorldTransform leaves the interpolation transform alone, so it is moved as
                // well; otherwise it would still hold the far end of the field.
                b.setInterpolationWorldTransform(tr);
                b.setLinearVelocity(btVector3(140, 0, 0));
                b.activate(true);
            }
        }
        Fire();
        // With 0 substeps Bullet advances by exactly the time given, so each call is one step, as
        // in the game's frame.
        dynamics.stepSimulation(kDt, 0, kDt);
        Collect();
    }
    // Random angle from -1.5 degrees up to just under 1.5, in radians. The seed wraps at 32 bits
    // and its top 24 become a fraction in [0, 1): 8388608 / 16777216 = 0.5 gives 0. The seed
    // starts at 1, so each RawBattle draws the same sequence.
    float Spread() {
        seed = seed * 1664525u + 1013904223u;
        return (static_cast<float>(seed >> 8) / 16777216.0f * 2 - 1) * glm::radians(1.5f);
    }
    void Fire() {
        // Turns a fractional rate into whole rounds. At 0.4 a frame owed goes 0.4, 0.8, 1.2: the
        // third frame fires one and keeps 0.2.
        for (owed += firedPerFrame; owed >= 1; owed -= 1) {
            // The shooters take turns, 0 to 19 the riflemen and 20 to 27 the turrets, whatever
            // their own rates of fire in the game.
            int k = nextShooter++ % (kRiflemen + kTurrets);
            Vec3 from, to;
            if (k < kRiflemen) {
                bool enemy = k % 2 == 0;
                float z = -45 + static_cast<float>(k / 2) * 10;
                from = {enemy ? -18.8f : 18.8f, 4.45f, z};
                // k % 3 - 1 aims at the lane before, the same lane or the lane after. Rifleman 3
                // stands at z = -35 and, with 3 % 3 - 1 = -1, fires towards z = -45.
                to = {enemy ? 20.0f : -20.0f, 4, z + 10 * static_cast<float>(k % 3 - 1)};
            } else {
                from = {-33.9f, 5, -35 + static_cast<float>(k - kRiflemen) * 10};
                to = {20, 4, from.z};
            }
            Vec3 d = glm::normalize(to - from);
            float yaw = Spread(), pitch = Spread();
            // For angles this small, adding yaw times the sideways vector (-d.z, d.x) is close
            // enough to a rotation; normalising afterwards keeps the speed at 140.
            d = glm::normalize(Vec3(d.x - d.z * yaw, d.y + pitch, d.z + d.x * yaw));
            btVector3 inertia;
            sphere.calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &sphere, inertia);
            auto b = std::make_unique<btRigidBody>(info);
            b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(from.x, from.y, from.z)));
            b->setCcdMotionThreshold(0.03f);
            b->setCcdSweptSphereRadius(0.027f);
            dynamics.addRigidBody(b.get());
            b->setGravity(btVector3(0, 0, 0));
            b->setLinearVelocity(btVector3(d.x, d.y, d.z) * 140);
            shots.push_back({std::move(b), 0});
        }
    }
    // Removes the shots that touched something or are over 8 s old. The user index serves as a
    // mark: the first loop sets it to 1 on both bodies of each touching pair, and the second reads
    // it on the shots alone.
    void Collect() {
        btDispatcher* dispatch = dynamics.getDispatcher();
        for (int m = 0; m < dispatch->getNumManifolds(); ++m) {
            btPersistentManifold* c = dispatch->getManifoldByIndexInternal(m);
            // A manifold can exist for bodies that are merely near each other, so one without
            // contact points is no hit.
            if (c->getNumContacts() == 0) continue;
            for (const btCollisionObject* o : {c->getBody0(), c->getBody1()})
                const_cast<btCollisionObject*>(o)->setUserIndex(1);
        }
        for (size_t i = 0; i < shots.size();) {
            Shot& s = shots[i];
            s.age += kDt;
            if (s.body->getUserIndex() == 1 || s.age > 8) {
                // The world keeps a plain pointer to the body, so it must be taken out before the
                // Shot that owns it is overwritten.
                dynamics.removeRigidBody(s.body.get());
                // The last shot fills the gap, and i stays put so that the moved one is checked in
                // the same pass. This changes the order of shots, which nothing depends on.
                shots[i] = std::move(shots.back());
                shots.pop_back();
            } else {
                ++i;
            }
        }
        for (auto& b : bodies) b->setUserIndex(0);
        terrain.setUserIndex(0);
    }
};

void BM_BattleFrameGame(benchmark::State& state) {
    GameBattle& b = Game();
    for (auto _ : state) b.Frame();
    state.counters["rounds"] = b.RoundsInFlight();
    state.counters["fired"] = b.firedPerFrame;
    // Simulated seconds per second of run time: a frame that takes 2 ms gives 0.02 / 0.002 = 10.
    state.counters["x real time"] = benchmark::Counter(kDt, benchmark::Counter::kIsIterationInvariantRate);
}
void BM_BattleFrameLibraries(benchmark::State& state) {
    RawBattle b(kStrays, Game().firedPerFrame);
    // 6 s of warm-up let the gunfire build up before timing starts, as the game side has its own
    // in Game().
    for (int i = 0; i < 300; ++i) b.Frame();
    for (auto _ : state) b.Frame();
    state.counters["rounds"] = static_cast<double>(b.rounds.size() + b.shots.size());
}

BENCHMARK(BM_BattleFrameGame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BattleFrameLibraries)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    // These names must match the registered functions exactly: the reporter skips a pair when
    // either name has no recorded time, as also happens when a filter runs just one of them.
    reporter.pairs = {{"battle frame (game / libraries)", {"BM_BattleFrameGame", "BM_BattleFrameLibraries"}}};
    return bench::Run(argc, argv, reporter);
}
