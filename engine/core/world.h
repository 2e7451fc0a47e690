#pragma once
// The running game: its objects, time, random numbers, assets, scenes, the scheduler of
// delayed calls and timed sequences, and the engine systems (physics, audio, rendering...)
// that hook into the frame. One world runs at a time; World::Current() reaches it.

#include "engine/core/asset.h"
#include "engine/core/reflection.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Transform;
class World;

// A stored object tree, instantiated by name (`template:Name` in data files).
class Template final : public Asset {
public:
    static constexpr const char* kKind = "template";
    const char* kind() const override { return kKind; }
    std::shared_ptr<GameObject> root;
    void ReleaseContents() override {
        root.reset();
        objects.clear();
    }
    // Every object of the tree, root first. Template objects belong to no world, so nothing
    // else owns the root's descendants.
    std::vector<std::shared_ptr<GameObject>> objects;
};
using TemplateRef = AssetRef<Template>;

// An engine system that takes part in the frame. Hooks run in the order systems were added.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void Input(World&) {}                   // step 1
    virtual void FixedStep(World&, float /*dt*/) {}  // step 3, after the FixedUpdate hooks
    virtual void Animate(World&, float /*dt*/) {}    // step 6
    virtual void Render(World&) {}                  // step 8, before the GUI
    virtual void Gui(World&) {}                     // step 8
    virtual void EndFrame(World&) {}                // after everything else
    virtual void SceneUnloaded(World&) {}           // after the old scene's objects are gone
    virtual void SceneLoaded(World&) {}             // after a new scene's objects had Awake
};

// The screen the game lays out for, in whole pixels.
struct Screen {
    int width = 1280;
    int height = 720;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();
    void MakeCurrent();

    Clock time;
    Rng random;
    Screen screen;
    AssetRegistry assets;
    SceneManager scenes{*this};

