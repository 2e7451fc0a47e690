/*
 * Turns collider fields into Bullet shapes and world-space triangles, and ties colliders to the
 * physics world while they are enabled. BuildShape takes the scale as an argument and bakes it
 * into the ShapeData, which also owns the arrays a mesh or terrain shape points into; `center` is
 * left out of the shape. AppendWorldTriangles works from unscaled fields, because the object's
 * transform applies the scale there. ShapeDigest condenses the fields that decide a shape, but for
 * meshes and terrain it covers counts and not contents, so values edited in place need
 * RebuildShape.
 */
#include "engine/physics/collider.h"

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/internal/bullet.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/terrain_collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <cstring>
#include <type_traits>

namespace engine {

using namespace physics_detail;

namespace {

// FNV-1a over the values that decide a shape, four bytes at a time: every collider's digest is
// read before each step and each query pass, so it must cost next to nothing.
class Digest {
public:
    // Hashes the raw bytes of `v`, rounded up to whole words: a Vec3 of 12 bytes makes three
    // rounds, a single byte is zero-padded to 4 and makes one. The order of Add calls matters,
    // since each round builds on the last.
    template <class T>
    Digest& Add(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        unsigned char bytes[(sizeof(T) + 3) / 4 * 4] = {};
        std::memcpy(bytes, &v, sizeof(T));
        for (size_t i = 0; i < sizeof(bytes); i += 4) {
            uint32_t word;
            std::memcpy(&word, bytes + i, 4);
            h_ = (h_ ^ word) * 1099511628211ull;
        }
        return *this;
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 1469598103934665603ull;
};

// The twelve triangles of an oriented box given by its eight corners, indexed by bits
// (x: 1, y: 2, z: 4), wound outward.
void AppendBox(const Vec3 corners[8], std::vector<Vec3>& v, std::vector<int>& idx) {
    int base = static_cast<int>(v.size());
    for (int i = 0; i < 8; ++i) v.push_back(corners[i]);
    static const int faces[6][4] = {
        {0, 2, 6, 4},  // -x
        {1, 5, 7, 3},  // +x
        {0, 4, 5, 1},  // -y
        {2, 3, 7, 6},  // +y
        {0, 1, 3, 2},  // -z
        {4, 6, 7, 5},  // +z
    };
    for (auto& f : faces) {
        // Each quad as two triangles, wound so that cross(b - a, c - a) points outward.
        int a = f[0], b = f[1], c = f[2], d = f[3];
        Vec3 n = glm::cross(corners[b] - corners[a], corners[c] - corners[a]);
        Vec3 centre(0);
        for (int i = 0; i < 8; ++i) centre += corners[i] * 0.125f;
        bool outward = glm::dot(n, corners[a] - centre) >= 0;
        // The table's order alone does not settle the winding. On a unit-scaled box, face -x (0,
        // 2, 6) has a normal toward +x, so b and d swap and it becomes 0, 4, 6, 2. Testing against
        // the centre also keeps a mirrored box, with a negative scale, wound outward.
        if (!outward) std::swap(b, d);
        idx.insert(idx.end(), {base + a, base + b, base + c, base + a, base + c, base + d});
    }
}

void AppendLocalBox(const Collider& c, Vec3 halfSize, std::vector<Vec3>& v, std::vector<int>& idx) {
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        // Bit i of the index picks the sign on an axis, as AppendBox expects: corner 5 (binary
        // 101) is +x, -y, +z.
        Vec3 local = c.center + Vec3(i & 1 ? halfSize.x : -halfSize.x, i & 2 ? halfSize.y : -halfSize.y,
                                     i & 4 ? halfSize.z : -halfSize.z);
        corners[i] = c.transform().TransformPoint(local);
    }
    AppendBox(corners, v, idx);
}

float MaxAbs(Vec3 s) { return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)}); }

}  // namespace

// ---------------------------------------------------------------- Collider

Collider::Collider() = default;

Collider::~Collider() {
    // Only reached in the world while the world itself is torn down, without hooks.
    if (registered_ && physics_) physics_->impl().Forget(*this);
}

