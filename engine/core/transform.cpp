/*
 * Keeps an object's pose relative to its parent and works out world poses by walking up the
 * parents at each call; no world pose is cached. The world setters convert their argument to local
 * values and pass it to the local setters, which end in Changed() to stamp a new version on the
 * transform and its watches. SetParent() relinks the tree, then renews the lineage, the pose and
 * the active state, in that order.
 */
#include "engine/core/transform.h"
#include "engine/core/component.h"

#include "engine/core/world.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {
// Objects of a scene or template being read are made on the loading thread while the main
// thread moves its own: the counters are shared, so a lost update could hand out a value twice.
std::atomic<uint64_t> gTransformVersion{0};
std::atomic<uint64_t> gLineageVersion{0};

// An axis scaled to zero cannot be inverted; it gives 0 instead of an infinity or NaN that would
// spread through the pose.
Vec3 SafeDivide(Vec3 v, Vec3 s) {
    auto d = [](float a, float b) { return std::abs(b) < 1e-12f ? 0.0f : a / b; };
    return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}
}  // namespace

// Watches belong to other systems and may outlive the transform, so their back pointers are
// cleared.
Transform::~Transform() {
    for (TransformWatch* w : watches_) w->transform = nullptr;
}

// Versions come from one counter shared by the transforms, so a later change gets a higher number;
// changeCount() depends on that. fetch_add returns the old value, hence the + 1, which leaves 0
// for a transform that never changed.
void Transform::Changed() {
    version_ = gTransformVersion.fetch_add(1, std::memory_order_relaxed) + 1;
    for (TransformWatch* w : watches_) w->version = version_;
}

// A watch follows one transform at a time, so it leaves the old one first. The layer is read from
// the object, which must already be attached; Changed() later refreshes only the version.
void Transform::AddWatch(TransformWatch& w) {
    if (w.transform) w.transform->RemoveWatch(w);
    watches_.push_back(&w);
    w.transform = this;
    w.version = version_;
    w.layer = gameObject().layer();
}

void Transform::RemoveWatch(TransformWatch& w) {
    if (w.transform != this) return;
    std::erase(watches_, &w);
    w.transform = nullptr;
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Changed();
}

void Transform::SetLocalRotation(Quat r) {
    // Normalised so that rounding in repeated products does not build up into a rotation that also
    // scales.
    localRotation_ = glm::normalize(r);
    Changed();
}

void Transform::SetLocalPositionAndRotation(Vec3 p, Quat r) {
    localPosition_ = p;
    localRotation_ = glm::normalize(r);
    Changed();
}

void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    Changed();
}

// The newest stamp on the chain: with 9 here and 12 on the parent the result is 12, and any later
// change to either exceeds it.
uint64_t Transform::changeCount() const {
    uint64_t v = version_;
    for (const Transform* t = parent_; t; t = t->parent_) v = std::max(v, t->version_);
    return v;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 p = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint() from the outermost parent inwards, and at each level removes
// translation, then rotation, then scale.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    return SafeDivide(glm::inverse(localRotation_) * (p - localPosition_), localScale_);
}

Vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

// Multiplies axis by axis, so the skew that a rotated child gets from an unevenly scaled parent is
// not represented.
Vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 local = TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

void Transform::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quat r) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * r : r);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat r) {
    // The parent does not move with this one: both are taken against the same parent pose.
    if (!parent_) return SetLocalPositionAndRotation(p, r);
    SetLocalPositionAndRotation(parent_->InverseTransformPoint(p), glm::inverse(parent_->rotation()) * r);
}

void Transform::Translate(Vec3 delta, bool inWorldSpace) {
    // A local delta is turned by the object's rotation but not multiplied by its scale.
    SetPosition(position() + (inWorldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(Vec3 euler, bool inWorldSpace) {
    Quat q = Euler(euler);
    // The side of the product picks the axes: q on the left turns about the world's axes, on the
    // right about the object's own.
    if (inWorldSpace)
        SetRotation(q * rotation());
    else
        SetLocalRotation(localRotation_ * q);
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = AngleAxis(degrees, axis);
    // An object at (1, 0, 0) turned 180 degrees about the up axis through the origin lands at (-1,
    // 0, 0), and its rotation takes the same turn.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vec3 worldPoint, Vec3 up) {
    Vec3 d = worldPoint - position();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (glm::length(d) < kEpsilon) return;
    SetRotation(LookRotation(d, up));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// Removes the link at both ends but stamps no version; SetParent() does that after relinking.
void Transform::Detach() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Refuse cycles: a transform cannot go under itself or its own descendant.
    for (Transform* t = newParent; t; t = t->parent_)
        if (t == this) return;
    if (newParent && newParent->gameObject().world() != gameObject().world()) return;

    // Read before the relinking, because these values depend on the old chain of parents.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    bool wasActive = gameObject().activeInHierarchy();
    Detach();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    // A new parent changes the chain above every descendant too; reparenting is rare enough
    // that the walk down costs less than a walk up from each reader every frame.
    const uint64_t lineage = gLineageVersion.fetch_add(1, std::memory_order_relaxed) + 1;
    // An explicit stack instead of recursion; this transform and its descendants all get the same
    // new lineage number.
    std::vector<Transform*> below{this};
    while (!below.empty()) {
        Transform* t = below.back();
        below.pop_back();
        t->lineage_ = lineage;
        below.insert(below.end(), t->children_.begin(), t->children_.end());
    }
    // World x = 5 under an unrotated, unscaled parent at x = 2 becomes local x = 3.
    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
        localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * wr) : wr;
        localScale_ = parent_ ? SafeDivide(ws, parent_->lossyScale()) : ws;
    }
    // Needed even when the local values were kept, since the new parent may have moved the world
    // pose.
    Changed();
    // The cache must be renewed before the comparison below, which runs the hooks only if the move
    // switched the object on or off.
    gameObject().UpdateActiveCache();
    if (World* w = gameObject().world(); w && wasActive != gameObject().activeInHierarchy())
        w->RefreshTree(gameObject());
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// Takes the first child with a matching name at each level and does not backtrack: with two
// children named "Arm" where the second alone holds "Hand", "Arm/Hand" gives null. An empty path
// gives this transform itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

// The walk begins at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace engine

REFLECT(engine::Transform)
