/*
 * Keeps one navigation mesh for a world and moves its agents over it. Loading a scene gathers
 * collider triangles and hashes them with the settings; that hash looks for a baked file, then a
 * cached one, and failing both a background build starts. Finish collects the build on the calling
 * thread, and queries, new agents and Animate all go through it. Until a mesh is in use, the mesh,
 * query and crowd are null. Agents are held by plain pointer, and their index_ is a crowd slot, or
 * -1 when they have none.
 */
#include "engine/nav/nav_mesh.h"

#include "engine/core/log.h"
#include "engine/nav/internal/detour_crowd.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_cache.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/platform/internal/app.h"

#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace engine {

namespace {

// These directories are shared by every NavMeshWorld in the process, not kept per world.
std::string gCacheDir;
std::string gBakedDir;

constexpr int kMaxAgents = 512;
constexpr int kMaxQueryNodes = 4096;

}  // namespace

// Detour allocates these objects itself, so each pointer carries the matching Detour free function
// instead of delete.
NavMeshWorld::NavMeshWorld(World& world)
    : world_(world),
      mesh_(nullptr, dtFreeNavMesh),
      query_(nullptr, dtFreeNavMeshQuery),
      crowd_(nullptr, dtFreeCrowd) {}

NavMeshWorld::~NavMeshWorld() {
    if (pending_.valid()) pending_.wait();
    // Agents may outlive this object, so their links back to it are cut here.
    for (NavMeshAgent* a : agents_) {
        a->index_ = -1;
        a->nav_ = nullptr;
    }
}

void NavMeshWorld::SetCacheDirectory(std::string dir) { gCacheDir = std::move(dir); }

std::string NavMeshWorld::cacheDirectory() const {
    return platform::ResolveDirectory(gCacheDir, platform::DirBase::Data, "navmesh");
}

void NavMeshWorld::SetBakedDirectory(std::string dir) { gBakedDir = std::move(dir); }

std::string NavMeshWorld::bakedDirectory() const {
    return platform::ResolveDirectory(gBakedDir, platform::DirBase::Program, "navmesh");
}

// Collects the triangles of solid, enabled colliders that fall under an enabled NavMeshSource.
// Triggers are skipped, and so are character controllers, whose shapes would otherwise become part
// of the ground.
NavMeshInput NavMeshWorld::Gather() const {
    NavMeshInput in;
    std::vector<Vec3> verts;
    std::vector<int> tris;
    for (Component* c : world_.components()) {
        auto* col = dynamic_cast<Collider*>(c);
        if (!col || !col->alive() || !col->isActiveAndEnabled() || col->isTrigger) continue;
        if (dynamic_cast<CharacterController*>(col)) continue;
        auto* src = col->GetComponentInParent<NavMeshSource>();
        if (!src || !src->isActiveAndEnabled()) continue;
        // A source found on a parent object covers this collider only if it includes its children;
        // one on the same object always does.
        if (&src->gameObject() != &col->gameObject() && !src->includeChildren) continue;
        size_t before = tris.size();
        col->AppendWorldTriangles(verts, tris);
        // Adds one flag per triangle just appended: if the index count went from 30 to 66, that is
        // 12 flags. Geometry that is not walkable is still passed on, marked 0.
        in.walkable.insert(in.walkable.end(), (tris.size() - before) / 3, src->area == NavArea::Walkable ? 1 : 0);
    }
    in.vertices.reserve(verts.size() * 3);
    for (Vec3 v : verts) in.vertices.insert(in.vertices.end(), {v.x, v.y, v.z});
    in.triangles = std::move(tris);
    return in;
}

void NavMeshWorld::Clear() {
    // Waiting and then dropping the result keeps a build for the old scene from being installed
    // later.
    if (pending_.valid()) pending_.wait(), pending_ = {};
    if (crowd_)
        for (NavMeshAgent* a : agents_)
            if (a->index_ >= 0) crowd_->removeAgent(a->index_);
    for (NavMeshAgent* a : agents_) a->index_ = -1;
    // The crowd and query hold pointers to the mesh, so the mesh is released last.
    crowd_.reset();
    query_.reset();
    mesh_.reset();
    origin_ = Origin::None;
}

