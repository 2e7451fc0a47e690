/*
 * Owns the objects of a world and drives their lives: creation, hooks, delayed calls, routines,
 * destruction and the fixed order of steps in a frame. New components are filed in lists sorted by
 * creation, which the frame walks by index so that hooks may add to them. Destruction happens in
 * two stages: things are first marked dead, then Compact() removes them from the lists and frees
 * them, so raw pointers stay valid in between. A Batch holds back both hooks and compaction until
 * a group of objects is complete.
 */
#include "engine/core/world.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/thread_clock.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <map>
#include <unordered_map>
#include <utility>

namespace engine {

namespace {
// The world behind the static accessors; the constructor, MakeCurrent() and the destructor write
// it.
World* gCurrent = nullptr;
// Starts at 1, so no object gets the id 0.
std::atomic<uint64_t> gNextId{1};
}  // namespace

Object::Object() : id_(gNextId++) {}

namespace {
// The bit of a per-frame hook (one of ClassInfo::Hook) as an index into World::hooked_.
int HookIndex(ClassInfo::Hook hook) { return std::countr_zero(static_cast<unsigned>(hook)); }
}  // namespace

// The world made last becomes the current one, until another is made or MakeCurrent() is called.
World::World() { gCurrent = this; }

const std::vector<Component*>& World::componentsWithHook(ClassInfo::Hook hook) const {
    return hooked_[HookIndex(hook)];
}

World::~World() {
    // Tear down without hooks: the program or test is over.
    runners_.clear();
    calls_.clear();
    // Everything is marked dead before anything is freed, so code that runs during the release and
    // checks alive() does not take a neighbour for a living object.
    for (auto& o : objects_) {
        o->alive_ = false;
        for (auto& c : o->components_) c->alive_ = false;
    }
    // Parent and child links are raw pointers and are cut while both ends still exist.
    for (auto& o : objects_) {
        o->transform_->parent_ = nullptr;
        o->transform_->children_.clear();
    }
    components_.clear();
    for (auto& list : hooked_) list.clear();
    buckets_.clear();
    bucketsOfType_.clear();
    tagged_.clear();
    shrunk_.clear();
    objects_.clear();
    subsystems_.clear();
    services_.clear();
    // Another world may have become current in the meantime; that one must stay.
    if (gCurrent == this) gCurrent = nullptr;
}

// Dereferences without a check, so a world must exist; CurrentOrNull() is for callers that may run
// without one.
World& World::Current() { return *gCurrent; }
World* World::CurrentOrNull() { return gCurrent; }
void World::MakeCurrent() { gCurrent = this; }

// ---------------------------------------------------------------- objects

GameObject* World::Register(std::shared_ptr<GameObject> o) {
    GameObject* raw = o.get();
    // The numbers only rise, so appending keeps objects_ and the tag lists sorted by them. The
    // binary searches in Retag() and Compact() depend on that.
    raw->registerOrder_ = objectCount_++;
    tagged_[raw->tag_].members.push_back(raw);
    objects_.push_back(std::move(o));
    log::Event("object created: " + raw->name());
    return raw;
}

// Expects o.tag_ to hold the new tag already. The object is inserted by its creation number, not
// appended: number 5 joining a list of 2 and 9 goes between them, which keeps the list searchable
// and the oldest object first.
void World::Retag(GameObject& o, const std::string& oldTag) {
    if (auto it = tagged_.find(oldTag); it != tagged_.end()) std::erase(it->second.members, &o);
    auto& members = tagged_[o.tag_].members;
    auto at = std::lower_bound(members.begin(), members.end(), o.registerOrder_,
                               [](const GameObject* m, uint64_t order) { return m->registerOrder_ < order; });
    members.insert(at, &o);
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
    std::shared_ptr<GameObject> o(new GameObject(this, std::move(name)));
    // Holds back hooks until the object has its transform and its parent, so that they see the
    // finished hierarchy.
    Batch batch(*this);
    GameObject* raw = Register(o);
    raw->Attach(std::make_shared<Transform>());
    if (parent) raw->transform().SetParent(parent, false);
    return raw;
}

// Files the component under its exact class, in the list of all components and in one list per
// hook it implements. The sizes and numbers grow together, so each of these lists is sorted by
// registerOrder_.
void World::RegisterComponent(Component& c) {
    c.registerOrder_ = registerCount_++;
    // The proposed index is the one a new bucket would get; it is ignored if the class already has
    // a bucket.
    auto [at, added] = bucketOf_.try_emplace(c.exactClass_, static_cast<uint32_t>(buckets_.size()));
    if (added) buckets_.push_back({c.exactClass_, {}});
    c.bucket_ = at->second;
    buckets_[c.bucket_].members.push_back(&c);
    components_.push_back(&c);
    for (int i = 0; i < 4; ++i)
        if (c.hooks_ & (1u << i)) hooked_[i].push_back(&c);
    if (batchDepth_ > 0)
        batchComponents_.push_back(&c);
    else
        Refresh(c);
}

World::Batch::Batch(World& w) : world_(w) { ++w.batchDepth_; }

// Batches nest: an inner one merely lowers the count, and the outermost runs the hooks for
// everything collected.
World::Batch::~Batch() {
    if (--world_.batchDepth_ > 0) return;
    // Taken out of the world first, because a hook may open a batch of its own, which would fill
    // the list being walked here.
    auto made = std::move(world_.batchComponents_);
    world_.batchComponents_.clear();
    // Hooks may destroy what comes later in the list; destruction only takes effect at the
    // end of the frame, so every pointer here stays valid.
    for (Component* c : made)
        if (c->alive()) world_.Refresh(*c);
}

// Brings a component's hooks in line with its state: Awake once its object is active,
// OnEnable / OnDisable as it becomes (in)effective, and a queued Start.
void World::Refresh(Component& c) {
    // Inside a batch nothing runs now; the components registered during it are refreshed when it
    // ends.
    if (!c.alive() || batchDepth_ > 0) return;
    GameObject& o = *c.object_;
    bool active = o.activeInHierarchy();
    if (active && !c.awoken_) {
        // Set before the call, so that a Refresh() caused by Awake() itself does not call it a
        // second time. The flags for OnEnable, OnDisable and Start are set first for the same
        // reason.
        c.awoken_ = true;
        c.Awake();
        if (!c.alive()) return;
    }
    // The activity is asked for again because Awake() may have switched the object off.
    bool effective = c.awoken_ && active && c.enabled_ && !c.destroyQueued_ && o.activeInHierarchy();
    if (effective && !c.onEnableCalled_) {
        c.onEnableCalled_ = true;
        c.OnEnable();
        // Start runs once in a component's life, so enabling it again later does not queue
        // another.
        if (!c.started_) QueueStart(c);
    } else if (!effective && c.onEnableCalled_) {
        c.onEnableCalled_ = false;
        c.OnDisable();
    }
}

void World::RefreshTree(GameObject& root) {
    bool active = root.activeInHierarchy();
    // Copies, because a hook may add components or move children while the loop runs. The copied
    // shared pointers also keep the components in existence.
    auto snapshot = root.components_;
    for (auto& c : snapshot) {
        // Routines end when their object becomes inactive; disabling just the component does not
        // come through here and leaves them running.
        if (!active) StopRoutines(*c);
        Refresh(*c);
    }
    auto children = root.transform_->children_;
    for (Transform* t : children) RefreshTree(t->gameObject());
}

void World::QueueStart(Component& c) {
    // Switching a component off and on before its Start must not put it in the queue twice.
    if (c.startQueued_ || c.started_) return;
    c.startQueued_ = true;
    startQueue_.push_back(&c);
}

void World::RunStarts() {
    // The queue may grow while it runs: objects made in Start start in this step too.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (!c->alive()) continue;
        // Cleared before the tests below, so that a component skipped for being inactive can join
        // the queue again when it is enabled.
        c->startQueued_ = false;
        if (c->started_) continue;
        if (!c->isActiveAndEnabled() || c->destroyQueued_) continue;  // queued again on enable
        c->started_ = true;
        c->Start();
    }
    startQueue_.clear();
}

