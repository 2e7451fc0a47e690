// The screen overlay's strength across the screen, and quality levels.

#include "engine/render/quality_settings.h"
#include "engine/render/screen_overlay.h"
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// Checks two small pieces of render settings: how strongly an overlay covers a point of the
// screen, and how quality levels are named, clamped and ordered. Neither test draws; they read the
// computed values directly.
class ScreenOverlayTest : public testing_support::WorldTest {};

TEST_F(ScreenOverlayTest, StrengthFollowsIntensityAndShape) {
    auto* o = world.CreateObject("Camera")->AddComponent<ScreenOverlay>();
    struct Case {
        OverlayShape shape;
        float intensity;
        Vec2 at;
        // Screen positions run from 0 to 1 on both axes. At intensity 1 the vignette gives 0 in
        // the centre, 0.75 at the middle of an edge and 1 in a corner. Half intensity still gives
        // 0.75 in the corner, so strength is not proportional to intensity. Results stay within 0
        // to 1: flat 2 gives 1 and flat -1 gives 0.
        float amount;
    } cases[] = {
        {OverlayShape::Vignette, 1, {0.5f, 0.5f}, 0},   {OverlayShape::Vignette, 1, {1, 1}, 1},
        {OverlayShape::Vignette, 0.5f, {1, 1}, 0.75f},  {OverlayShape::Vignette, 1, {0.5f, 1}, 0.75f},
        {OverlayShape::Vignette, 2, {0.5f, 1}, 1},
        {OverlayShape::Vignette, 0, {1, 1}, 0},         {OverlayShape::Flat, 0.3f, {0.5f, 0.5f}, 0.3f},
        {OverlayShape::Flat, 2, {0, 0}, 1},             {OverlayShape::Flat, -1, {0, 0}, 0},
    };
    for (auto& c : cases) {
        o->shape = c.shape;
        o->intensity = c.intensity;
        EXPECT_NEAR(o->AmountAt(c.at), c.amount, 1e-4f) << c.intensity << " at " << c.at.x << "," << c.at.y;
    }
}

TEST(QualitySettingsTest, ThreeNamedLevelsThatClamp) {
    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Low", "Med", "High"}));
    // Holds only if earlier tests in the same process put the level back to 2.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2) << "programs start at the highest level";
    struct Case {
        int set, get;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {-4, 0}, {9, 2}};
    for (auto& c : cases) {
        QualitySettings::SetQualityLevel(c.set);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.get) << c.set;
        EXPECT_EQ(QualitySettings::current().name, QualitySettings::names()[static_cast<size_t>(c.get)]);
    }
    EXPECT_FALSE(QualitySettings::level(0).clouds);
    EXPECT_LT(QualitySettings::level(0).lodBias, QualitySettings::level(2).lodBias);
    QualitySettings::SetQualityLevel(2);
}

}  // namespace
