// Primitive meshes: their extents, outward-facing winding, and terrain heights.

#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using namespace engine;

// The size is the full extent expected of the bounds, not half of it; flat shapes have 0 along y.
struct PrimitiveCase {
    const char* name;
    std::shared_ptr<const Mesh> mesh;
    Vec3 size;
};


// The coarse entries dereference what Coarse returns, so the sphere, cylinder and capsule must
// have a twin for this list to be built at all. The names are also keys:
// OnlyRoundOnesHaveACoarseTwinWithFewerTriangles picks the round shapes by them.
std::vector<PrimitiveCase> Cases() {
    return {
        {"box", primitives::Box(), {1, 1, 1}},
        {"sphere", primitives::Sphere(), {1, 1, 1}},
        {"cylinder", primitives::Cylinder(), {1, 1, 1}},
        {"plane", primitives::Plane(), {1, 0, 1}},
        {"wedge", primitives::Wedge(), {1, 1, 1}},
        {"capsule of height 3", primitives::Capsule(3), {1, 3, 1}},
        {"grid", primitives::Grid(4), {1, 0, 1}},
        {"coarse sphere", primitives::Coarse(*primitives::Sphere()), {1, 1, 1}},
        {"coarse cylinder", primitives::Coarse(*primitives::Cylinder()), {1, 1, 1}},
        {"coarse capsule of height 3", primitives::Coarse(*primitives::Capsule(3)), {1, 3, 1}},
    };
}

// MeshRenderer scales these meshes by its size field, so a primitive off centre or not of unit
// size would put bounds and drawing wrong. A capsule is the exception, with its height built into
// the mesh.
TEST(PrimitiveMeshes, AreCentredWithTheirUnitSize) {
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.mesh);
        EXPECT_NEAR(c.mesh->bounds.center.x, 0, 1e-5f);
        EXPECT_NEAR(c.mesh->bounds.center.y, 0, 1e-5f);
        EXPECT_NEAR(c.mesh->bounds.center.z, 0, 1e-5f);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(c.mesh->bounds.size()[i], c.size[i], 1e-4f) << "axis " << i;
        EXPECT_GT(c.mesh->triangleCount(), 0u);
    }
}

// The renderer culls back faces by winding, so every triangle of a closed convex primitive
// must wind outward: its face normal points away from the centre.
TEST(PrimitiveMeshes, TrianglesWindOutward) {
    // Outward is taken from the stored normal of each triangle's first corner, which also gives
    // the open plane and grid a side to face.
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.mesh);
        const Mesh& m = *c.mesh;
        int inward = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                 d = m.vertices[m.indices[i + 2]].position;
            Vec3 face = glm::cross(b - a, d - a);
            // The cross product's length is twice the triangle's area. Where corners nearly
            // coincide it is close to zero and its direction is only rounding noise, so its sign
            // would say nothing.
            if (glm::dot(face, face) < 1e-12f) continue;  // pole slivers
            Vec3 out = m.vertices[m.indices[i]].normal;
            if (glm::dot(face, out) < 0) ++inward;
        }
        EXPECT_EQ(inward, 0);
    }
}

// Heights run row by row, u along the columns and v along the rows. In the middle the first row
// gives 0.5 and the second 3, and halfway between them is 1.75.
TEST(HeightFieldSampling, InterpolatesTheControlGrid) {
    HeightField f{{0, 1, 2, 4}, 2, 8};  // two columns, two rows
    struct Case {
        float u, v, height;
    } cases[] = {
        {0, 0, 0}, {1, 0, 1}, {0, 1, 2}, {1, 1, 4}, {0.5f, 0, 0.5f}, {0.5f, 0.5f, 1.75f},
        {-3, 0, 0},  // outside clamps to the edge
    };
    for (auto& c : cases) EXPECT_FLOAT_EQ(f.Sample(c.u, c.v), c.height) << c.u << ", " << c.v;
    // A field with no heights has nothing to interpolate and must answer 0 instead of reading its
    // empty grid.
    EXPECT_EQ(HeightField{}.Sample(0.5f, 0.5f), 0);
}

