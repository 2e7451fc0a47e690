#pragma once
// The navigation mesh of one world and the crowd that walks on it, on Detour. Made on first use
// with world.Service<NavMeshWorld>() (navigation sources and agents make it as they wake).
//
// When a scene has loaded, the colliders under NavMeshSource components are gathered and hashed.
// A mesh baked at build time under that hash (navmesh/ beside the program) is loaded; failing
// that, one cached on disk; otherwise the mesh is built on a worker thread and cached, while the
// game goes on. The first agent enabled or sent somewhere, or a query, waits for a build still
// running, so that runs stay deterministic; a scene with no agents never waits for it.

#include "engine/core/component.h"
#include "engine/nav/nav_mesh_builder.h"

#include <future>
#include <memory>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;

namespace engine {

class NavMeshAgent;

class NavMeshWorld final : public Subsystem {
public:
    explicit NavMeshWorld(World& world);
    ~NavMeshWorld() override;
    NavMeshWorld(const NavMeshWorld&) = delete;
    NavMeshWorld& operator=(const NavMeshWorld&) = delete;

    NavMeshSettings settings;

    // Where meshes are cached: what was set here, else navmesh/ in the app's data directory;
    // "-" or no app: no cache.
    static void SetCacheDirectory(std::string dir);
    std::string cacheDirectory() const;
    // Where meshes baked at build time are looked for first (read only): what was set here,
    // else navmesh/ beside the program; "-" for none.
    static void SetBakedDirectory(std::string dir);
    std::string bakedDirectory() const;

    // Gathers the sources of the world as they are now and builds (or loads) their mesh in the
    // background. Runs by itself after every scene load.
    void Rebuild();
    // Waits for a build in progress; true when a mesh is in use.
    bool WaitUntilReady();
    bool ready() const { return mesh_ != nullptr && !pending_.valid(); }
    // How the mesh in use came to be, for logs and tests.
    enum class Origin { None, Built, Cache, Baked };
    Origin origin() const { return origin_; }
    uint64_t hash() const { return hash_; }
    const std::string& lastError() const { return error_; }

    // ---- queries ----
    // The nearest point on the mesh within `maxDistance` of `p`.
    bool SamplePosition(Vec3 p, Vec3& onMesh, float maxDistance = 2);
    // The corners of the shortest path from `from` to `to`, both ends included. False when
    // either end is off the mesh or no path joins them (then `corners` ends as near as it got).
    bool CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners);

    // ---- frame hooks ----
    void Animate(World& world, float dt) override;
    void SceneLoaded(World& world) override;
    void SceneUnloaded(World& world) override;

private:
    // The agents' side: the Detour crowd and query stay behind the agent component.
    friend class NavMeshAgent;
    void AddAgent(NavMeshAgent& a);
    void RemoveAgent(NavMeshAgent& a);
    dtCrowd* crowd() const { return crowd_.get(); }
    dtNavMeshQuery* query() const { return query_.get(); }
    // Nearest polygon to a point; 0 when there is none in reach.
    uint64_t NearestPoly(Vec3 p, Vec3 halfExtents, Vec3& nearest) const;

    struct Built {
        std::vector<unsigned char> data;
        std::string error;
        Origin origin = Origin::None;
    };
    NavMeshInput Gather() const;
    bool Use(std::vector<unsigned char> data);
    void Finish();
    void Clear();

    World& world_;
    std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> mesh_;
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query_;
    std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd_;
    std::future<Built> pending_;
    std::vector<NavMeshAgent*> agents_;
    Origin origin_ = Origin::None;
    uint64_t hash_ = 0;
    std::string error_;
};

// The current world's navigation mesh.
struct NavMesh {
    static bool SamplePosition(Vec3 p, Vec3& onMesh, float maxDistance = 2);
    static bool CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners);
};

}  // namespace engine