// The members change only once all three objects exist, so a refusal leaves them as they were.
// Rebuild has cleared them before any call gets here.
bool NavMeshWorld::Use(std::vector<unsigned char> bytes) {
    nav_detail::DetourCrowd made;
    if (!nav_detail::MakeDetourCrowd(bytes, kMaxAgents, kMaxQueryNodes, made)) return false;
    mesh_.reset(made.mesh);
    query_.reset(made.query);
    crowd_.reset(made.crowd);
    return true;
}

void NavMeshWorld::Rebuild() {
    Clear();
    NavMeshInput input = Gather();
    error_.clear();
    if (input.empty()) {
        // With nothing to walk on no build is started, and the world stays without a mesh and
        // without an error.
        hash_ = 0;
        return;
    }
    // The hash names the file and is checked again on reading, so changed geometry or settings
    // lead to a different file.
    hash_ = input.Hash(settings);
    // A bake for other geometry has another name: it is never found, and the mesh is built
    // (and cached) as if there were none.
    if (std::string baked = bakedDirectory(); !baked.empty()) {
        std::vector<unsigned char> data;
        std::string error;
        std::string path = NavMeshCache::PathFor(baked, hash_);
        if (NavMeshCache::Read(path, hash_, data, error)) {
            if (Use(std::move(data))) {
                log::Event("navigation mesh baked: " + path);
                origin_ = Origin::Baked;
                for (NavMeshAgent* a : agents_) a->Place();
                return;
            }
            error = path + ": Detour refused the baked mesh";
        }
        if (!error.empty()) log::Warning("baked navigation mesh " + error + "; trying the cache");
    }
    std::string dir = cacheDirectory();
    // An unusable directory is treated as no cache at all, and loading goes on to the build.
    if (!dir.empty() && !NavMeshCache::DirectoryUsable(dir)) dir.clear();
    if (!dir.empty()) {
        std::vector<unsigned char> data;
        std::string error;
        std::string path = NavMeshCache::PathFor(dir, hash_);
        if (NavMeshCache::Read(path, hash_, data, error)) {
            if (Use(std::move(data))) {
                log::Event("navigation mesh cached: " + path);
                origin_ = Origin::Cache;
                for (NavMeshAgent* a : agents_) a->Place();
                return;
            }
            error = path + ": Detour refused the cached mesh";
        }
        if (!error.empty()) log::Warning("navigation mesh cache " + error + "; building it again");
    }
    // The task owns copies of the settings and the input, so it touches no member while the main
    // thread carries on.
    NavMeshSettings s = settings;
    pending_ = std::async(std::launch::async, [input = std::move(input), s]() {
        Built b;
        if (BuildNavMeshData(input, s, b.data, b.error)) b.origin = Origin::Built;
        return b;
    });
}

void NavMeshWorld::Finish() {
    if (!pending_.valid()) return;
    // Blocks until the build is done, and leaves pending_ invalid, so a second call returns at
    // once.
    Built b = pending_.get();
    if (b.origin != Origin::Built) {
        error_ = "navigation mesh not built: " + b.error;
        log::Warning(error_);
        return;
    }
    std::string dir = cacheDirectory();
    std::error_code ec;
    if (!dir.empty() && !std::filesystem::is_symlink(dir, ec)) NavMeshCache::Write(NavMeshCache::PathFor(dir, hash_), hash_, b.data);
    // The bytes are moved away here, so the cache file has to be written first.
    if (!Use(std::move(b.data))) {
        error_ = "navigation mesh not built: Detour refused the data";
        log::Warning(error_);
        return;
    }
    origin_ = Origin::Built;
    log::Event("navigation mesh built");
    for (NavMeshAgent* a : agents_) a->Place();
}

// False means there is no mesh to use: nothing was gathered, or the build failed or was refused.
// It does not start a build.
bool NavMeshWorld::WaitUntilReady() {
    Finish();
    return mesh_ != nullptr;
}

// Zero is Detour's null reference and means nothing was found; nearest is then left untouched.
uint64_t NavMeshWorld::NearestPoly(Vec3 p, Vec3 halfExtents, Vec3& nearest) const {
    if (!query_ || !crowd_) return 0;
    dtPolyRef ref = 0;
    float pt[3];
    if (dtStatusFailed(query_->findNearestPoly(&p.x, &halfExtents.x, crowd_->getFilter(0), &ref, pt)) || !ref)
        return 0;
    nearest = Vec3(pt[0], pt[1], pt[2]);
    return ref;
}

