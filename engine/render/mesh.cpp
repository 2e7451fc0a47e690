/*
 * Builds the unit primitives, grids and terrain as indexed triangle meshes. Builders append
 * vertices and indices through Quad, Triangle, Revolve and Disc, then pass the mesh to Finish,
 * which settles winding and bounds. Fixed shapes live in function statics, capsules and grids in
 * maps keyed by a rounded or clamped parameter, while each Terrain call makes a new mesh. Round
 * shapes are built twice, and Pair records the coarse version under the address of the full one
 * for Coarse to find.
 */
#include "engine/render/mesh.h"

#include <cmath>
#include <map>

namespace engine {

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = Bounds();
        return;
    }
    // Starting from the first vertex, not from zero, keeps the origin out of the box of a mesh
    // that lies away from it.
    Vec3 mn = vertices[0].position, mx = mn;
    for (auto& v : vertices) {
        mn = glm::min(mn, v.position);
        mx = glm::max(mx, v.position);
    }
    bounds = Bounds::FromMinMax(mn, mx);
}

void Mesh::OrientTriangles() {
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const MeshVertex& a = vertices[indices[i]];
        const MeshVertex& b = vertices[indices[i + 1]];
        const MeshVertex& c = vertices[indices[i + 2]];
        Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // The cross product gives the side the winding faces; if it points against the summed
        // vertex normals, swapping two corners reverses it. A triangle without area gives zero and
        // is left alone.
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0) std::swap(indices[i + 1], indices[i + 2]);
    }
}

float HeightField::Sample(float u, float v) const {
    if (columns <= 0 || heights.empty()) return 0;
    // Integer division drops an incomplete last row, so `at` cannot index past the end of the
    // heights.
    int rows = static_cast<int>(heights.size()) / columns;
    if (rows <= 0) return 0;
    auto at = [&](int c, int r) {
        c = Clamp(c, 0, columns - 1);
        r = Clamp(r, 0, rows - 1);
        return heights[static_cast<size_t>(r * columns + c)];
    };
    float x = Clamp01(u) * static_cast<float>(columns - 1);
    float z = Clamp01(v) * static_cast<float>(rows - 1);
    // With 5 columns, u = 0.6 gives x = 2.4: columns 2 and 3, blended by 0.4. At u = 1 the cell
    // starts on the last column and `at` clamps its right neighbour back onto it.
    int c0 = static_cast<int>(std::floor(x)), r0 = static_cast<int>(std::floor(z));
    float fx = x - static_cast<float>(c0), fz = z - static_cast<float>(r0);
    float h0 = at(c0, r0) + (at(c0 + 1, r0) - at(c0, r0)) * fx;
    float h1 = at(c0, r0 + 1) + (at(c0 + 1, r0 + 1) - at(c0, r0 + 1)) * fx;
    return h0 + (h1 - h0) * fz;
}

namespace primitives {
namespace {

constexpr int kSegments = 16;  // around; enough to read as round at game distances
constexpr int kStacks = 12;
constexpr int kCoarseSegments = 8;  // the coarse twins, for objects a few pixels across
constexpr int kCoarseStacks = 6;

// The coarse twin of each round primitive, by the full mesh (which lives for the program).
std::map<const Mesh*, std::shared_ptr<const Mesh>>& Twins() {
    static std::map<const Mesh*, std::shared_ptr<const Mesh>> twins;
    return twins;
}

// The key is a bare address, so `full` has to be kept alive by its caller; otherwise a later mesh
// at the same address would find the wrong twin.
std::shared_ptr<const Mesh> Pair(std::shared_ptr<const Mesh> full, std::shared_ptr<const Mesh> coarse) {
    Twins()[full.get()] = std::move(coarse);
    return full;
}

// Every builder ends here, so the corner order they pass in is free as long as the normals point
// outwards.
std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m) {
    m->OrientTriangles();
    m->RecalculateBounds();
    return m;
}

// The corners must follow the outline, since the quad is split along a to c. Each call adds its
// own four vertices, so neighbouring faces share no normals and edges stay sharp.
void Quad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, {0, 0}});
    m.vertices.push_back({b, n, {1, 0}});
    m.vertices.push_back({c, n, {1, 1}});
    m.vertices.push_back({d, n, {0, 1}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Triangle(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 n) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, {0, 0}});
    m.vertices.push_back({b, n, {1, 0}});
    m.vertices.push_back({c, n, {0, 1}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// Rings of a surface of revolution about y: for each ring its height and radius, and the
// normal's (radial, y) direction.
struct Ring {
    // Besides the height, radius and normal, `v` is the ring's second texture coordinate.
    float y, radius, nRadial, nY, v;
};

void Revolve(Mesh& m, const std::vector<Ring>& rings, int segments) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    const auto around = static_cast<float>(segments);
    for (const Ring& r : rings) {
        // The first column is repeated at the end with u = 1, giving 17 vertices for 16 segments.
        // Sharing it would make the last segment run the texture backwards from 15/16 to 0.
        for (int s = 0; s <= segments; ++s) {
            float a = static_cast<float>(s) / around * 2.0f * 3.14159265f;
            float cx = std::cos(a), sz = std::sin(a);
            m.vertices.push_back({{cx * r.radius, r.y, sz * r.radius},
                                  Normalized({cx * r.nRadial, r.nY, sz * r.nRadial}),
                                  {static_cast<float>(s) / around, r.v}});
        }
    }
    auto stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t i = 0; i + 1 < rings.size(); ++i) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // Here a and b lie on one ring, c and d on the next. With 16 segments the stride is
            // 17, so ring 1, segment 2 has a = base + 19 and c = base + 36.
            uint32_t a = base + i * stride + s, b = a + 1, c = a + stride, d = c + 1;
            // Degenerate triangles at the poles are harmless and keep the loop simple.
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    }
}