// Works in two passes. The first copies the tree and records which copy stands for which original;
// the second redirects references inside the copies, which needs the finished map because a field
// may point to an object copied later. The batch lets Awake run once both are done and the root is
// in place.
GameObject* World::Clone(const GameObject& original, Transform* parent, bool keepWorldPose,
                         const Vec3* position, const Quat* rotation) {
    std::unordered_map<const Object*, Object*> map;
    std::vector<std::pair<const Component*, Component*>> pairs;

    Batch batch(*this);
    std::function<GameObject*(const GameObject&, Transform*)> copy =
        [&](const GameObject& src, Transform* under) -> GameObject* {
        std::shared_ptr<GameObject> o(new GameObject(this, src.name_));
        o->tag_ = src.tag_;
        o->layer_ = src.layer_;
        o->activeSelf_ = src.activeSelf_;
        GameObject* dst = Register(o);
        map[&src] = dst;
        for (auto& c : src.components_) {
            // The transform is made by hand instead of through its class; its pose is written
            // further down, after the other components.
            if (c.get() == src.transform_) {
                dst->Attach(std::make_shared<Transform>());
                map[c.get()] = dst->transform_;
                continue;
            }
            const ClassInfo& cls = c->GetClass();
            // A class without a factory cannot be copied, so the clone goes without that
            // component.
            if (!cls.create) continue;
            auto made = cls.create();
            made->enabled_ = c->enabled_;
            // References among the fields still lead to the originals at this point; the second
            // pass corrects them.
            CopyFields(cls, *c, *made);
            Component* raw = made.get();
            dst->Attach(std::move(made));
            map[c.get()] = raw;
            pairs.emplace_back(c.get(), raw);
        }
        Transform& st = *src.transform_;
        Transform& dt = *dst->transform_;
        dt.localPosition_ = st.localPosition_;
        dt.localRotation_ = st.localRotation_;
        dt.localScale_ = st.localScale_;
        // Linked directly, since the local values are already right and need no conversion.
        // Appending in the order of the source keeps the siblings in order too.
        if (under) {
            dt.parent_ = under;
            under->children_.push_back(&dt);
        }
        for (Transform* child : st.children_) copy(child->gameObject(), &dt);
        return dst;
    };

    // The root is copied without a parent and attached last, so a given world position can be
    // converted by SetParent(): x = 12 under a plain parent at x = 10 becomes local x = 2.
    GameObject* root = copy(original, nullptr);
    root->UpdateActiveCache();
    Transform& rt = *root->transform_;
    Vec3 wp = position ? *position : original.transform_->position();
    Quat wr = rotation ? *rotation : original.transform_->rotation();
    // Without a given position and without the wish to keep the world pose, the original's local
    // values are used and SetParent() leaves them alone.
    if (!position && !keepWorldPose) wp = original.transform_->localPosition_;
    if (!rotation && !keepWorldPose) wr = original.transform_->localRotation_;
    rt.SetLocalPosition(wp);
    rt.SetLocalRotation(wr);
    if (parent) rt.SetParent(parent, position != nullptr || keepWorldPose);

    // References into the copied tree now point at the copies.
    for (auto& [src, dst] : pairs) {
        for (const FieldInfo* f : dst->GetClass().AllFields()) {
            VisitRefs(*f->type, f->Get(static_cast<void*>(dst)), [&](RefBase& r, const TypeDesc&) {
                // A target outside the copied tree is not in the map, so such a reference goes on
                // pointing to the same object as in the original.
                auto it = map.find(r.object());
                if (it != map.end()) r.Assign(it->second);
            });
        }
    }
    return root;
}

