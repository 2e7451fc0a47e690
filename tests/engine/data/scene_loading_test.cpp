// Scenes by name, by build index and by path; background loads with held activation; a
// refused scene leaves the running one alone; prepare steps run on the loading thread.

#include "engine/data/internal/yaml_scene_source.h"
#include "tests/engine/data/data_probe.h"
#include "tests/support/world_fixture.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

const std::string kFixtures = LANDFALL_TEST_FIXTURES;
const std::string kAssets = kFixtures + "/assets";

// Written by the prepare step on whatever thread runs it and read by the test, hence atomic.
std::atomic<std::thread::id> gPrepareThread;
std::atomic<bool> gBuiltWithObjects{false};

// Acts on two fixture scenes only, so that every other load passes through untouched.
[[maybe_unused]] const bool gStep = engine::AddScenePrepareStep(
    [](const engine::SceneData& scene, std::string& error) -> std::function<void(engine::World&)> {
        // Filling error is what refuses the scene. The null function returned just below is also
        // what a scene with nothing to prepare gets, so the text alone tells the two apart.
        if (scene.name == "Data Refused") error = "Data Refused: the bake found no ground";
        if (scene.name != "Data Second") return nullptr;
        gPrepareThread = std::this_thread::get_id();
        // The returned function is the second half of the step: it gets the world once the scene's
        // objects are in it, which finding "Second" proves.
        return [](engine::World& w) { gBuiltWithObjects = w.Find("Second") != nullptr; };
    });

