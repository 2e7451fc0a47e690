// Cameras: projection of points to the screen and back, rays, and which camera is main.

#include "engine/render/camera.h"
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// The eye stands at (0, 1, 0) with a 90 degree field of view on an 800 by 400 screen, so at
// distance d the view reaches d up and down and 2d to either side. The expected numbers in the
// tests below follow from this.
class CameraTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        world.screen = {800, 400};
        GameObject* o = world.CreateObject("Eye");
        o->transform().SetPosition({0, 1, 0});
        cam = o->AddComponent<Camera>();
        cam->fieldOfView = 90;
    }
    Camera* cam = nullptr;
};

// At 10 ahead the 400 pixel height spans 20 units, 20 pixels each, so a point 10 to the right
// lands 200 pixels right of the middle, at 600. At 20 ahead a unit is only 10 pixels.
TEST_F(CameraTest, WorldPointsLandOnTheScreenLeftHanded) {
    struct Case {
        const char* what;
        Vec3 world;
        Vec3 screen;  // pixels from the bottom left; z = distance ahead
    } cases[] = {
        {"straight ahead", {0, 1, 10}, {400, 200, 10}},
        {"to the right (+x)", {10, 1, 10}, {600, 200, 10}},
        {"above", {0, 11, 10}, {400, 400, 10}},
        {"below and left", {-20, -9, 20}, {200, 100, 20}},
    };
    for (auto& c : cases) {
        Vec3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 0.01f) << c.what;
        EXPECT_NEAR(s.y, c.screen.y, 0.01f) << c.what;
        EXPECT_NEAR(s.z, c.screen.z, 0.01f) << c.what;
        // The z that came out of the projection is what lets the way back find the one point along
        // the pixel's ray.
        Vec3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(Distance(back, c.world), 0, 0.01f) << c.what;
    }
}

TEST_F(CameraTest, ViewportRaysStartOnTheNearPlaneAndFollowTheView) {
    cam->transform().SetEulerAngles({30, 90, 0});  // looking down and toward +x
    Ray centre = cam->ViewportPointToRay({0.5f, 0.5f, 0});
    Vec3 fwd = cam->transform().forward();
    EXPECT_NEAR(glm::dot(centre.direction, fwd), 1, 1e-4f);
    EXPECT_NEAR(Distance(centre.origin, cam->transform().position() + fwd * cam->nearClipPlane), 0, 1e-3f);
    EXPECT_LT(fwd.y, 0) << "positive pitch looks down";

    Ray corner = cam->ViewportPointToRay({1, 1, 0});
    // In the camera's own space the slopes can be checked without regard to how it is turned.
    Vec3 local = cam->transform().InverseTransformDirection(corner.direction);
    EXPECT_GT(local.x, 0);  // right
    EXPECT_GT(local.y, 0);  // up
    EXPECT_NEAR(local.y / local.z, 1, 1e-3f);  // half of a 90 degree field of view
    EXPECT_NEAR(local.x / local.z, 2, 1e-3f);  // times the 2:1 aspect
}

// At 5 ahead the right edge lies at x = 10, so the last box has its centre outside and is kept for
// the part that reaches in.
TEST_F(CameraTest, FrustumKeepsWhatIsInFrontAndInRange) {
    struct Case {
        Vec3 centre;
        bool seen;
    } cases[] = {
        {{0, 1, 5}, true},     {{0, 1, -5}, false},  // behind
        {{30, 1, 5}, false},   {{0, 1, 2000}, false},  // far beyond the far plane
        {{10.3f, 1, 5}, true},  // straddles the right edge
    };
    for (auto& c : cases) EXPECT_EQ(cam->SeesBounds(Bounds(c.centre, Vec3(1))), c.seen) << c.centre.x << "," << c.centre.z;
}

TEST_F(CameraTest, MainIsTheFirstTaggedEnabledCameraElseTheFirstEnabled) {
    EXPECT_EQ(Camera::main(), cam) << "untagged, but the only one";
    GameObject* tagged = world.CreateObject("Player Eye");
    tagged->SetTag("MainCamera");
    auto* player = tagged->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), player);
    player->SetEnabled(false);
    EXPECT_EQ(Camera::main(), cam);
    // The component itself stays enabled here; an inactive object is enough to rule its camera
    // out.
    cam->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, AllCamerasComeInDepthOrder) {
    auto add = [&](const char* name, float depth) {
        auto* c = world.CreateObject(name)->AddComponent<Camera>();
        c->depth = depth;
        return c;
    };
    // Overlay is created before Back, so creation order cannot pass for depth order. The fixture's
    // camera keeps its default depth, which must lie between -1 and 5.
    Camera* overlay = add("Overlay", 5);
    Camera* back = add("Back", -1);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{back, cam, overlay}));
}

}  // namespace
