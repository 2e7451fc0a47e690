// The water's camera-following grid: for any eye, inside the rectangle, on its edge or far
// outside, the warped grid must tile the rectangle exactly once (the surface is blended, so an
// overlap would show twice and a gap would show the sea floor), be finest where the camera is,
// and report the cell widths the shader fades waves by.

#include "engine/render/mesh.h"
#include "engine/render/water.h"
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace engine;

class WaterGridTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        GameObject* o = world.CreateObject("Sea");
        o->transform().SetPosition({330, 2, 50});
        o->transform().SetEulerAngles({0, 30, 0});
        o->transform().SetLocalScale({2, 1, 1});
        sea = o->AddComponent<Water>();
        sea->size = {310, 700};
    }

    // The grid's lines along one axis (x for columns, z for rows), read off its first row or
    // column, after checking that every row (column) has the same ones: cells are rectangles.
    std::vector<float> Lines(const Water::GridPlacement& p, int cells, bool alongX) {
        auto mesh = primitives::Grid(cells);
        int n = cells + 1;
        std::vector<float> lines(static_cast<size_t>(n));
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                Vec3 at = sea->GridPoint(p, mesh->vertices[static_cast<size_t>(r * n + c)].position, cells);
                float v = alongX ? at.x : at.z;
                int i = alongX ? c : r;
                if ((alongX ? r : c) == 0) lines[static_cast<size_t>(i)] = v;
                else EXPECT_FLOAT_EQ(v, lines[static_cast<size_t>(i)]) << "row " << r << " column " << c;
            }
        return lines;
    }

    Water* sea = nullptr;
};

TEST_F(WaterGridTest, TilesTheRectangleOnceFromAnyEye) {
    const Vec3 eyes[] = {
        {330, 4, 50},      // over the middle
        {300, 2.5f, -250},  // over the water near one end
        {10, 6, 60},       // on the beach beside it
        {-900, 80, 1200},  // far off past a corner
        {330, -1, 50},     // below the surface
    };
    for (int cells : {1, 48, 96}) {
        for (Vec3 eye : eyes) {
            Water::GridPlacement p = sea->Placement(eye);
            for (bool alongX : {true, false}) {
                SCOPED_TRACE(testing::Message() << cells << " cells, eye " << eye.x << "," << eye.z << (alongX ? " x" : " z"));
                std::vector<float> lines = Lines(p, cells, alongX);
                float half = (alongX ? sea->size.x : sea->size.y) * 0.5f;
                EXPECT_NEAR(lines.front(), -half, 1e-3f);
                EXPECT_NEAR(lines.back(), half, 1e-3f);
                float sum = 0;
                for (size_t i = 1; i < lines.size(); ++i) {
                    EXPECT_GE(lines[i], lines[i - 1]) << "folded at line " << i;
                    sum += lines[i] - lines[i - 1];
                }
                EXPECT_NEAR(sum, 2 * half, 1e-2f);
            }
        }
    }
}

TEST_F(WaterGridTest, IsFinestUnderTheCameraAndReportsItsCellWidths) {
    const int cells = 96;
    struct Case {
        Vec3 eye;
        float nearest;  // the widest a cell next to the eye's point may be, metres before scale
    } cases[] = {{{330, 4, 50}, 1.5f}, {{300, 2.5f, -250}, 1.5f}, {{10, 6, 60}, 1.5f}};
    auto mesh = primitives::Grid(cells);
    for (const Case& c : cases) {
        Water::GridPlacement p = sea->Placement(c.eye);
        std::vector<float> lines = Lines(p, cells, false);
        // The cell holding the eye's point along z is the finest, and widths grow away from it.
        size_t at = 1;
        while (at + 1 < lines.size() && lines[at] < p.centre.y) ++at;
        float there = lines[at] - lines[at - 1];
        EXPECT_LE(there, c.nearest) << c.eye.z;
        for (size_t i = at + 1; i < lines.size(); ++i)
            EXPECT_GE(lines[i] - lines[i - 1], lines[i - 1] - lines[i - 2] - 1e-3f) << i;
        // The width reported at a vertex is the spacing of the lines round it, near enough
        // for fading waves by (the spacing grows by a few per cent a cell).
        for (size_t i = at + 1; i + 1 < lines.size(); ++i) {
            Vec2 width;
            Vec3 v = mesh->vertices[i * static_cast<size_t>(cells + 1)].position;
            sea->GridPoint(p, v, cells, &width);
            EXPECT_NEAR(width.y, lines[i + 1] - lines[i], 0.15f * (lines[i + 1] - lines[i])) << "line " << i;
        }
    }
}

TEST_F(WaterGridTest, TheSurfacesFrameLandsOnTheTurnedScaledRectangle) {
    Water::GridPlacement p = sea->Placement({200, 3, 0});
    Mat4 toWorld = sea->surfaceToWorld();
    auto mesh = primitives::Grid(8);
    for (const MeshVertex& v : mesh->vertices) {
        Vec3 local = sea->GridPoint(p, v.position, 8);
        Vec3 world = Vec3(toWorld * Vec4(local * 0.999f, 1));
        EXPECT_TRUE(sea->Covers(world)) << v.position.x << "," << v.position.z;
        EXPECT_NEAR(world.y, 2, 1e-4f);
    }
    // A corner of the grid is a corner of the rectangle.
    Vec3 corner = Vec3(toWorld * Vec4(sea->GridPoint(p, {0.5f, 0, 0.5f}, 8), 1));
    Vec3 expected = sea->transform().TransformPoint({155, 0, 350});
    EXPECT_NEAR(Distance(corner, expected), 0, 1e-2f);
}

}  // namespace
