#pragma once
// The Component class. Include "engine/core/component.h", which brings the rest of the
// object model with it.
//
// A behaviour attached to a game object. The engine calls its hooks in the order written in
// docs/frame.md; a component overrides those it needs.

#include "engine/core/reflection.h"
#include "engine/core/routine.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;
class Template;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    using ReflectedSelf = Component;
    static const ClassInfo& StaticClass();
    virtual const ClassInfo& GetClass() const { return StaticClass(); }

    // ---- hooks ----
    // Once, when the object is first active (at creation, or later when it is activated).
    virtual void Awake() {}
    // Each time the component becomes enabled on an active object.
    virtual void OnEnable() {}
    // Once, before its first Update, on the first frame it is enabled on an active object.
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    // When destroyed, if it was ever awake.
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}

    // ---- data ----
    // After the data loader has set the fields from a file: the first field whose value cannot
    // be right and what it expects ("a size above 0 on every axis"), so that the file is
    // refused at that field's line. An empty field when every value is sound.
    struct FieldFault {
        std::string field;
        std::string expected;
    };
    virtual FieldFault CheckFields() const { return {}; }
    // Checked when a data file has set the component's fields (object references are not yet
    // resolved): a non-empty text refuses the file, reported at the component's entry.
    virtual std::string CheckData() const { return {}; }

    // ---- identity ----
    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    // Start has run.
    bool started() const { return started_; }
    // The per-frame hooks its class overrides (ClassInfo::Hook bits).
    unsigned overriddenHooks() const { return hooks_; }

    // ---- components nearby ----
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // ---- timed sequences ----
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle) { handle.Stop(); }
    void StopAllCoroutines();

    // ---- calls by name (game time) ----
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float interval);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking(std::string_view method) const;
    bool IsInvoking() const;
    // Calls a reflected method of this component now; false (and a log line) when it has none.
    bool CallMethod(std::string_view method, const CallArg& arg = {});

    // ---- the world ----
    GameObject* Instantiate(const GameObject& original) const;
    GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation) const;
    GameObject* Instantiate(const Template& original, Vec3 position, Quat rotation) const;
    void Destroy(const Object* target, float delay = 0) const;
    void DontDestroyOnLoad(GameObject& object) const;
    template <class T>
    T* FindObjectOfType() const;
    template <class T>
    std::vector<T*> FindObjectsOfType() const;

protected:
    // Copies keep no identity; templates are copied field by field through the reflection table.
    Component(const Component&) = delete;

private:
    friend class GameObject;
    friend class World;
    // dynamic_cast<T*>(c), answered from the class's lookup table when it can be.
    template <class T>
    static T* Cast(Component* c);

    GameObject* object_ = nullptr;
    // Set on attaching when the dynamic type is exactly its reflected class.
    const ClassInfo* exactClass_ = nullptr;
    uint64_t registerOrder_ = 0;  // place in the world's creation order
    uint32_t bucket_ = 0;         // the world's list of components of its class
    bool enabled_ = true;
    bool awoken_ = false;
    bool onEnableCalled_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyQueued_ = false;
    unsigned hooks_ = 0;  // which per-frame hooks the class overrides (ClassInfo::hooks)
};

}  // namespace engine