    // ---- the frame ----
    // Runs one frame of `realDelta` seconds (see docs/frame.md for the order).
    void Frame(float realDelta);
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    // ---- objects ----
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);
    GameObject* Instantiate(const Template& original, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);
    // An object (with its children) or a single component; takes effect at the end of the
    // frame, or once `delay` seconds of game time have passed.
    void Destroy(const Object* target, float delay = 0);
    void DontDestroyOnLoad(GameObject& object);

    // Creation order, active objects only.
    template <class T>
    T* FindObjectOfType() const;
    template <class T>
    std::vector<T*> FindObjectsOfType() const;
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    // Every object of the world, active or not, in creation order.
    const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }
    // Live components in creation order (destroyed ones are removed at the end of the frame).
    const std::vector<Component*>& components() const { return components_; }
    // The same, less those whose class does not override `hook` (ClassInfo::kUpdate,
    // kFixedUpdate, kLateUpdate or kOnGUI): the per-frame passes walk these.
    const std::vector<Component*>& componentsWithHook(ClassInfo::Hook hook) const;

    // While a batch is open, new objects and components get no hooks; closing it runs Awake
    // and OnEnable for everything made in it, in creation order. Scene loading and
    // instantiation use batches so that Awake sees the whole tree.
    class Batch {
    public:
        explicit Batch(World& w);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        World& world_;
    };

    // ---- engine systems ----
    template <class T>
    T& Service();
    template <class T>
    T* FindService() const;
    void AddSubsystem(std::shared_ptr<Subsystem> s);
    const std::vector<std::shared_ptr<Subsystem>>& subsystems() const { return subsystems_; }
    // Called at the start of step 8, before any system draws. The program begins the frame's
    // GL work there (it clears the frame target), so that steps 0 to 7 make no GL call: a
    // driver that waits for the previous frame before it takes new commands then waits while
    // the game has already updated, not before.
    void SetBeforeRender(std::function<void()> fn) { beforeRender_ = std::move(fn); }
    // The calling thread's processor time in steps 0 to 7 of the last frame (everything
    // before the rendering and the GUI), in milliseconds.
    float updateCpuMs() const { return updateCpuMs_; }

    // Destroys every object not kept across loads, now. Used by scene loading.
    void DestroySceneObjects();
    // Runs the end-of-frame destruction now (tests and scene loads).
    void FlushDestruction();

    // Per frame counts, for benchmarks and --log.
    size_t runningRoutines() const { return runners_.size(); }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class SceneManager;

    // Component's timed sequences and calls by name land here; the game reaches them only
    // through Component (StartCoroutine, Invoke, ...), which keeps them tied to their host.
    RoutineHandle StartRoutine(Component& host, Routine routine);
    void StopRoutines(const Component& host);
    void Invoke(Component& target, std::string_view method, float delay, float interval);
    void CancelInvoke(const Component& target, const std::string_view* method);
    bool IsInvoking(const Component& target, const std::string_view* method) const;

    struct PendingCall {
        RefBase target;
        std::string method;
        double due;
        float interval;  // < 0: once
        uint64_t order;
    };
    struct DelayedDestroy {
        RefBase target;
        double due;
    };

    GameObject* Register(std::shared_ptr<GameObject> o);
    // Moves an object from the list of its old tag to that of its new one.
    void Retag(GameObject& o, const std::string& oldTag);
    void RegisterComponent(Component& c);
    void Refresh(Component& c);
    void RefreshTree(GameObject& o);
    void QueueStart(Component& c);
    void RunStarts();
    void RunFixedSteps();
    void RunInvokes();
    void RunRoutines();
    void RunDelayedDestroys();
    void DestroyNow(GameObject& o);
    void DestroyComponentNow(Component& c);
    void Compact();
    GameObject* Clone(const GameObject& original, Transform* parent, bool keepWorldPose,
                      const Vec3* position, const Quat* rotation);

    // Every live component of one exact class, in creation order, so that a search by type
    // reads the lists of the classes that are one and skips the rest; `cls` null holds the
    // components whose dynamic type has no table of its own, each tested on its own.
    struct ClassBucket {
        const ClassInfo* cls = nullptr;
        std::vector<Component*> members;
        bool hasDead = false;
    };
    template <class T, class Fn>
    void VisitBucketsOf(Fn&& fn) const;
    // By lookup type (detail::LookupType): the buckets whose class is one, and those not yet
    // told (empty when last looked at), as far as `buckets_` went then. A bucket's class never
    // changes, so an answer once found holds; the squad asks for the player's follower every
    // frame until there is one, which walked every bucket.
    struct BucketsOfType {
        size_t seen = 0;
        std::vector<uint32_t> matching;
        std::vector<uint32_t> unsure;
    };
    mutable std::vector<BucketsOfType> bucketsOfType_;

    std::vector<std::shared_ptr<GameObject>> objects_;
    // objects_ by tag, each list in creation order, dead ones until compaction.
    struct TagList {
        std::vector<GameObject*> members;
        bool hasDead = false;
    };
    struct TagHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, TagList, TagHash, std::equal_to<>> tagged_;
    std::vector<Component*> components_;
    // components_ split by the per-frame hooks their classes override, by HookIndex.
    std::vector<Component*> hooked_[4];
    std::vector<ClassBucket> buckets_;
    std::unordered_map<const ClassInfo*, uint32_t> bucketOf_;
    uint64_t registerCount_ = 0;
    uint64_t objectCount_ = 0;
    // The earliest places in creation order of what died since the last compaction: the lists
    // are in creation order, so compaction starts there.
    uint64_t firstDeadComponent_ = UINT64_MAX;
    uint64_t firstDeadObject_ = UINT64_MAX;
    // Objects that lost a component since the last compaction.
    std::vector<GameObject*> shrunk_;
    std::vector<Component*> startQueue_;
    std::vector<RefBase> destroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<PendingCall> calls_;
    std::vector<std::shared_ptr<RoutineRunner>> runners_;
    std::vector<std::shared_ptr<Subsystem>> subsystems_;
    std::function<void()> beforeRender_;
    float updateCpuMs_ = 0;
    std::vector<std::pair<std::type_index, Subsystem*>> services_;
    std::vector<Component*> batchComponents_;
    int batchDepth_ = 0;
    uint64_t callOrder_ = 0;
    bool needsCompact_ = false;
    bool quitRequested_ = false;
};

}  // namespace engine