// The rim gets vertices of its own, with a vertical normal, so that a cap meets the side in a hard
// edge. The last one repeats the first, which lets the fan close without wrapping its indices.
void Disc(Mesh& m, float y, float radius, float ny, int segments) {
    auto centre = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, {0, ny, 0}, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        float a = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * 3.14159265f;
        m.vertices.push_back({{std::cos(a) * radius, y, std::sin(a) * radius},
                              {0, ny, 0},
                              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s)
        m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
}

std::shared_ptr<const Mesh> MakeSphere(int segments, int stacks) {
    auto m = std::make_shared<Mesh>();
    std::vector<Ring> rings;
    for (int i = 0; i <= stacks; ++i) {
        float phi = static_cast<float>(i) / static_cast<float>(stacks) * 3.14159265f;  // 0 at the bottom
        // On the unit circle the position is also the normal, so y and r serve as both; only the
        // position is halved, for a diameter of 1.
        float y = -std::cos(phi), r = std::sin(phi);
        rings.push_back({0.5f * y, 0.5f * r, r, y, static_cast<float>(i) / static_cast<float>(stacks)});
    }
    Revolve(*m, rings, segments);
    return Finish(m);
}

std::shared_ptr<const Mesh> MakeCylinder(int segments) {
    auto m = std::make_shared<Mesh>();
    // Two rings are enough for a straight side: the normals are purely radial and nothing changes
    // between bottom and top.
    Revolve(*m, {{-0.5f, 0.5f, 1, 0, 0}, {0.5f, 0.5f, 1, 0, 1}}, segments);
    Disc(*m, 0.5f, 0.5f, 1, segments);
    Disc(*m, -0.5f, 0.5f, -1, segments);
    return Finish(m);
}

// `half` is half the straight part of a unit-diameter capsule.
std::shared_ptr<const Mesh> MakeCapsule(float half, int segments, int stacks) {
    auto m = std::make_shared<Mesh>();
    std::vector<Ring> rings;
    // The stacks are shared by the two caps: 12 gives 6 per cap, hence 7 rings each.
    const int cap = stacks / 2;
    for (int i = 0; i <= cap; ++i) {
        float phi = static_cast<float>(i) / static_cast<float>(cap) * 1.5707963f;
        float y = -std::cos(phi), r = std::sin(phi);
        rings.push_back({-half + 0.5f * y, 0.5f * r, r, y, 0.5f * static_cast<float>(i) / static_cast<float>(cap)});
    }
    // The lower cap ends and this one begins at full radius, at -half and +half, so Revolve joins
    // those two rings into the straight side without a step of its own. At half = 0 that band has
    // no height.
    for (int i = 0; i <= cap; ++i) {
        float phi = static_cast<float>(i) / static_cast<float>(cap) * 1.5707963f;
        float y = std::sin(phi), r = std::cos(phi);
        rings.push_back({half + 0.5f * y, 0.5f * r, r, y, 0.5f + 0.5f * static_cast<float>(i) / static_cast<float>(cap)});
    }
    Revolve(*m, rings, segments);
    return Finish(m);
}

}  // namespace

std::shared_ptr<const Mesh> Box() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        auto m = std::make_shared<Mesh>();
        const float h = 0.5f;
        Quad(*m, {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, vec::back);
        Quad(*m, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, vec::forward);
        Quad(*m, {-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, vec::left);
        Quad(*m, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, vec::right);
        Quad(*m, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, vec::up);
        Quad(*m, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, vec::down);
        return Finish(m);
    }();
    return mesh;
}

std::shared_ptr<const Mesh> Sphere() {
    static const std::shared_ptr<const Mesh> mesh =
        Pair(MakeSphere(kSegments, kStacks), MakeSphere(kCoarseSegments, kCoarseStacks));
    return mesh;
}

