/*
 * Defines the templates behind typed component searches, world services and the reflection tables.
 * Each typed search comes down to Component::Cast, which remembers its answers per class: searches
 * on an object walk its components or the transform tree, while searches of the world visit only
 * the lists that may hold the type. BuildClass fills a class's table, in which Method stores an
 * InvokeMethod instance for each reflected method; CallMethod later runs that instance, which
 * converts the argument and starts a returned Routine.
 */
#pragma once
// The object model: Component, GameObject, Transform and World, with their templates.
// This is the header components include. The headers below declare one class each and
// include none of the others' definitions, so that nothing includes itself round a loop;
// the templates that need every class complete are defined here, after all of them.

#include "engine/core/component_decl.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

#include <algorithm>

namespace engine {

// Each class has one slot per looked-up type: 0 is not asked yet, 1 is yes and 2 is no. The answer
// holds for every instance only because exactClass_ is set when the dynamic type is the reflected
// class itself; otherwise, or when the type's index is beyond the table, a plain dynamic_cast
// decides.
template <class T>
T* Component::Cast(Component* c) {
    using U = std::remove_cv_t<T>;
    if (const ClassInfo* cls = c->exactClass_) {
        int index = detail::LookupType<U>();
        if (index < ClassInfo::kLookupTypes) {
            std::atomic<uint8_t>& slot = cls->lookups[static_cast<size_t>(index)];
            // Relaxed order is enough: threads that race on an empty slot work out the same
            // answer, and no other data hangs on it.
            uint8_t known = slot.load(std::memory_order_relaxed);
            if (known == 0) {
                known = dynamic_cast<U*>(c) ? 1 : 2;
                slot.store(known, std::memory_order_relaxed);
            }
            if (known == 2) return nullptr;
            // A component class is a plain base away; an interface beside it needs the cast.
            if constexpr (std::is_base_of_v<Component, U>) return static_cast<U*>(c);
        }
    }
    return dynamic_cast<U*>(c);
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = Component::Cast<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = Component::Cast<T>(c.get())) out.push_back(t);
    return out;
}

// The object itself is asked before its ancestors, and inactive objects count too.
template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