// The body already linked wins. Otherwise the search climbs from this object to the root and takes
// the nearest Rigidbody that has a body, passing over those without one; null when there is none.
Rigidbody* Collider::attachedRigidbody() const {
    if (body_ && body_->rigidbody) return body_->rigidbody;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->body()) return rb;
    return nullptr;
}

// World-space box taken from the Bullet shape, so it is a default Bounds until the collider has
// both a body and a shape.
Bounds Collider::bounds() const {
    if (!body_ || !shape_ || !physics_) return Bounds();
    btVector3 mn, mx;
    shape_->shape->getAabb(physics_->impl().ColliderTransform(*this), mn, mx);
    return Bounds::FromMinMax(FromBt(mn), FromBt(mx));
}

// The complement differs from the current digest in every bit, so the stored value cannot match
// ShapeDigest() and the shape counts as out of date even when no hashed field has changed.
void Collider::RebuildShape() { shapeDigest_ = ~ShapeDigest(); }

// An override must still call this, as CharacterController::OnEnable does, or the collider never
// enters the physics world.
void Collider::OnEnable() { world().Service<PhysicsWorld>().AddCollider(*this); }

void Collider::OnDisable() {
    if (physics_) physics_->RemoveCollider(*this);
}

Vec3 ColliderWorldCenter(const Collider& c) { return c.transform().TransformPoint(c.center); }

// ---------------------------------------------------------------- shapes

std::unique_ptr<ShapeData> BoxCollider::BuildShape(Vec3 scale) const {
    auto d = std::make_unique<ShapeData>();
    // The floor of 1e-3 keeps a flattened box solid: size 1 under scale (2, 1, 0) gives half
    // extents (1, 0.5, 0.001).
    Vec3 half = glm::max(glm::abs(size) * scale * 0.5f, Vec3(1e-3f));
    d->shape = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet's margin lies inside the box; a thin box keeps a thinner one.
    d->shape->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
    return d;
}

uint64_t BoxCollider::ShapeDigest() const { return Digest().Add(size).value(); }

void BoxCollider::AppendWorldTriangles(std::vector<Vec3>& v, std::vector<int>& idx) const {
    AppendLocalBox(*this, size * 0.5f, v, idx);
}

std::unique_ptr<ShapeData> SphereCollider::BuildShape(Vec3 scale) const {
    auto d = std::make_unique<ShapeData>();
    // A sphere cannot be stretched, so the largest axis decides: radius 0.5 under scale (1, 3, 2)
    // becomes 1.5.
    d->shape = std::make_unique<btSphereShape>(std::max(1e-4f, radius * MaxAbs(scale)));
    return d;
}

uint64_t SphereCollider::ShapeDigest() const { return Digest().Add(radius).value(); }

// A cube with the sphere's radius as half extent stands in for it, which keeps the triangle count
// at twelve.
void SphereCollider::AppendWorldTriangles(std::vector<Vec3>& v, std::vector<int>& idx) const {
    AppendLocalBox(*this, Vec3(radius), v, idx);
}

std::unique_ptr<ShapeData> CapsuleCollider::BuildShape(Vec3 scale) const {
    auto d = std::make_unique<ShapeData>();
    int axis = static_cast<int>(direction);
    float along = std::abs(scale[axis]);
    float across = 0;
    for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, std::abs(scale[i]));
    float r = std::max(1e-4f, radius * across);
    float cylinder = std::max(0.0f, height * along - 2 * r);
    switch (direction) {
        case CapsuleDirection::X: d->shape = std::make_unique<btCapsuleShapeX>(r, cylinder); break;
        case CapsuleDirection::Y: d->shape = std::make_unique<btCapsuleShape>(r, cylinder); break;
        case CapsuleDirection::Z: d->shape = std::make_unique<btCapsuleShapeZ>(r, cylinder); break;
    }
    return d;
}

uint64_t CapsuleCollider::ShapeDigest() const { return Digest().Add(radius).Add(height).Add(direction).value(); }

