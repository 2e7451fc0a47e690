#pragma once
// Position, rotation and scale of an object, relative to its parent, and the hierarchy.
// Every game object has exactly one, as its first component.

#include "engine/core/game_object.h"

#include <vector>

namespace engine {

class Transform;

// What a system mirroring a transform (the physics world's bodies) keeps of it, written by the
// transform and its object as they change, so that a pass over many of them can tell the
// untouched ones without reading each transform: its own version (changeCount() less the
// ancestors) and its object's layer. The transform lets go of it when it is destroyed.
struct TransformWatch {
    Transform* transform = nullptr;
    uint64_t version = 0;
    int layer = 0;
};

class Transform final : public Component {
    COMPONENT(Transform)
public:
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return ToEuler(localRotation_); }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat r);
    void SetLocalScale(Vec3 s);
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Euler(e)); }
    // Both values at once, one change for the watchers (the animation pass writes every bone so).
    void SetLocalPositionAndRotation(Vec3 p, Quat r);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return ToEuler(rotation()); }
    Vec3 lossyScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat r);
    void SetEulerAngles(Vec3 e) { SetRotation(Euler(e)); }
    void SetPositionAndRotation(Vec3 p, Quat r);

    Vec3 forward() const { return rotation() * vec::forward; }
    Vec3 right() const { return rotation() * vec::right; }
    Vec3 up() const { return rotation() * vec::up; }
    // Turns the object so that its forward is `f` (world up kept as up).
    void SetForward(Vec3 f) { SetRotation(LookRotation(f, vec::up)); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }
    Mat4 localToWorldMatrix() const;

    void Translate(Vec3 delta, bool inWorldSpace = false);
    void Rotate(Vec3 eulerDegrees, bool inWorldSpace = false);
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    void LookAt(Vec3 worldPoint, Vec3 up = vec::up);

    // ---- hierarchy ----
    Transform* parent() const { return parent_; }
    Transform& root();
    // Keeps the world pose when `worldPositionStays`, else keeps the local values.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    // A descendant by a path of names ("Arm/Hand"), inactive ones included; null if none.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;

    // Incremented by every change of the local values, here or in any ancestor, so that
    // systems mirroring world poses (physics, rendering) can skip what has not moved.
    uint64_t changeCount() const;
    // Starts and stops keeping `w` up to date (see TransformWatch).
    void AddWatch(TransformWatch& w);
    void RemoveWatch(TransformWatch& w);
    // Changes whenever this transform or any ancestor takes another parent (and only then), so
    // that what was found by walking up the parents can be kept until the chain is different.
    uint64_t lineageVersion() const { return lineage_; }

    ~Transform() override;

private:
    friend class GameObject;
    friend class World;
    void Detach();
    void Changed();

    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t version_ = 0;
    uint64_t lineage_ = 0;
    std::vector<TransformWatch*> watches_;
};

}  // namespace engine