// Without a parent the copy appears at the original's world pose; under a parent it takes the
// original's local values.
GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
    return Clone(original, parent, parent == nullptr, nullptr, nullptr);
}

GameObject* World::Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                               Transform* parent) {
    return Clone(original, parent, true, &position, &rotation);
}

GameObject* World::Instantiate(const Template& original, Vec3 position, Quat rotation,
                               Transform* parent) {
    if (!original.root) return nullptr;
    return Clone(*original.root, parent, true, &position, &rotation);
}

// Nothing dies here: the target is queued for FlushDestruction(), so hooks may call this in the
// middle of a walk over the lists.
void World::Destroy(const Object* target, float delay) {
    if (!target || !target->alive()) return;
    // Code throughout the engine reads an object's transform without a check, so it may go only
    // together with its object.
    if (auto* c = dynamic_cast<const Component*>(target); c && c == c->object_->transform_) {
        log::Warning("cannot destroy the Transform of " + c->name() + "; destroy the object");
        return;
    }
    if (delay > 0) {
        // The delay counts in game time, so it stretches with timeScale and stands still while
        // that is 0. The target is held as a reference that is looked up again when due, as it may
        // have gone by then.
        delayedDestroys_.push_back({RefBase(target), time.time + delay});
        return;
    }
    if (auto* go = dynamic_cast<const GameObject*>(target)) const_cast<GameObject*>(go)->destroyRequested_ = true;
    destroyQueue_.emplace_back(target);
}