void CapsuleCollider::AppendWorldTriangles(std::vector<Vec3>& v, std::vector<int>& idx) const {
    Vec3 half(radius);
    // Never shorter than the radius, matching the sphere that BuildShape falls back to when the
    // height is too small.
    half[static_cast<int>(direction)] = std::max(radius, height * 0.5f);
    AppendLocalBox(*this, half, v, idx);
}

void MeshCollider::SetMesh(std::vector<Vec3> v, std::vector<int> t) {
    vertices = std::move(v);
    triangles = std::move(t);
    // The digest sees only the counts, so a new mesh with as many vertices and indices as the old
    // one would otherwise go unnoticed.
    RebuildShape();
}

std::unique_ptr<ShapeData> MeshCollider::BuildShape(Vec3 scale) const {
    auto d = std::make_unique<ShapeData>();
    d->concave = true;
    for (Vec3 p : vertices) {
        Vec3 s = p * scale;
        d->vertices.insert(d->vertices.end(), {s.x, s.y, s.z});
    }
    int n = static_cast<int>(vertices.size());
    // Written as `i + 2 < size` so that an empty list cannot wrap around and a trailing incomplete
    // triangle is left out: 7 indices give two triangles.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // Indices outside the vertex list are dropped rather than read past the end.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        d->indices.insert(d->indices.end(), {a, b, c});
    }
    // With no usable triangle there is nothing to build a tree over, so an empty shape takes its
    // place and is no longer flagged concave.
    if (d->indices.empty()) {
        d->concave = false;
        d->shape = std::make_unique<btEmptyShape>();
        return d;
    }
    // Bullet reads these arrays in place and does not copy them. They must stay in `d`, unresized,
    // for as long as the shape lives.
    d->mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(d->indices.size() / 3), d->indices.data(), 3 * static_cast<int>(sizeof(int)),
        n, d->vertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
    d->shape = std::make_unique<btBvhTriangleMeshShape>(d->mesh.get(), true);
    return d;
}

uint64_t MeshCollider::ShapeDigest() const {
    return Digest().Add(vertices.size()).Add(triangles.size()).value();
}

// Drops the same triangles as BuildShape but keeps every vertex, so that `base` plus the original
// index stays right.
void MeshCollider::AppendWorldTriangles(std::vector<Vec3>& v, std::vector<int>& idx) const {
    int base = static_cast<int>(v.size());
    int n = static_cast<int>(vertices.size());
    for (Vec3 p : vertices) v.push_back(transform().TransformPoint(center + p));
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        idx.insert(idx.end(), {base + a, base + b, base + c});
    }
}

std::unique_ptr<ShapeData> TerrainCollider::BuildShape(Vec3 scale) const {
    auto d = std::make_unique<ShapeData>();
    int nx = std::max(2, samplesX), nz = std::max(2, samplesZ);
    d->heights.assign(static_cast<size_t>(nx) * static_cast<size_t>(nz), 0.0f);
    // Missing samples stay at 0 and surplus ones are ignored. The vertical scale goes in here,
    // which is why the local scaling below has 1 for y.
    for (size_t i = 0; i < d->heights.size() && i < heights.size(); ++i) d->heights[i] = heights[i] * scale.y;
    auto [lo, hi] = std::minmax_element(d->heights.begin(), d->heights.end());
    // A flat field would have no height range, so the top is kept at least a millimetre above the
    // bottom.
    float mn = *lo, mx = std::max(*hi, *lo + 1e-3f);
    auto shape = std::make_unique<btHeightfieldTerrainShape>(nx, nz, d->heights.data(), mn, mx, 1, false);
    float cellX = std::max(1e-3f, size.x * scale.x / static_cast<float>(nx - 1));
    float cellZ = std::max(1e-3f, size.y * scale.z / static_cast<float>(nz - 1));
    shape->setLocalScaling(btVector3(cellX, 1, cellZ));
    // Bullet centres the field on its box; the collider's origin is its corner at height 0.
    d->offset = Vec3(size.x * scale.x * 0.5f, (mn + mx) * 0.5f, size.y * scale.z * 0.5f);
    d->shape = std::move(shape);
    d->concave = true;
    return d;
}