class SceneLoadingTest : public testing_support::WorldTest {
protected:
    // The loader and the source must be in place before the first load. Each test then starts with
    // "Data First" running and one frame already stepped.
    void SetUp() override {
        world.assets.SetLoader(engine::MakeAssetLoader(kAssets, world.assets));
        world.scenes.SetSource(std::make_shared<engine::YamlSceneSource>(kAssets, world.assets));
        std::string error;
        ASSERT_TRUE(world.scenes.LoadSceneNow("Data First", error)) << error;
        Step();
    }
    // Steps frames until the background read has been taken over by a frame (bounded, never
    // timed): from then on the next frame may activate it.
    void StepUntilRead(const engine::AsyncOperation& op) {
        // Each try sleeps at least a millisecond, so a slow read gets ten seconds or more before
        // the loop gives up. A failed load ends it at once, since its progress may never reach
        // 0.9. The loop reports nothing itself; the caller's checks show how it ended.
        for (int i = 0; i < 10000 && op.progress() < 0.9f && !op.failed(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Step();
        }
    }
};

TEST_F(SceneLoadingTest, HeldActivationStopsAtNineTenthsUntilAllowed) {
    // The Ref turns false when its object is destroyed, so it can be asked safely after the scene
    // change. The raw pointer to Keeper is good for comparing later because DontDestroyOnLoad
    // carries that object over.
    engine::Ref<engine::GameObject> first = world.Find("First");
    engine::GameObject* keeper = world.Find("Keeper");
    world.DontDestroyOnLoad(*keeper);

    auto op = world.scenes.LoadSceneAsync("Data Second");
    // Must be cleared before the next frame is stepped, or a quick read could be activated while
    // waiting.
    op->allowSceneActivation = false;
    StepUntilRead(*op);
    // Three more frames with the read finished: if the flag were ignored, the scene would change
    // in one of these.
    Step(3);
    EXPECT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(first);
    EXPECT_EQ(world.scenes.activeSceneName(), "Data First");
    EXPECT_EQ(world.Find("Second"), nullptr);

    op->allowSceneActivation = true;
    // A single frame does the whole change: the old objects go, the new ones are built, and both
    // Awake and Start have run once by its end.
    Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_FALSE(first);
    // The same address as before, so Keeper was carried over and not built again.
    EXPECT_EQ(world.Find("Keeper"), keeper);
    EXPECT_EQ(world.scenes.activeSceneName(), "Data Second");
    auto* second = world.Find("Second")->GetComponent<DataProbe>();
    EXPECT_EQ(second->awakes, 1);
    EXPECT_EQ(second->starts, 1);
}

TEST_F(SceneLoadingTest, PrepareStepsRunOnTheLoadingThreadAndFinishOnTheMainOne) {
    // The flag is global and other tests here load the same scene, so a value left by one of them
    // has to be cleared first.
    gBuiltWithObjects = false;
    auto op = world.scenes.LoadSceneAsync("Data Second");
    StepUntilRead(*op);
    // StepUntilRead returns when the scene is read but perhaps not yet active; this frame
    // activates it.
    Step();
    ASSERT_TRUE(op->isDone());
    // The step ran off the test's thread, while the frames, and with them the building, run on it.
    EXPECT_NE(gPrepareThread.load(), std::this_thread::get_id());
    EXPECT_TRUE(gBuiltWithObjects);
}

// A source whose read has said its last word (0.9) but has not yet returned: the gap where a
// loading thread finishes its own work after its final progress.
class HeldSource final : public engine::SceneSource {
public:
    // Good for one Prepare only: each promise can be set, and its future taken, just once, and a
    // second try throws std::future_error.
    explicit HeldSource(std::shared_ptr<engine::SceneSource> inner) : inner_(std::move(inner)) {}
    std::shared_ptr<engine::PreparedScene> Prepare(const std::string& nameOrPath, std::string& error,
                                                   std::atomic<float>& progress) override {
        // The real read is complete here. Only its return is held back, so the scene exists but
        // nobody else has it yet.
        auto scene = inner_->Prepare(nameOrPath, error, progress);
        progress = 0.9f;
        reported.set_value();
        // Blocks the loading thread until the test sets release. A test that starts a load on this
        // source has to release it, or the load never ends.
        release.get_future().wait();
        return scene;
    }
    bool Build(const engine::PreparedScene& scene, engine::World& world, std::string& error) override {
        return inner_->Build(scene, world, error);
    }
    std::promise<void> reported, release;

private:
    std::shared_ptr<engine::SceneSource> inner_;
};

TEST_F(SceneLoadingTest, ProgressReachesNineTenthsOnlyOnceAFrameHoldsTheReadScene) {
    auto source = std::make_shared<HeldSource>(std::make_shared<engine::YamlSceneSource>(kAssets, world.assets));
    world.scenes.SetSource(source);
    auto op = world.scenes.LoadSceneAsync("Data Second");
    op->allowSceneActivation = false;
    // Wait for the source to have stored its 0.9 before stepping; otherwise the check below could
    // pass merely because the read was still early.
    source->reported.get_future().wait();
    Step(2);
    // The source already says 0.9, but the operation must not pass that on: a caller who sees 0.9
    // may count on the next frame being able to activate the scene.
    EXPECT_LT(op->progress(), 0.9f) << "the read has not been handed over yet";

    source->release.set_value();
    StepUntilRead(*op);
    EXPECT_EQ(op->progress(), 0.9f);
    op->allowSceneActivation = true;
    Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(world.scenes.activeSceneName(), "Data Second");
}

TEST_F(SceneLoadingTest, ABuildIndexNamesTheSceneOfTheBuildList) {
    std::vector<std::string> build;
    std::string error;
    ASSERT_TRUE(engine::ReadBuildList(kAssets, build, error)) << error;
    EXPECT_EQ(build, (std::vector<std::string>{"Data First", "Data Second"}));
    world.scenes.SetBuildList(build);
    // Indices count from zero, so 1 is the second entry, "Data Second". LoadScene only asks for
    // the change; the Step below carries it out.
    world.scenes.LoadScene(1);
    Step();
    EXPECT_EQ(world.scenes.activeSceneName(), "Data Second");
    EXPECT_TRUE(world.Find("Alpha"));
}

TEST_F(SceneLoadingTest, ASceneFileIsLoadedByItsPathAndNamedAfterIt) {
    std::string error;
    // The file lies outside the assets folder, so it can be found by its path alone. The scene's
    // name is the file name without folder or ending.
    ASSERT_TRUE(world.scenes.LoadSceneNow(kFixtures + "/data_scene.yaml", error)) << error;
    EXPECT_EQ(world.scenes.activeSceneName(), "data_scene");
    EXPECT_TRUE(world.Find("Beach/Obstacle"));
    EXPECT_EQ(world.Find("First"), nullptr);
}

struct RefusedScene {
    const char* scene;
    std::string message;
};

TEST_F(SceneLoadingTest, ARefusedSceneLeavesTheRunningOne) {
    // The ending decides how a string is read: "missing.yaml" is looked for as a file, while
    // "../assets/scenes/Data First", slashes and all, is still a name looked up under the scenes
    // folder. The cases cover a bad value in the file, a refusing prepare step and scenes that are
    // not there.
    const RefusedScene cases[] = {
        {"Data Broken", kAssets + "/scenes/Data Broken.yaml:4:28: Broken:DataProbe.count: expected a whole number, found \"lots\""},
        {"Data Refused", "Data Refused: the bake found no ground"},
        {"Nowhere", "no scene named \"Nowhere\" (no file " + kAssets + "/scenes/Nowhere.yaml)"},
        {"../assets/scenes/Data First", "no scene named \"../assets/scenes/Data First\" (no file " + kAssets +
                                            "/scenes/../assets/scenes/Data First.yaml)"},
        {"missing.yaml", "no scene file missing.yaml"},
    };
    engine::Ref<engine::GameObject> first = world.Find("First");
    for (auto& c : cases) {
        SCOPED_TRACE(c.scene);
        std::string error;
        // The direct load comes first and the background load second; both must fail with the same
        // words, and neither may touch the running scene.
        EXPECT_FALSE(world.scenes.LoadSceneNow(c.scene, error));
        EXPECT_EQ(error, c.message);

        // Created after the direct load, so the message it catches comes from the background one.
        testing_support::LogCapture log;
        auto op = world.scenes.LoadSceneAsync(c.scene);
        StepUntilRead(*op);
        // One more frame, in which a scene wrongly taken as read would be activated.
        Step();
        EXPECT_TRUE(op->failed());
        EXPECT_EQ(op->error(), c.message);
        EXPECT_TRUE(log.Contains(c.message));
        // Checked for each case, so the one that harmed the running scene is named by the trace.
        EXPECT_TRUE(first);
        EXPECT_EQ(world.scenes.activeSceneName(), "Data First");
    }
}

}  // namespace
