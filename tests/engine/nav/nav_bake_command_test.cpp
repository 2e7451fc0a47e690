// `landfall --bake-nav`, the build step that bakes navigation meshes, and the game finding the
// bake on a first start: an up-to-date bake is only read, a stale or damaged one is baked again,
// files no scene uses are removed.

#include "tests/support/run_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using testing_support::RunGame;

const std::string kScene = LANDFALL_SOURCE_DIR "/tests/engine/nav/nav_bake_scene.yaml";

std::vector<fs::path> Meshes(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& f : fs::directory_iterator(dir))
        if (f.path().filename().string().rfind("navmesh-", 0) == 0) out.push_back(f.path());
    return out;
}

TEST(NavBakeCommand, BakesOnceKeepsAnUpToDateBakeAndReplacesAStaleOne) {
    fs::path dir = testing_support::MakeTempDir("landfall-bake");
    std::string data = testing_support::MakeTempDir("landfall-bake-data");
    std::vector<std::string> bake = {"--bake-nav", dir.string(), "--scene", kScene, "--data-dir", data};

    auto first = RunGame(bake);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("baked"), std::string::npos) << first.output;
    ASSERT_EQ(Meshes(dir).size(), 1u);
    fs::path mesh = Meshes(dir)[0];

    // Left over from geometry that no longer exists: removed.
    std::ofstream(dir / "navmesh-0000000000000001.bin") << "old";
    auto again = RunGame(bake);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find("up to date"), std::string::npos) << again.output;
    EXPECT_EQ(Meshes(dir), std::vector<fs::path>{mesh});

    // Damaged under the right name: baked again, not trusted.
    auto size = fs::file_size(mesh);
    fs::resize_file(mesh, 40);
    auto repaired = RunGame(bake);
    ASSERT_EQ(repaired.exitCode, 0) << repaired.output;
    EXPECT_NE(repaired.output.find("baked"), std::string::npos) << repaired.output;
    EXPECT_EQ(fs::file_size(mesh), size);
    fs::remove_all(dir);
    fs::remove_all(data);
}

// The build tree holds the bake of the build list: a first start on a fresh data directory
// loads it and builds nothing.
TEST(NavBakeCommand, AFirstStartLoadsTheMeshBakedAtBuildTime) {
    for (const char* scene : {"Main Menu", "Omaha"}) {
        std::string data = testing_support::MakeTempDir("landfall-first-start");
        auto run = RunGame({"--headless", "--scene", scene, "--frames", "1", "--log", "--data-dir", data});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("navigation mesh baked"), std::string::npos) << scene << ":\n" << run.output;
        EXPECT_FALSE(fs::exists(fs::path(data) / "navmesh")) << scene << ": nothing built, nothing cached";
        fs::remove_all(data);
    }
}

}  // namespace