void World::DontDestroyOnLoad(GameObject& object) {
    // The mark goes on the root, because DestroySceneObjects() looks at roots and destroys each
    // with its whole tree.
    Transform& root = object.transform_->root();
    root.gameObject().keepAcrossLoads_ = true;
}

GameObject* World::Find(std::string_view nameOrPath) const {
    // "/Car/Wheel" and "Car/Wheel" mean the same: a root named "Car" is sought, then "Wheel" below
    // it. If one such root has no active match, the next root of that name is tried.
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view p = nameOrPath;
        if (!p.empty() && p.front() == '/') p.remove_prefix(1);
        auto slash = p.find('/');
        std::string_view rootName = p.substr(0, slash);
        for (auto& o : objects_) {
            if (!o->alive() || o->transform_->parent_ || o->name_ != rootName) continue;
            if (Transform* t = o->transform_->Find(p.substr(slash + 1)))
                if (t->gameObject().activeInHierarchy()) return &t->gameObject();
        }
        return nullptr;
    }
    for (auto& o : objects_)
        if (o->alive() && o->name_ == nameOrPath && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return nullptr;
    // The dead stay listed until Compact(), so they must be passed over here. The list is in
    // creation order, so the oldest active object wins.
    for (GameObject* o : it->second.members)
        if (o->alive() && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return out;
    for (GameObject* o : it->second.members)
        if (o->alive() && o->activeInHierarchy()) out.push_back(o);
    return out;
}

// ---------------------------------------------------------------- destruction

void World::DestroyComponentNow(Component& c) {
    if (!c.alive()) return;
    // Set before the hooks, so that a Refresh() during OnDisable or OnDestroy cannot enable the
    // component again.
    c.destroyQueued_ = true;
    StopRoutines(c);
    CancelInvoke(c, nullptr);
    if (c.onEnableCalled_) {
        c.onEnableCalled_ = false;
        c.OnDisable();
    }
    // OnDestroy pairs with Awake: a component whose object was never active gets neither.
    if (c.awoken_) c.OnDestroy();
    c.alive_ = false;
    // The lowest number among the dead tells Compact() where to begin, since entries before it are
    // alive.
    firstDeadComponent_ = std::min(firstDeadComponent_, c.registerOrder_);
    buckets_[c.bucket_].hasDead = true;
    shrunk_.push_back(c.object_);
    needsCompact_ = true;
}

// The object's own components go first, then its children, and it leaves its parent last. The flag
// stops a hook from starting the same destruction again.
void World::DestroyNow(GameObject& o) {
    if (!o.alive() || o.destroyQueued_) return;
    o.destroyQueued_ = true;
    // Logged while the object is still linked to its parents, as the path needs them.
    log::Event("object destroyed: " + o.path());
    auto snapshot = o.components_;
    for (auto& c : snapshot) DestroyComponentNow(*c);
    // A copy, because each destroyed child removes itself from the original list through Detach().
    auto children = o.transform_->children_;
    for (Transform* t : children) DestroyNow(t->gameObject());
    o.transform_->Detach();
    o.alive_ = false;
    if (auto it = tagged_.find(o.tag_); it != tagged_.end()) it->second.hasDead = true;
    firstDeadObject_ = std::min(firstDeadObject_, o.registerOrder_);
    needsCompact_ = true;
}

void World::FlushDestruction() {
    // OnDestroy may destroy more; keep going until nothing is queued.
    while (!destroyQueue_.empty()) {
        // Emptied before the walk, so that requests made by hooks collect in a fresh queue and are
        // handled in the next round. An object queued twice does no harm: the second attempt
        // returns at once.
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : queue) {
            Object* o = r.object();
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                DestroyNow(*go);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                DestroyComponentNow(*c);
            }
        }
    }
    Compact();
}