TEST(PrimitiveMeshes, OnlyRoundOnesHaveACoarseTwinWithFewerTriangles) {
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        auto coarse = primitives::Coarse(*c.mesh);
        std::string name = c.name;
        // The match is on the whole name, so the coarse entries count as not round: a twin must
        // have no coarser twin of its own.
        bool round = name == "sphere" || name == "cylinder" || name == "capsule of height 3";
        EXPECT_EQ(coarse != nullptr, round);
        if (coarse) {
            // A twin has to save at least half of the triangles.
            EXPECT_LE(coarse->triangleCount() * 2, c.mesh->triangleCount());
        }
    }
}

class MeshRendererTest : public testing_support::WorldTest {};

// Round objects swap to their coarse twin only while they are small on the screen: by
// distance, by size, by the view's pixels and field of view; boxes never change.
TEST_F(MeshRendererTest, SmallRoundObjectsDrawCoarse) {
    auto* cam = world.CreateObject("Eye")->AddComponent<Camera>();
    cam->fieldOfView = 60;
    struct Case {
        const char* name;
        std::shared_ptr<const Mesh> mesh;
        float diameter, distance, viewHeight, fov;
        bool coarse;
    } cases[] = {
        // A 1 m sphere (box diagonal 1.73 m) at 40 m in 720 pixels: about 27 pixels.
        {"sphere at 40 m", primitives::Sphere(), 1, 40, 720, 60, false},
        {"sphere at 60 m", primitives::Sphere(), 1, 60, 720, 60, true},
        {"sphere at 60 m, 1440 pixels", primitives::Sphere(), 1, 60, 1440, 60, false},
        {"sphere at 60 m, zoomed in", primitives::Sphere(), 1, 60, 720, 20, false},
        {"large sphere at 60 m", primitives::Sphere(), 3, 60, 720, 60, false},
        {"capsule at 200 m", primitives::Capsule(2), 1, 200, 720, 60, true},
        {"cylinder at 200 m", primitives::Cylinder(), 1, 200, 720, 60, true},
        {"box at 500 m", primitives::Box(), 1, 500, 720, 60, false},
        {"camera inside", primitives::Sphere(), 10, 1, 720, 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cam->fieldOfView = c.fov;
        Bounds b;
        b.center = {0, 0, c.distance};
        // The primitives are one unit across, so multiplying their extents by the diameter gives
        // the box of the scaled object. In the last case that box reaches from 4 behind the camera
        // to 6 ahead, where a size by distance means little and full detail is expected.
        b.extents = c.mesh->bounds.extents * c.diameter;
        auto drawn = MeshRenderer::DetailFor(c.mesh, b, *cam, c.viewHeight);
        EXPECT_EQ(drawn != c.mesh, c.coarse);
        if (c.coarse) {
            // This compares pointers, so Coarse must hand out the same twin each time it is asked
            // about the same mesh.
            EXPECT_EQ(drawn, primitives::Coarse(*c.mesh));
        }
    }
}

// The surface is centred on its object in x and z and rises from the object's y. With x = 10 and a
// width of 20 it spans 0 to 20, and a height of 1 becomes 1 + 1 * 3 = 4. At x = 15 the sample is
// three quarters along, 0.75 * 3 + 1 = 3.25; both rows are alike, so z makes no difference.
TEST_F(MeshRendererTest, TerrainSpansItsSizeAndSamplesWorldHeights) {
    GameObject* o = world.CreateObject("Bank");
    o->transform().SetPosition({10, 1, 0});
    auto* mr = o->AddComponent<MeshRenderer>();
    mr->mesh = PrimitiveType::Terrain;
    mr->size = {20, 3, 10};
    mr->terrainColumns = 2;
    mr->terrainHeights = {0, 1, 0, 1};  // rising toward +x
    Bounds b = mr->bounds();
    EXPECT_NEAR(b.min().x, 0, 1e-4f);
    EXPECT_NEAR(b.max().x, 20, 1e-4f);
    EXPECT_NEAR(b.max().y, 4, 1e-4f);
    EXPECT_NEAR(mr->SampleHeight(0, 0), 1, 1e-4f);
    EXPECT_NEAR(mr->SampleHeight(15, 2), 3.25f, 1e-4f);

    auto before = mr->sharedMesh();
    // The height is written straight into the public vector with no call to announce it, so
    // sharedMesh has to notice the change when it is next asked.
    mr->terrainHeights[0] = 0.5f;
    EXPECT_NE(mr->sharedMesh(), before) << "a changed height rebuilds the surface";
}

// Six heights in three columns make two rows. What counts is the content of the fields: assigning
// equal heights keeps the mesh, while the smallest possible step of one float rebuilds it, so the
// comparison must be exact and reach the last element.
TEST_F(MeshRendererTest, TheBuiltTerrainIsKeptUntilAFieldItWasBuiltFromChanges) {
    struct Case {
        const char* what;
        std::function<void(MeshRenderer&)> change;
        bool rebuilds;
    };
    const Case cases[] = {
        {"nothing", [](MeshRenderer&) {}, false},
        {"the same heights assigned again", [](MeshRenderer& r) { r.terrainHeights = {0, 1, 0, 1, 2, 0}; }, false},
        {"the last height, in place", [](MeshRenderer& r) { r.terrainHeights.back() = 0.25f; }, true},
        {"a height nudged by one step of its float", [](MeshRenderer& r) { r.terrainHeights[1] = std::nextafter(1.0f, 2.0f); }, true},
        {"the columns", [](MeshRenderer& r) { r.terrainColumns = 2; }, true},
        {"the resolution", [](MeshRenderer& r) { r.terrainResolution = 4; }, true},
        {"one height more", [](MeshRenderer& r) { r.terrainHeights.push_back(1); }, true},
    };
    for (const Case& c : cases) {
        // Each case gets a renderer of its own, so that one case's change is not the next one's
        // starting point.
        auto* mr = world.CreateObject("Bank")->AddComponent<MeshRenderer>();
        mr->mesh = PrimitiveType::Terrain;
        mr->terrainColumns = 3;
        mr->terrainHeights = {0, 1, 0, 1, 2, 0};
        auto before = mr->sharedMesh();
        // Without this check a renderer that rebuilt on every call would pass all the cases that
        // expect a rebuild.
        ASSERT_EQ(mr->sharedMesh(), before) << "asked twice unchanged";
        c.change(*mr);
        EXPECT_EQ(mr->sharedMesh() != before, c.rebuilds) << c.what;
    }
}

// Size and scale multiply to 8 by 2 by 2, and the quarter turn about y then swaps x and z.
TEST_F(MeshRendererTest, BoundsFollowSizeRotationAndScale) {
    GameObject* o = world.CreateObject("Crate");
    o->transform().SetPosition({1, 2, 3});
    o->transform().SetEulerAngles({0, 90, 0});
    o->transform().SetLocalScale({2, 2, 2});
    auto* mr = o->AddComponent<MeshRenderer>();
    mr->size = {4, 1, 1};
    Bounds b = mr->bounds();
    EXPECT_NEAR(b.center.x, 1, 1e-4f);
    EXPECT_NEAR(b.size().x, 2, 1e-4f);  // the long side now lies along z
    EXPECT_NEAR(b.size().z, 8, 1e-4f);
    EXPECT_NEAR(b.size().y, 2, 1e-4f);
}

// The world matrix is kept between frames: each case asks for it once, changes what it is
// made of (a field, the transform, an ancestor, the parent), and the box, the stretch along
// y and the normals' matrix must follow.
TEST_F(MeshRendererTest, WorldPoseFollowsEveryChangeAfterItWasAskedFor) {
    struct Case {
        const char* name;
        Vec3 size;  // before the change
        // The change gets the whole chain above the renderer, since a move or scale of an ancestor
        // alters the world pose without touching the renderer or its own transform.
        std::function<void(MeshRenderer&, Transform& parent, Transform& grandparent, Transform& other)> change;
        Vec3 center, extents;
        float stretchY;      // meshToWorld's y column length
        // Normals scale by the inverse of the stretch, so they stay at right angles to a stretched
        // surface: a stretch of 3 gives 1/3.
        float normalScaleY;  // how normalToWorld scales y
    } cases[] = {
        {"nothing", {1, 1, 1}, [](auto&, auto&, auto&, auto&) {}, {1, 0, 0}, {0.5f, 0.5f, 0.5f}, 1, 1},
        {"own position", {1, 1, 1}, [](MeshRenderer& r, auto&, auto&, auto&) { r.transform().SetLocalPosition({2, 0, 0}); },
         {2, 0, 0}, {0.5f, 0.5f, 0.5f}, 1, 1},
        {"parent moved", {1, 1, 1}, [](auto&, Transform& p, auto&, auto&) { p.SetPosition({0, 5, 0}); },
         {1, 5, 0}, {0.5f, 0.5f, 0.5f}, 1, 1},
        {"grandparent scaled", {1, 1, 1}, [](auto&, auto&, Transform& g, auto&) { g.SetLocalScale({1, 2, 1}); },
         {1, 0, 0}, {0.5f, 1, 0.5f}, 2, 0.5f},
        {"new parent", {1, 1, 1}, [](MeshRenderer& r, auto&, auto&, Transform& o) { r.transform().SetParent(&o, false); },
         {11, 0, 0}, {0.5f, 0.5f, 0.5f}, 1, 1},
        {"size", {1, 1, 1}, [](MeshRenderer& r, auto&, auto&, auto&) { r.size = {1, 3, 1}; },
         {1, 0, 0}, {0.5f, 1.5f, 0.5f}, 3, 1.0f / 3},
        // A capsule's mesh has its proportions built in: the same size stretches it less.
        {"mesh", {1, 3, 1}, [](MeshRenderer& r, auto&, auto&, auto&) { r.mesh = PrimitiveType::Capsule; },
         {1, 0, 0}, {0.5f, 1.5f, 0.5f}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* grandparent = world.CreateObject("Grandparent");
        GameObject* parent = world.CreateObject("Parent", &grandparent->transform());
        GameObject* other = world.CreateObject("Other");
        // A crate moved under this object with its local position of 1 kept ends at x = 11; had
        // the world position been kept, it would still be at 1.
        other->transform().SetPosition({10, 0, 0});
        GameObject* o = world.CreateObject("Crate", &parent->transform());
        o->transform().SetLocalPosition({1, 0, 0});
        auto* mr = o->AddComponent<MeshRenderer>();
        // The size must be set before the first request for the pose, so that the pose kept from
        // it is the one the change has to replace.
        mr->size = c.size;
        (void)mr->bounds();
        (void)mr->normalToWorld();

        c.change(*mr, parent->transform(), grandparent->transform(), other->transform());
        Bounds b = mr->bounds();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(b.center[i], c.center[i], 1e-4f) << i;
            EXPECT_NEAR(b.extents[i], c.extents[i], 1e-4f) << i;
        }
        // Matrices are stored by column, so index 1 is the image of the y axis and its length is
        // the stretch.
        EXPECT_NEAR(glm::length(Vec3(mr->meshToWorld()[1])), c.stretchY, 1e-4f);
        EXPECT_NEAR(glm::length(mr->normalToWorld()[1]), c.normalScaleY, 1e-4f);
    }
}

// One unit box can be scaled to any size. Scaling a capsule unevenly would distort its round ends,
// so its mesh depends on the ratio of height to width: 1 by 2 and 2 by 4 share one, 1 by 3 needs
// another.
TEST_F(MeshRendererTest, SameProportionsShareOneMesh) {
    auto make = [&](PrimitiveType kind, Vec3 size) {
        auto* mr = world.CreateObject("m")->AddComponent<MeshRenderer>();
        mr->mesh = kind;
        mr->size = size;
        return mr->sharedMesh();
    };
    EXPECT_EQ(make(PrimitiveType::Box, {1, 2, 3}), make(PrimitiveType::Box, {5, 5, 5}));
    EXPECT_EQ(make(PrimitiveType::Capsule, {1, 2, 1}), make(PrimitiveType::Capsule, {2, 4, 2}));
    EXPECT_NE(make(PrimitiveType::Capsule, {1, 2, 1}), make(PrimitiveType::Capsule, {1, 3, 1}));
}

}  // namespace
