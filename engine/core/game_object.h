#pragma once
// A scene object: a name, a tag, a layer, an active flag, a transform and components.
// Objects of a world are made by World::CreateObject or by instantiation; template objects
// (held by a Template asset) belong to no world and receive no hooks.

#include "engine/core/component_decl.h"
#include "engine/core/reflection.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class Transform;
class World;

class GameObject final : public Object {
public:
    // A template object, outside any world.
    static std::shared_ptr<GameObject> CreateTemplate(std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t);
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    // Layers are 0 to 31; anything else is refused with a log line.
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    World* world() const { return world_; }
    bool isTemplate() const { return world_ == nullptr; }
    bool keptAcrossLoads() const { return keepAcrossLoads_; }
    // True once Destroy took this object or an ancestor, before destruction takes effect at
    // the end of the frame: systems that run several steps a frame (physics) stop reporting
    // contacts of what is already on its way out.
    bool destroyRequested() const;
    // "Parent/Child/Name" from the root.
    std::string path() const;

    template <class T>
    T* AddComponent() {
        static_assert(std::is_same_v<typename T::ReflectedSelf, T>,
                      "a component class needs COMPONENT(Cls) in its body and REFLECT in its .cpp");
        return static_cast<T*>(AddComponent(T::StaticClass()));
    }
    // Adds a component of a reflected class; null for an abstract class.
    Component* AddComponent(const ClassInfo& cls);
    // Adds a component made elsewhere (not yet attached to any object).
    Component* AddComponent(std::shared_ptr<Component> component);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const;
    // This object first, then its descendants depth first; inactive ones only if asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    Component* GetComponent(const ClassInfo& cls) const;
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // Calls the method on every component of this object that has it; returns how many did.
    int SendMessage(std::string_view method, const CallArg& arg = {});

private:
    friend class World;
    friend class Transform;
    friend class Component;
    GameObject(World* world, std::string name);
    void Attach(std::shared_ptr<Component> c);
    void UpdateActiveCache();
    template <class T, class Fn>
    void VisitTree(bool includeInactive, Fn&& fn) const;

    World* world_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // kept up to date by SetActive and SetParent
    bool keepAcrossLoads_ = false;
    bool destroyQueued_ = false;
    bool destroyRequested_ = false;
    Transform* transform_ = nullptr;
    std::vector<std::shared_ptr<Component>> components_;
    uint64_t registerOrder_ = 0;  // place in the world's list of objects
};

}  // namespace engine
