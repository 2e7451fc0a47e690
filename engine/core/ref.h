#pragma once
// Weak handles to things that can be destroyed. A Ref reads as unset (null) once its target has
// been destroyed, which takes effect at the end of the frame in which Destroy was called.

#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

// Base of what lives in a world and can be destroyed: game objects and components.
class Object : public std::enable_shared_from_this<Object> {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // Unique for the life of the process; never reused.
    uint64_t instanceId() const { return id_; }
    // False from the moment destruction took effect.
    bool alive() const { return alive_; }

private:
    friend class World;
    friend class GameObject;
    uint64_t id_;
    bool alive_ = true;
};

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* o) { Assign(o); }

    Object* object() const {
        if (!p_ || w_.expired() || !p_->alive()) return nullptr;
        return p_;
    }
    void Assign(const Object* o) {
        auto* m = const_cast<Object*>(o);
        if (m && !m->weak_from_this().expired()) {
            w_ = m->weak_from_this();
            p_ = m;
        } else {
            w_.reset();
            p_ = nullptr;
        }
    }
    void Reset() { Assign(nullptr); }
    // True when a target was assigned, even if it has since been destroyed.
    bool wasAssigned() const { return p_ != nullptr; }

    friend bool operator==(const RefBase& a, const RefBase& b) { return a.object() == b.object(); }

private:
    std::weak_ptr<Object> w_;
    Object* p_ = nullptr;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* t) : RefBase(t) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& u) : RefBase(u.get()) {}

    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return object() != nullptr; }
    Ref& operator=(const T* t) {
        Assign(t);
        return *this;
    }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
};

}  // namespace engine