namespace {
// Drops the dead from a list in creation order, from the first place one may be: before it
// every entry is alive.
template <class T, class Order>
void EraseDeadFrom(std::vector<T>& list, uint64_t firstDead, Order order) {
    // With creation numbers 3, 7, 9 and 12 and a first dead of 9, the scan starts at the third
    // entry. The list must be sorted by the same number that `order` returns.
    auto from = std::lower_bound(list.begin(), list.end(), firstDead,
                                 [&](const T& e, uint64_t at) { return order(e) < at; });
    list.erase(std::remove_if(from, list.end(), [](const T& e) { return !e->alive(); }), list.end());
}
}  // namespace

void World::Compact() {
    // A batch holds raw pointers to its new components, so nothing is freed while one is open;
    // needsCompact_ stays set for the next call.
    if (!needsCompact_ || batchDepth_ > 0) return;
    needsCompact_ = false;
    // UINT64_MAX stands for no dead entries, so the next death recorded by std::min replaces it.
    uint64_t firstComponent = std::exchange(firstDeadComponent_, UINT64_MAX);
    uint64_t firstObject = std::exchange(firstDeadObject_, UINT64_MAX);
    auto OrderOf = [](const Component* c) { return c->registerOrder_; };
    EraseDeadFrom(components_, firstComponent, OrderOf);
    for (auto& list : hooked_) EraseDeadFrom(list, firstComponent, OrderOf);
    // This queue follows the order of enabling, not of creation, so it is searched from end to
    // end.
    std::erase_if(startQueue_, [](Component* c) { return !c->alive(); });
    for (ClassBucket& b : buckets_) {
        if (!b.hasDead) continue;
        b.hasDead = false;
        EraseDeadFrom(b.members, firstComponent, OrderOf);
    }
    // Only objects that lost a component have any to drop; a dead object's go with it below.
    for (GameObject* o : shrunk_) {
        // An object may appear here several times, once per lost component, and may be dead
        // itself; it still exists because objects_ is dealt with last.
        if (!o->alive()) continue;
        std::erase_if(o->components_, [](const std::shared_ptr<Component>& c) { return !c->alive(); });
    }
    shrunk_.clear();
    for (auto& [tag, list] : tagged_) {
        if (!list.hasDead) continue;
        list.hasDead = false;
        EraseDeadFrom(list.members, firstObject, [](const GameObject* o) { return o->registerOrder_; });
    }
    // Release last: children hold raw pointers into parents until both are gone.
    auto from = std::lower_bound(objects_.begin(), objects_.end(), firstObject,
                                 [](const std::shared_ptr<GameObject>& o, uint64_t at) { return o->registerOrder_ < at; });
    // These extra owners keep the dead in existence until objects_ has been rearranged. The
    // destructors then run at the clear() below, when the list is consistent again.
    std::vector<std::shared_ptr<GameObject>> dead;
    for (auto it = from; it != objects_.end(); ++it)
        if (!(*it)->alive()) dead.push_back(*it);
    objects_.erase(std::remove_if(from, objects_.end(), [](const std::shared_ptr<GameObject>& o) { return !o->alive(); }),
                   objects_.end());
    dead.clear();
}