// Visits depth first, an object's own components before its children. When fn returns false, only
// the rest of this object and its subtree are skipped; the return does not reach the caller's
// loop, so siblings are still visited. With includeInactive false, an inactive object hides its
// whole subtree.
template <class T, class Fn>
void GameObject::VisitTree(bool includeInactive, Fn&& fn) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
        if (auto* t = Component::Cast<T>(c.get()))
            if (!fn(t)) return;
    for (int i = 0; i < transform_->childCount(); ++i)
        transform_->GetChild(i)->gameObject().VisitTree<T>(includeInactive, fn);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitTree<T>(includeInactive, [&](T* t) {
        // Returning false does not end the whole walk, so later branches may still call this; the
        // test keeps the first match.
        if (!found) found = t;
        return false;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    VisitTree<T>(includeInactive, [&](T* t) {
        out.push_back(t);
        return true;
    });
    return out;
}


// Calls fn(members, cast) for each list of the world's components that may hold a T, where
// cast(c) is the component as a T or null.
template <class T, class Fn>
void World::VisitBucketsOf(Fn&& fn) const {
    // Each type caches which buckets hold it. Buckets below seen have been queued once; with seen
    // at 3 and 5 buckets, 3 and 4 join unsure, and each leaves it once it has a member to ask. The
    // cache is mutable state changed by a const search, so concurrent searches need outside
    // locking.
    const auto type = static_cast<size_t>(detail::LookupType<std::remove_cv_t<T>>());
    if (type >= bucketsOfType_.size()) bucketsOfType_.resize(type + 1);
    BucketsOfType& known = bucketsOfType_[type];
    // Fewer buckets than were seen means the list was rebuilt, so the remembered indices no longer
    // hold.
    if (known.seen > buckets_.size()) known = {};
    for (; known.seen < buckets_.size(); ++known.seen) known.unsure.push_back(static_cast<uint32_t>(known.seen));
    std::erase_if(known.unsure, [&](uint32_t i) {
        const ClassBucket& b = buckets_[i];
        // With no member to test, the bucket stays unsure and is asked again on the next search.
        if (b.members.empty()) return false;
        // Every member is of the one class: the first answers for all (dead ones included,
        // they are still whole until compaction).
        if (!b.cls || Component::Cast<T>(b.members.front())) known.matching.push_back(i);
        return true;
    });
    // fn runs while this list is walked, so it must not start another typed search, which could
    // resize bucketsOfType_ under it.
    for (uint32_t i : known.matching)
        if (!buckets_[i].members.empty()) fn(buckets_[i].members);
}

template <class T>
T* World::FindObjectOfType() const {
    // Finds the active match with the lowest registerOrder_. Both early returns rely on each list
    // running in rising order: with a best of 7, a list that reaches 9 can hold nothing earlier
    // from there on.
    Component* best = nullptr;
    VisitBucketsOf<T>([&](const std::vector<Component*>& members) {
        for (Component* c : members) {
            if (best && c->registerOrder_ > best->registerOrder_) return;
            // The cast is repeated per member because a bucket without a class is passed on
            // untested and may be mixed.
            if (!c->alive() || !Component::Cast<T>(c)) continue;
            if (c->gameObject().activeInHierarchy()) {
                best = c;
                return;
            }
        }
    });
    return best ? Component::Cast<T>(best) : nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType() const {
    std::vector<Component*> found;
    VisitBucketsOf<T>([&](const std::vector<Component*>& members) {
        for (Component* c : members)
            if (c->alive() && Component::Cast<T>(c) && c->gameObject().activeInHierarchy()) found.push_back(c);
    });
    // Matches arrive grouped by bucket; sorting puts them back in creation order across classes.
    std::sort(found.begin(), found.end(),
              [](const Component* a, const Component* b) { return a->registerOrder_ < b->registerOrder_; });
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found) out.push_back(Component::Cast<T>(c));
    return out;
}

template <class T>
T* World::FindService() const {
    // The type must be exactly the one the service was made with: asking for its base class does
    // not find it.
    for (auto& [type, s] : services_)
        if (type == std::type_index(typeid(T))) return static_cast<T*>(s);
    return nullptr;
}

// Made on first use with T(World&), and added as a subsystem when it is one.
template <class T>
T& World::Service() {
    if (T* s = FindService<T>()) return *s;
    // The service is listed only after its constructor returns, so that constructor must not ask
    // the world for the same type, or it would recurse.
    auto made = std::make_shared<T>(*this);
    T* raw = made.get();
    // This entry is a bare pointer; ownership goes to the subsystem added below, either the
    // service itself or its holder.
    services_.emplace_back(std::type_index(typeid(T)), raw);
    if constexpr (std::is_base_of_v<Subsystem, T>) {
        AddSubsystem(made);
    } else {
        // Not a subsystem: keep it alive as an opaque holder.
        struct Holder : Subsystem {
            std::shared_ptr<T> held;
        };
        auto h = std::make_shared<Holder>();
        h->held = made;
        AddSubsystem(h);
    }
    return *raw;
}


template <class T>
T* Component::GetComponent() const {
    return gameObject().GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject().GetComponentInParent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject().GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject().GetComponents<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject().GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::FindObjectOfType() const {
    return world().FindObjectOfType<T>();
}
template <class T>
std::vector<T*> Component::FindObjectsOfType() const {
    return world().FindObjectsOfType<T>();
}

// ---- reflection templates that need a complete Component ----
namespace detail {

// Each call makes and registers a new ClassInfo, so the caller must keep the reference and call
// once per class. An abstract class, or one without a default constructor, gets no create
// function.
template <class C, class Base>
const ClassInfo& BuildClass(const char* qualifiedName) {
    static_assert(std::is_base_of_v<Base, C>, "REFLECT_DERIVED names a base the class lacks");
    auto* info = new ClassInfo();  // lives for the whole program, like the class itself
    info->name = UnqualifiedName(qualifiedName);
    info->base = &Base::StaticClass();
    if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>) {
        info->create = []() -> std::shared_ptr<Component> { return std::make_shared<C>(); };
    }
    info->isInstance = [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; };
    info->type = &typeid(C);
    info->hooks = C::LfOverriddenHooks();
    ClassBuilder<C> builder(*info);
    Reflector<C>::Describe(builder);
    // Registered last, when the base, hooks and methods are already in place.
    ClassInfo::Register(*info);
    return *info;
}

template <class R>
const TypeDesc& BuildRecord(const char* name) {
    auto* desc = new TypeDesc();
    desc->kind = TypeKind::Record;
    desc->name = UnqualifiedName(name);
    desc->copy = &CopyAssign<R>;
    RecordBuilder<R> builder(*desc);
    Reflector<R>::Describe(builder);
    return *desc;
}

// Numbers convert by static_cast: a float 2.9 becomes int 2, and an int 3 becomes bool true. A
// mismatch gives the empty value instead of an error, so text passed to an int method arrives as 0
// and a number passed to a string method as "".
template <class A>
A ConvertArg(const CallArg& arg) {
    if constexpr (std::is_same_v<A, std::string>) {
        if (auto* s = std::get_if<std::string>(&arg)) return *s;
        return {};
    } else {
        if (auto* i = std::get_if<int>(&arg)) return static_cast<A>(*i);
        if (auto* f = std::get_if<float>(&arg)) return static_cast<A>(*f);
        return A{};
    }
}

// Left undefined for other shapes, so reflecting a method with two parameters fails to compile.
// Arg drops const and references, which lets a const std::string& parameter count as std::string.
template <class T>
struct MethodTraits;
template <class R, class C>
struct MethodTraits<R (C::*)()> {
    using Class = C;
    using Ret = R;
    static constexpr int arity = 0;
    using Arg = void;
};
template <class R, class C>
struct MethodTraits<R (C::*)() const> : MethodTraits<R (C::*)()> {};
template <class R, class C, class A>
struct MethodTraits<R (C::*)(A)> {
    using Class = C;
    using Ret = R;
    static constexpr int arity = 1;
    using Arg = std::remove_cvref_t<A>;
};
template <class R, class C, class A>
struct MethodTraits<R (C::*)(A) const> : MethodTraits<R (C::*)(A)> {};

// One instance per method, so the table can hold a plain function pointer. The cast is unchecked:
// c must really be a C, which holds when the method was found through c's own class.
template <auto M, class C>
void InvokeMethod(Component& c, const CallArg& arg) {
    using Tr = MethodTraits<decltype(M)>;
    auto& self = static_cast<C&>(c);
    if constexpr (Tr::arity == 0) {
        // Calling a coroutine method only makes its Routine; handing it to StartCoroutine ties it
        // to this component.
        if constexpr (std::is_same_v<typename Tr::Ret, Routine>) {
            c.StartCoroutine((self.*M)());
        } else {
            (void)(self.*M)();
        }
        (void)arg;
    } else {
        auto a = ConvertArg<typename Tr::Arg>(arg);
        if constexpr (std::is_same_v<typename Tr::Ret, Routine>) {
            c.StartCoroutine((self.*M)(a));
        } else {
            (void)(self.*M)(a);
        }
    }
}

}  // namespace detail

template <class C>
template <auto M>
void ClassBuilder<C>::Method(const char* name) {
    using Tr = detail::MethodTraits<decltype(M)>;
    MethodInfo m;
    m.name = name;
    if constexpr (Tr::arity == 1) {
        using A = typename Tr::Arg;
        static_assert(std::is_same_v<A, int> || std::is_same_v<A, float> ||
                          std::is_same_v<A, bool> || std::is_same_v<A, std::string>,
                      "a method called by name takes nothing, or one int, float, bool or string");
        // A bool is listed as Int, and ConvertArg turns the int into a bool at the call.
        m.arg = std::is_same_v<A, std::string> ? MethodInfo::Arg::String
                : std::is_same_v<A, float>     ? MethodInfo::Arg::Float
                                               : MethodInfo::Arg::Int;
    }
    m.invoke = &detail::InvokeMethod<M, C>;
    info_.methods.push_back(std::move(m));
}

}  // namespace engine