std::shared_ptr<const Mesh> Cylinder() {
    static const std::shared_ptr<const Mesh> mesh = Pair(MakeCylinder(kSegments), MakeCylinder(kCoarseSegments));
    return mesh;
}

std::shared_ptr<const Mesh> Plane() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        auto m = std::make_shared<Mesh>();
        Quad(*m, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, vec::up);
        return Finish(m);
    }();
    return mesh;
}

std::shared_ptr<const Mesh> Wedge() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        auto m = std::make_shared<Mesh>();
        const float h = 0.5f;
        // The top rises equally in y and z, along (0, 1, 1), and this is the perpendicular that
        // points up and to the front. The slope starts at the bottom front edge, so there is no
        // front face.
        Vec3 slope = Normalized({0, 1, -1});
        Quad(*m, {-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}, slope);
        Quad(*m, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, vec::forward);
        Quad(*m, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, vec::down);
        Triangle(*m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, vec::left);
        Triangle(*m, {h, -h, -h}, {h, -h, h}, {h, h, h}, vec::right);
        return Finish(m);
    }();
    return mesh;
}

std::shared_ptr<const Mesh> Capsule(float height) {
    static std::map<int, std::shared_ptr<const Mesh>> cache;
    // Keyed by height in centimetres of a unit-diameter capsule: close aspects share a mesh.
    int key = static_cast<int>(std::lround(std::max(1.0f, height) * 100.0f));
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Derived from the key, not from `height`, so the mesh does not depend on which height asked
    // first: 2.004 gives key 200 and half 0.5, a total of 2 with the two caps of radius 0.5.
    float half = static_cast<float>(key) / 200.0f - 0.5f;  // half the straight part
    auto done = Pair(MakeCapsule(half, kSegments, kStacks), MakeCapsule(half, kCoarseSegments, kCoarseStacks));
    // Entries are not evicted, which Pair relies on for its address keys.
    cache[key] = done;
    return done;
}

std::shared_ptr<const Mesh> Coarse(const Mesh& mesh) {
    auto it = Twins().find(&mesh);
    return it != Twins().end() ? it->second : nullptr;
}

std::shared_ptr<const Mesh> Grid(int cells) {
    static std::map<int, std::shared_ptr<const Mesh>> cache;
    // Clamped before the lookup, so that 600 and 512 share one entry.
    cells = Clamp(cells, 1, 512);
    if (auto it = cache.find(cells); it != cache.end()) return it->second;
    auto m = std::make_shared<Mesh>();
    auto n = static_cast<uint32_t>(cells);
    for (uint32_t r = 0; r <= n; ++r)
        for (uint32_t c = 0; c <= n; ++c) {
            float u = static_cast<float>(c) / static_cast<float>(n);
            float v = static_cast<float>(r) / static_cast<float>(n);
            m->vertices.push_back({{u - 0.5f, 0, v - 0.5f}, vec::up, {u, v}});
        }
    for (uint32_t r = 0; r < n; ++r)
        for (uint32_t c = 0; c < n; ++c) {
            // A row holds n + 1 vertices, so adding n + 1 moves to the same column in the next
            // row.
            uint32_t a = r * (n + 1) + c, b = a + 1, d = a + n + 1, e = d + 1;
            m->indices.insert(m->indices.end(), {a, d, b, b, d, e});
        }
    auto done = Finish(m);
    cache[cells] = done;
    return done;
}

// The result is not cached here; the caller keeps it and decides when to build again.
std::shared_ptr<Mesh> Terrain(const HeightField& field) {
    auto m = std::make_shared<Mesh>();
    auto n = static_cast<uint32_t>(Clamp(field.resolution, 1, 512));
    float step = 1.0f / static_cast<float>(n);
    for (uint32_t r = 0; r <= n; ++r)
        for (uint32_t c = 0; c <= n; ++c) {
            float u = static_cast<float>(c) * step, v = static_cast<float>(r) * step;
            float hx = field.Sample(u + step, v) - field.Sample(u - step, v);
            float hz = field.Sample(u, v + step) - field.Sample(u, v - step);
            // The normal comes from the height differences across two steps: where the height
            // rises by 1 per unit of x, hx equals 2 * step and the normal leans to (-1, 1, 0)
            // before normalizing. Sample clamps, so neighbours beyond the border read the edge
            // height.
            Vec3 normal = Normalized({-hx, 2 * step, -hz});
            m->vertices.push_back({{u - 0.5f, field.Sample(u, v), v - 0.5f}, normal, {u, v}});
        }
    for (uint32_t r = 0; r < n; ++r)
        for (uint32_t c = 0; c < n; ++c) {
            uint32_t a = r * (n + 1) + c, b = a + 1, d = a + n + 1, e = d + 1;
            m->indices.insert(m->indices.end(), {a, d, b, b, d, e});
        }
    return Finish(m);
}

}  // namespace primitives
}  // namespace engine