void World::DestroySceneObjects() {
    // Roots are enough, since DestroyNow() takes the children along.
    for (auto& o : objects_)
        if (o->alive() && !o->transform_->parent_ && !o->keepAcrossLoads_)
            destroyQueue_.emplace_back(o.get());
    // Pending calls and destroys of the old scene die with it; those of kept objects remain.
    FlushDestruction();
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.target.object(); });
    // Told after the flush, so the systems find the old scene's objects already gone.
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->SceneUnloaded(*this);
}

void World::RunDelayedDestroys() {
    // The index stays put after an erase, because the next entry has moved into the freed place.
    // Frame() flushes the queue right afterwards, so a due target goes in the same frame.
    for (size_t i = 0; i < delayedDestroys_.size();) {
        if (time.Reached(delayedDestroys_[i].due)) {
            if (Object* o = delayedDestroys_[i].target.object()) Destroy(o);
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

// ---------------------------------------------------------------- scheduler

RoutineHandle World::StartRoutine(Component& host, Routine routine) {
    // Both refusals return an empty handle.
    if (!routine.valid()) return {};
    if (!host.alive() || !host.gameObject().activeInHierarchy()) {
        log::Warning("routine not started: " + host.gameObject().path() + " is inactive");
        return {};
    }
    auto runner = std::make_shared<RoutineRunner>(*this, host, routine.Release());
    // Listed before it begins, so that a StopRoutines() call made from inside Begin() can find it.
    runners_.push_back(runner);
    runner->Begin();
    return RoutineHandle(runner);
}

// Stops the runners without removing them, since RunRoutines() may be walking the list by index at
// this moment.
void World::StopRoutines(const Component& host) {
    for (auto& r : runners_)
        if (r->host() == &host) r->Stop();
}

void World::RunRoutines() {
    // Routines started during this step are appended and reached in the same pass, but never
    // resume in the frame they began waiting.
    for (size_t i = 0; i < runners_.size(); ++i) runners_[i].get()->Step();
    // Finished runners are removed after the pass; doing it during the walk would shift the
    // indices and skip one.
    std::erase_if(runners_, [](const std::shared_ptr<RoutineRunner>& r) { return r->finished(); });
}

// A negative delay counts as 0, and an interval of 0 or less makes a single call. The running
// number decides between calls due at the same moment.
void World::Invoke(Component& target, std::string_view method, float delay, float interval) {
    calls_.push_back({RefBase(&target), std::string(method), time.time + std::max(0.0f, delay),
                      interval, callOrder_++});
}

// A null method cancels all calls of the target. Calls whose target no longer exists are swept out
// on the way.
void World::CancelInvoke(const Component& target, const std::string_view* method) {
    std::erase_if(calls_, [&](const PendingCall& c) {
        Object* o = c.target.object();
        return (o == &target || !o) && (!method || c.method == *method);
    });
}

bool World::IsInvoking(const Component& target, const std::string_view* method) const {
    for (auto& c : calls_)
        if (c.target.object() == &target && (!method || c.method == *method)) return true;
    return false;
}

// Searches the whole list again for each call, because the method just called may have added or
// cancelled others. With an interval of 0.1 and a due time of 1.0, a frame ending at 1.25 makes
// calls for 1.0, 1.1 and 1.2 and leaves the next at 1.3.
void World::RunInvokes() {
    // Due calls in order of due time, then of scheduling; a repeating call catches up when a
    // long frame spans several of its intervals.
    for (;;) {
        PendingCall* next = nullptr;
        for (auto& c : calls_)
            if (time.Reached(c.due) && (!next || c.due < next->due ||
                                       (c.due == next->due && c.order < next->order)))
                next = &c;
        if (!next) break;
        // A copy, because the erase below or the called method can move or remove the entry that
        // `next` points to.
        PendingCall call = *next;
        if (call.interval > 0) {
            // Moved on before the call, so that the method can cancel its own repetition. Counting
            // from the due time, not from the present, keeps the rhythm from drifting with the
            // frame length.
            next->due += call.interval;
            next->order = callOrder_++;
        } else {
            calls_.erase(calls_.begin() + (next - calls_.data()));
        }
        auto* c = static_cast<Component*>(call.target.object());
        if (!c) {
            std::erase_if(calls_, [](const PendingCall& p) { return !p.target.object(); });
            continue;
        }
        // A call that falls due on an inactive object is lost, not postponed; a repeating one has
        // already been set for its next time.
        if (!c->gameObject().activeInHierarchy()) continue;
        if (!c->CallMethod(call.method)) {
            log::Warning("delayed call " + c->GetClass().name + "." + call.method +
                         " names no method; cancelled");
            // Points into the local copy, which outlives the entries that CancelInvoke() erases.
            std::string_view name = call.method;
            CancelInvoke(*c, &name);
        }
    }
}

// ---------------------------------------------------------------- frame

// Systems may be made during another system's step (a hook creating the first sound source):
// every walk over the list goes by index, so that it may grow under the walk.
void World::AddSubsystem(std::shared_ptr<Subsystem> s) { subsystems_.push_back(std::move(s)); }

void World::RunFixedSteps() {
    float step = time.fixedDeltaTime;
    // Runs as many whole steps as fit: at a step of 0.02, a first frame of 0.05 gives steps ending
    // at 0.02 and 0.04 and leaves 0.01 for the next frame. The small tolerance keeps rounding from
    // delaying a step that falls exactly on the frame. The step must be above 0 for the loop to
    // end.
    while (time.fixedTime + step <= time.time + 1e-9) {
        time.fixedTime += step;
        time.inFixedStep = true;
        // Indexed: components made meanwhile join the end of the list.
        const auto& fixed = hooked_[HookIndex(ClassInfo::kFixedUpdate)];
        for (size_t i = 0; i < fixed.size(); ++i) {
            Component* c = fixed[i];
            if (c->alive() && c->started_ && c->isActiveAndEnabled()) c->FixedUpdate();
        }
        // The systems step after the hooks, so they work with what FixedUpdate has just set.
        for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->FixedStep(*this, step);
        // From here on Time::deltaTime() and Time::time() read the frame's values again.
        time.inFixedStep = false;
    }
}

// Runs one frame; the order of the steps is part of what hooks may count on. Time advances first,
// so the later steps see the new frame's clock.
void World::Frame(float realDelta) {
    const double cpuStart = ThreadCpuMs();
    // Hooks reach the clock and the random generator through the current world, so it must be this
    // one before any of them runs.
    MakeCurrent();
    time.Advance(realDelta);

    // 1. input
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->Input(*this);
    // 2. scene loads, then Start of what is new
    scenes.Update();
    // Before the fixed steps and Update, which pass over components that have not started. A
    // component made during Update is therefore first updated in the next frame.
    RunStarts();
    // 3. fixed steps
    RunFixedSteps();
    // 4. Update, in creation order
    const auto& updates = hooked_[HookIndex(ClassInfo::kUpdate)];
    for (size_t i = 0; i < updates.size(); ++i) {
        Component* c = updates[i];
        if (c->alive() && c->started_ && c->isActiveAndEnabled()) c->Update();
    }
    // 5. delayed and repeating calls, then routines
    RunInvokes();
    // After the calls, so that a routine started by one of them is already in the list for this
    // pass.
    RunRoutines();
    // 6. animation
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->Animate(*this, time.deltaTime);
    // 7. LateUpdate, then destruction
    const auto& lates = hooked_[HookIndex(ClassInfo::kLateUpdate)];
    for (size_t i = 0; i < lates.size(); ++i) {
        Component* c = lates[i];
        if (c->alive() && c->started_ && c->isActiveAndEnabled()) c->LateUpdate();
    }
    // Due destroys are queued here and carried out by the flush, so rendering does not meet
    // objects that died this frame.
    RunDelayedDestroys();
    FlushDestruction();
    // Measured before rendering, so the figure covers the simulation alone.
    updateCpuMs_ = static_cast<float>(ThreadCpuMs() - cpuStart);
    // 8. rendering and the GUI
    if (beforeRender_) beforeRender_();
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->Render(*this);
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->Gui(*this);
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->EndFrame(*this);
}

}  // namespace engine
