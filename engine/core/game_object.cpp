/*
 * Keeps the state of a scene object consistent when its tag, layer, active flag or components
 * change, and passes those changes to the world if there is one. Every object needs its Transform
 * attached before anything else, because paths, activity and pending destruction are all worked
 * out along the transform hierarchy. Templates have a null world, so the same methods serve them
 * without registration.
 */
#include "engine/core/game_object.h"
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

#include <utility>

namespace engine {

GameObject::GameObject(World* world, std::string name) : world_(world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

std::shared_ptr<GameObject> GameObject::CreateTemplate(std::string name) {
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<GameObject> o(new GameObject(nullptr, std::move(name)));
    o->Attach(std::make_shared<Transform>());
    return o;
}

void GameObject::SetTag(std::string t) {
    if (t == tag_) return;
    // The new tag is in place before the world is told, so the old one is passed along for it to
    // find the previous entry.
    std::string old = std::exchange(tag_, std::move(t));
    if (world_ && alive()) world_->Retag(*this, old);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        log::Warning("object " + name_ + ": layer " + std::to_string(layer) +
                     " is outside 0..31; kept " + std::to_string(layer_));
        return;
    }
    layer_ = layer;
    if (transform_)
        for (TransformWatch* w : transform_->watches_) w->layer = layer;
}

// Reads the parent's cached flag, so the parent must be up to date first; the recursion goes top
// down for that reason. A child with activeSelf true under an inactive parent gets false.
void GameObject::UpdateActiveCache() {
    const Transform* p = transform_ ? transform_->parent() : nullptr;
    activeInHierarchy_ = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    if (!transform_) return;
    for (Transform* c : transform_->children()) c->gameObject().UpdateActiveCache();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    UpdateActiveCache();
    if (world_) world_->RefreshTree(*this);
}

bool GameObject::destroyRequested() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (t->gameObject().destroyRequested_) return true;
    return false;
}

// Built from the leaf up: "C", then "B/C", then "A/B/C".
std::string GameObject::path() const {
    std::string p = name_;
    for (const Transform* t = transform_->parent(); t; t = t->parent())
        p = t->gameObject().name_ + "/" + p;
    return p;
}

// Registration comes last, so the world receives a component that already has its owner, hooks and
// place in the list.
void GameObject::Attach(std::shared_ptr<Component> c) {
    c->object_ = this;
    const ClassInfo& cls = c->GetClass();
    c->hooks_ = cls.hooks;
    const Component& self = *c;
    // Stays null for a subclass without its own table: GetClass() then reports the base, whose
    // cached lookup answers may not hold for the subclass.
    c->exactClass_ = cls.type && typeid(self) == *cls.type ? &cls : nullptr;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // The first component attached is taken to be the Transform, with no check of its type.
    if (!transform_) transform_ = static_cast<Transform*>(raw);
    if (world_) world_->RegisterComponent(*raw);
}

Component* GameObject::AddComponent(const ClassInfo& cls) {
    if (!cls.create) {
        log::Warning("cannot add " + cls.name + " to " + name_ + ": the class is abstract");
        return nullptr;
    }
    if (&cls == &Transform::StaticClass()) {
        log::Warning("object " + name_ + " already has its Transform");
        return transform_;
    }
    return AddComponent(cls.create());
}

Component* GameObject::AddComponent(std::shared_ptr<Component> component) {
    Component* raw = component.get();
    Attach(std::move(component));
    return raw;
}

Component* GameObject::GetComponent(const ClassInfo& cls) const {
    for (auto& c : components_)
        if (c->GetClass().IsA(cls)) return c.get();
    return nullptr;
}

int GameObject::SendMessage(std::string_view method, const CallArg& arg) {
    // A called method may add or remove components. The copy keeps the loop valid and its
    // components in memory; ones added meanwhile are not called.
    auto snapshot = components_;
    int called = 0;
    for (auto& c : snapshot) {
        if (!c->alive()) continue;
        if (const MethodInfo* m = c->GetClass().FindMethod(method)) {
            m->invoke(*c, arg);
            ++called;
        }
    }
    return called;
}

}  // namespace engine