uint64_t TerrainCollider::ShapeDigest() const {
    return Digest().Add(samplesX).Add(samplesZ).Add(size).Add(heights.size()).value();
}

float TerrainCollider::SampleHeight(Vec3 worldPoint) const {
    int nx = std::max(2, samplesX), nz = std::max(2, samplesZ);
    auto h = [&](int x, int z) {
        size_t i = static_cast<size_t>(z) * static_cast<size_t>(nx) + static_cast<size_t>(x);
        return i < heights.size() ? heights[i] : 0.0f;
    };
    Vec3 local = transform().InverseTransformPoint(worldPoint) - center;
    float fx = local.x / size.x * static_cast<float>(nx - 1);
    float fz = local.z / size.y * static_cast<float>(nz - 1);
    // Phrased as a negation so that NaN, as from 0 / 0 with a zero size, also lands here. Points
    // off the field get the height of its lowest sample.
    if (!(fx >= 0 && fz >= 0 && fx <= static_cast<float>(nx - 1) && fz <= static_cast<float>(nz - 1))) {
        float mn = heights.empty() ? 0.0f : *std::min_element(heights.begin(), heights.end());
        return transform().TransformPoint(center + Vec3(0, mn, 0)).y;
    }
    // The far edge belongs to the last cell: with nx = 5 and fx = 4, x is 3 and tx is 1, so x + 1
    // stays inside the row.
    int x = std::min(static_cast<int>(fx), nx - 2), z = std::min(static_cast<int>(fz), nz - 2);
    float tx = fx - static_cast<float>(x), tz = fz - static_cast<float>(z);
    // The same split of each cell as the collision shape: the diagonal from (0,0) to (1,1).
    float y = tx >= tz ? h(x, z) + (h(x + 1, z) - h(x, z)) * tx + (h(x + 1, z + 1) - h(x + 1, z)) * tz
                       : h(x, z) + (h(x, z + 1) - h(x, z)) * tz + (h(x + 1, z + 1) - h(x, z + 1)) * tx;
    return transform().TransformPoint(center + Vec3(local.x, y, local.z)).y;
}

void TerrainCollider::AppendWorldTriangles(std::vector<Vec3>& v, std::vector<int>& idx) const {
    int nx = std::max(2, samplesX), nz = std::max(2, samplesZ);
    int base = static_cast<int>(v.size());
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x) {
            size_t i = static_cast<size_t>(z) * static_cast<size_t>(nx) + static_cast<size_t>(x);
            Vec3 local(size.x * static_cast<float>(x) / static_cast<float>(nx - 1), i < heights.size() ? heights[i] : 0.0f,
                       size.y * static_cast<float>(z) / static_cast<float>(nz - 1));
            v.push_back(transform().TransformPoint(center + local));
        }
    for (int z = 0; z + 1 < nz; ++z)
        for (int x = 0; x + 1 < nx; ++x) {
            // Rows run along x: with nx = 3 and base 0, cell (1, 1) has a = 4, b = 5, c = 7, d =
            // 8. Both triangles share the edge a-d, the diagonal SampleHeight uses.
            int a = base + z * nx + x, b = a + 1, c = a + nx, d = c + 1;
            // Up-facing: cross(b - a, c - a) has a positive y for (x, z+1) before (x+1, z).
            idx.insert(idx.end(), {a, c, d, a, d, b});
        }
}

}  // namespace engine

// Derived types list only their own fields. A new field that shapes the collider belongs in its
// ShapeDigest as well.
REFLECT(engine::Collider, FIELDS(isTrigger, center))
REFLECT_DERIVED(engine::BoxCollider, engine::Collider, FIELDS(size))
REFLECT_DERIVED(engine::SphereCollider, engine::Collider, FIELDS(radius))
REFLECT_DERIVED(engine::CapsuleCollider, engine::Collider, FIELDS(radius, height, direction))
REFLECT_DERIVED(engine::MeshCollider, engine::Collider, FIELDS(vertices, triangles))
REFLECT_DERIVED(engine::TerrainCollider, engine::Collider, FIELDS(samplesX, samplesZ, size, heights))
