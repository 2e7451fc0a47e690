/*
 * Holds the parts of Component that need the world or the game object, mostly as thin forwards.
 * The path is from the component to its object_ and from there to the world, which keeps the
 * routines and timed calls; the component passes itself along to say whose they are. Calls by name
 * go through the class's reflected method table instead.
 */
#include "engine/core/component.h"

#include "engine/core/log.h"

namespace engine {

namespace {
const ClassInfo& MakeComponentClass() {
    static ClassInfo info;
    info.name = "Component";
    info.type = &typeid(Component);
    info.isInstance = [](const Component&) { return true; };
    info.hooks = ~0u;  // a class without its own table: call every hook
    return info;
}
}  // namespace

const ClassInfo& Component::StaticClass() {
    static const ClassInfo& info = MakeComponentClass();
    return info;
}

Component::~Component() = default;

// These accessors follow object_ unchecked, so they may be used only once the component is
// attached, not in its constructor.
Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return *object_->world(); }
const std::string& Component::name() const { return object_->name(); }
const std::string& Component::tag() const { return object_->tag(); }
bool Component::CompareTag(std::string_view t) const { return object_->CompareTag(t); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before the component is attached only the flag changes, and there is no world to tell.
    if (object_ && object_->world()) object_->world()->Refresh(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return world().StartRoutine(*this, std::move(routine));
}

void Component::StopAllCoroutines() { world().StopRoutines(*this); }

void Component::Invoke(std::string_view method, float delay) {
    world().Invoke(*this, method, delay, -1);
}

void Component::InvokeRepeating(std::string_view method, float delay, float interval) {
    // Written as a negated test so that a NaN interval is refused along with 0 and negative ones.
    // An interval of -1 is what Invoke passes for a single call.
    if (!(interval > 0)) {
        log::Warning("InvokeRepeating " + GetClass().name + "." + std::string(method) +
                     ": interval must be above 0; called once instead");
        interval = -1;
    }
    world().Invoke(*this, method, delay, interval);
}

// A null method name stands for all of this component's calls; the overloads with a name pass its
// address.
void Component::CancelInvoke() { world().CancelInvoke(*this, nullptr); }
void Component::CancelInvoke(std::string_view method) { world().CancelInvoke(*this, &method); }
bool Component::IsInvoking(std::string_view method) const { return world().IsInvoking(*this, &method); }
bool Component::IsInvoking() const { return world().IsInvoking(*this, nullptr); }

// GetClass is virtual, so the lookup starts from the dynamic class's table. True means the method
// was called; whatever it returned is dropped.
bool Component::CallMethod(std::string_view method, const CallArg& arg) {
    const MethodInfo* m = GetClass().FindMethod(method);
    if (!m) {
        log::Event("call by name: " + GetClass().name + " has no method " + std::string(method));
        return false;
    }
    m->invoke(*this, arg);
    return true;
}

GameObject* Component::Instantiate(const GameObject& original) const {
    return world().Instantiate(original);
}
GameObject* Component::Instantiate(const GameObject& original, Vec3 position, Quat rotation) const {
    return world().Instantiate(original, position, rotation);
}
GameObject* Component::Instantiate(const Template& original, Vec3 position, Quat rotation) const {
    return world().Instantiate(original, position, rotation);
}
void Component::Destroy(const Object* target, float delay) const { world().Destroy(target, delay); }
void Component::DontDestroyOnLoad(GameObject& object) const { world().DontDestroyOnLoad(object); }

}  // namespace engine
