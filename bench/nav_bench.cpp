// One crowd update of 150 agents walking between far points of a 200 m field with obstacles,
// through the engine's agents and on DetourCrowd directly, on the same mesh.

#include "bench/bench_ratio.h"
#include "engine/nav/internal/detour_crowd.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/physics/physics.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace engine;

constexpr int kAgents = 150;
constexpr float kDt = 1.0f / 60.0f;

// Gives agent i its end point for a leg: odd legs lie at x = 80, even ones at x = -80, so raising
// the leg by one always sends it across the field. For i = 20, leg = 1, z is -90 + (140 + 13) %
// 180 = 63. Both crowds use it, which gives them the same routes.
Vec3 Spot(int i, int leg) {
    float side = (leg & 1) ? 80.0f : -80.0f;
    return {side, 0, -90 + static_cast<float>((i * 7 + leg * 13) % 180)};
}

// The field: a 200 m floor with a grid of crates (obstacles) in the middle.
void BuildField(World& w) {
    auto* level = w.CreateObject("Level");
    level->AddComponent<NavMeshSource>();
    auto* floor = w.CreateObject("Floor", &level->transform());
    // The box is 1 high and centred at -0.5, so its top is at y = 0, the height Spot returns.
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {200, 1, 200};
    // 7 by 13 crates, 91 in all, 12 apart and 3 wide, which leaves lanes of 9 between them. They
    // reach x = 37.5 at most, well clear of the end points at x = 80 and -80.
    for (int x = -3; x <= 3; ++x)
        for (int z = -6; z <= 6; ++z) {
            auto* crate = w.CreateObject("Crate", &level->transform());
            crate->transform().SetPosition({static_cast<float>(x) * 12, 1, static_cast<float>(z) * 12});
            crate->AddComponent<BoxCollider>()->size = {3, 2, 3};
        }
}

// Runs the crowd through the engine's components. The constructor's order matters: the scene is
// loaded first, then the mesh is waited for, and only then are agents placed and sent off.
struct EngineCrowd {
    World world;
    NavMeshWorld* nav = nullptr;
    std::vector<NavMeshAgent*> agents;
    std::vector<int> legs;
    EngineCrowd() {
        world.scenes.RegisterCodeScene("Field", BuildField);
        std::string error;
        world.scenes.LoadSceneNow("Field", error);
        nav = &world.Service<NavMeshWorld>();
        nav->WaitUntilReady();
        for (int i = 0; i < kAgents; ++i) {
            auto* o = world.CreateObject("soldier");
            o->transform().SetPosition(Spot(i, 0));
            auto* a = o->AddComponent<NavMeshAgent>();
            a->SetDestination(Spot(i, 1));
            agents.push_back(a);
            legs.push_back(1);
        }
    }
    void Update() {
        for (int i = 0; i < kAgents; ++i) {
            NavMeshAgent* a = agents[static_cast<size_t>(i)];
            // An agent close to its goal gets its next leg, so the crowd keeps walking however
            // many iterations run.
            if (a->remainingDistance() < 1) a->SetDestination(Spot(i, ++legs[static_cast<size_t>(i)]));
        }
        // Only the navigation step is called, not World::Frame, so the rest of the frame does not
        // enter the comparison.
        nav->Animate(world, kDt);
    }
};

// Runs the same routes with direct calls to Detour, as the yardstick for EngineCrowd. It owns the
// mesh, query and crowd, and frees them in its destructor.
struct DirectCrowd {
    // Its own agents stay idle: Update below never touches this member, so they add nothing to the
    // timed loop.
    EngineCrowd source;  // only for its mesh data: the same mesh, built once
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    std::vector<int> legs;
    DirectCrowd() {
        NavMeshInput input;
        std::vector<Vec3> verts;
        // Collects the floor and the crates, 92 boxes, as one triangle list.
        for (Component* c : source.world.components())
            if (auto* col = dynamic_cast<BoxCollider*>(c)) col->AppendWorldTriangles(verts, input.triangles);
        for (Vec3 v : verts) input.vertices.insert(input.vertices.end(), {v.x, v.y, v.z});
        // One flag per triangle, hence the division by three indices.
        input.walkable.assign(input.triangles.size() / 3, 1);
        std::vector<unsigned char> bytes;
        std::string error;
        BuildNavMeshData(input, NavMeshSettings{}, bytes, error);
        nav_detail::DetourCrowd made;
        nav_detail::MakeDetourCrowd(bytes, 512, 4096, made);
        mesh = made.mesh, query = made.query, crowd = made.crowd;
        for (int i = 0; i < kAgents; ++i) {
            // A NavMeshAgent's defaults.
            const dtCrowdAgentParams p = nav_detail::MakeAgentParams(0.5f, 2, 8, 3.5f);
            Vec3 at = Nearest(Spot(i, 0));
            // The returned index is not kept: agents go into an empty crowd in order, so agent i
            // gets slot i, and Target and Update rely on that. Detour reads three consecutive
            // floats from &at.x.
            crowd->addAgent(&at.x, &p);
            legs.push_back(1);
            Target(i, Spot(i, 1));
        }
    }
    ~DirectCrowd() {
        // The crowd and the query both refer to the mesh, so the mesh goes last.
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
    Vec3 Nearest(Vec3 p, dtPolyRef* ref = nullptr) {
        // Half extents: the search reaches 3 to each side and 6 up and down. If no polygon is
        // found, the point comes back unchanged with a reference of 0.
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
        // Detour needs the polygon as well as the point, so the goal is first snapped to the mesh.
        crowd->requestMoveTarget(i, ref, &at.x);
    }
    void Update() {
        for (int i = 0; i < kAgents; ++i) {
            const dtCrowdAgent* ag = crowd->getAgent(i);
            // Compares the squared distance on the ground plane, which saves a square root; height
            // is ignored. Offsets of 0.6 and 0.7 give 0.85, so that agent counts as arrived.
            float dx = ag->npos[0] - ag->targetPos[0], dz = ag->npos[2] - ag->targetPos[2];
            if (dx * dx + dz * dz < 1) Target(i, Spot(i, ++legs[static_cast<size_t>(i)]));
        }
        crowd->update(kDt, nullptr);
    }
};

void BM_CrowdUpdateEngine(benchmark::State& state) {
    EngineCrowd c;
    for (auto _ : state) c.Update();
}
void BM_CrowdUpdateDirect(benchmark::State& state) {
    DirectCrowd c;
    for (auto _ : state) c.Update();
}
void BM_NavMeshBuild(benchmark::State& state) {
    EngineCrowd c;
    for (auto _ : state) {
        NavMeshWorld::SetCacheDirectory("");
        c.nav->Rebuild();
        // Waiting inside the loop makes each iteration cover a whole build, not just the request
        // for one.
        c.nav->WaitUntilReady();
    }
}

BENCHMARK(BM_CrowdUpdateEngine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdUpdateDirect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    // The names must match the benchmark functions registered above, the engine's first and the
    // direct one second.
    reporter.pairs = {{"crowd update (150 agents)", {"BM_CrowdUpdateEngine", "BM_CrowdUpdateDirect"}}};
    return bench::Run(argc, argv, reporter);
}
