#pragma once
// A small scene that shows every kind of thing the renderer draws, at places a picture test
// can check: the sky at the top, a red box on the left, a green sphere in the middle, a blue
// cylinder on the right, sand below them and water behind. Registered as the code scene
// "Render Fixture", so `landfall --scene "Render Fixture"` shows it.

namespace engine {

class World;

inline constexpr const char* kRenderFixtureScene = "Render Fixture";

void BuildRenderFixture(World& world);

}  // namespace engine