bool NavMeshWorld::SamplePosition(Vec3 p, Vec3& onMesh, float maxDistance) {
    WaitUntilReady();
    Vec3 nearest;
    // The search volume is a box, whose corners lie farther out than its half-size: for 1 they are
    // about 1.73 away. The distance check trims it to a sphere.
    if (!NearestPoly(p, Vec3(maxDistance), nearest) || Distance(nearest, p) > maxDistance) return false;
    onMesh = nearest;
    return true;
}

// Returns true only when the path reaches the goal's polygon. On a partial path it returns false
// but still fills corners with the way to the closest point reached, so callers can tell that from
// an empty result.
bool NavMeshWorld::CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) {
    corners.clear();
    WaitUntilReady();
    Vec3 a, b;
    auto start = static_cast<dtPolyRef>(NearestPoly(from, Vec3(2, 4, 2), a));
    auto end = static_cast<dtPolyRef>(NearestPoly(to, Vec3(2, 4, 2), b));
    if (!start || !end) return false;
    constexpr int kMaxPolys = 512;
    dtPolyRef polys[kMaxPolys];
    int npolys = 0;
    const dtQueryFilter* filter = crowd_->getFilter(0);
    // Routes are capped at 512 polygons. A longer one is cut off, its last polygon is not the
    // goal's, and it counts as partial.
    dtStatus st = query_->findPath(start, end, &a.x, &b.x, filter, polys, &npolys, kMaxPolys);
    if (dtStatusFailed(st) || npolys == 0) return false;
    // A partial path ends at the polygon nearest the goal; its straight path ends there too.
    Vec3 goal = b;
    if (polys[npolys - 1] != end) query_->closestPointOnPoly(polys[npolys - 1], &b.x, &goal.x, nullptr);
    float straight[kMaxPolys * 3];
    int n = 0;
    query_->findStraightPath(&a.x, &goal.x, polys, npolys, straight, nullptr, nullptr, &n, kMaxPolys);
    for (int i = 0; i < n; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return polys[npolys - 1] == end;
}

void NavMeshWorld::Animate(World& world, float dt) {
    // With no agent the mesh changes nothing in the frame: a build still running is taken up
    // when it is done, or when an agent or a query needs it, never waited for here.
    if (!agents_.empty() || (pending_.valid() && pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready))
        Finish();
    if (!crowd_ || dt <= 0) return;
    (void)world;
    // Each agent has its turn before the shared step, and all of them again after it, so none
    // reads a result while others are still handing in their input.
    for (NavMeshAgent* a : agents_) a->BeforeCrowdUpdate();
    crowd_->update(dt, nullptr);
    for (NavMeshAgent* a : agents_) a->AfterCrowdUpdate(dt);
}

void NavMeshWorld::SceneLoaded(World&) { Rebuild(); }

void NavMeshWorld::SceneUnloaded(World&) { Clear(); }

// Adding an agent twice keeps a single entry. The call can block, since it collects any build
// still running.
void NavMeshWorld::AddAgent(NavMeshAgent& a) {
    if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
    a.nav_ = this;
    // An agent enabled while the mesh is being built waits for it: it is placed at once.
    Finish();
    if (ready()) a.Place();
}

void NavMeshWorld::RemoveAgent(NavMeshAgent& a) {
    // The slot is given back while the index is still known; without a crowd there is nothing to
    // give back.
    if (crowd_ && a.index_ >= 0) crowd_->removeAgent(a.index_);
    a.index_ = -1;
    std::erase(agents_, &a);
}

// The static calls act on the current world's service and, like it, may wait for a running build.
bool NavMesh::SamplePosition(Vec3 p, Vec3& onMesh, float maxDistance) {
    return World::Current().Service<NavMeshWorld>().SamplePosition(p, onMesh, maxDistance);
}

bool NavMesh::CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) {
    return World::Current().Service<NavMeshWorld>().CalculatePath(from, to, corners);
}

// ---------------------------------------------------------------- sources

void NavMeshSource::Awake() { world().Service<NavMeshWorld>(); }

}  // namespace engine

REFLECT(engine::NavMeshSource, FIELDS(area, includeChildren))
