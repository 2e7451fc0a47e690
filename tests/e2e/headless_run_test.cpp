// Whole runs of the program: headless frames, dumps of a fixture scene, bad scenes, screenshots.

#include "tests/support/run_game.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using testing_support::MakeTempDir;
using testing_support::ReadFile;
using testing_support::RunGame;

// Runs the whole program headless and checks what it leaves behind: the exit code, the JSON dump,
// the error text or the image file. GoogleTest builds a new fixture object for each test, so each
// gets its own temporary directory for scenes and results. With adds a data directory beneath it,
// which keeps the program's own data apart from the files a test reads back.
class HeadlessRun : public ::testing::Test {
protected:
    std::string dir = MakeTempDir("landfall-run");
    std::vector<std::string> With(std::vector<std::string> args) {
        args.insert(args.end(), {"--data-dir", dir + "/data"});
        return args;
    }
};

TEST_F(HeadlessRun, TenSecondsOfTheFirstSceneExitCleanly) {
    // 600 frames are ten seconds at 60 a second. No --scene is given, so the program picks where
    // to start.
    auto run = RunGame(With({"--headless", "--frames", "600"}));
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST_F(HeadlessRun, DumpShowsTheFixtureScene) {
    std::string out = dir + "/dump.json";
    auto run = RunGame(With({"--headless", "--scene", std::string(LANDFALL_TEST_FIXTURES) + "/data_scene.yaml",
                             "--frames", "10", "--dump", out}));
    // ASSERT, because after a failed run there may be no dump to read.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string json = ReadFile(out);
    EXPECT_NE(json.find("\"frame\":10"), std::string::npos);
    // The dump is searched as plain text, not parsed, so these checks also depend on its having no
    // spaces around the colons.
    EXPECT_NE(json.find("\"path\":\"Beach/Obstacle\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"tag\":\"Bomb\""), std::string::npos);
    EXPECT_NE(json.find("\"layer\":9"), std::string::npos);
    EXPECT_NE(json.find("\"activeInHierarchy\":false"), std::string::npos);
}

TEST_F(HeadlessRun, DumpShowsComponentFieldsAsTheSceneSetThem) {
    std::string out = dir + "/range.json";
    auto run = RunGame(With({"--headless", "--scene", std::string(LANDFALL_TEST_FIXTURES) + "/dump_scene.yaml",
                             "--frames", "10", "--dump", out}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string json = ReadFile(out);
    // An entry that spans two fields, such as maxHealth and health, also fixes their order and
    // that nothing stands between them.
    for (const char* expected : {
             "\"fieldOfView\":55",                                   // an engine component
             "\"maxHealth\":25,\"health\":25",                      // a game component, health from Awake
             "\"deathPrefab\":\"template:PracticeDummyDeath\"",     // an asset reference
             "\"path\":\"Dummy Right/Head\"",                       // a template placed twice
             "\"size\":[20,1,20]",
         })
        EXPECT_NE(json.find(expected), std::string::npos) << expected;
}

TEST_F(HeadlessRun, SceneWithASyntaxErrorOnLineSevenExitsTwoNamingFileAndLine) {
    std::string path = dir + "/broken.yaml";
    std::ofstream(path) << "# a scene with a syntax error on line 7\n"
                           "objects:\n"
                           "  - name: Camera\n"
                           "    transform:\n"
                           "      position: [0, 1, 0]\n"
                           "  - name: Broken\n"
                           "    transform: {position: [1, 2]}}\n"
                           "  - name: After\n";
    auto run = RunGame(With({"--headless", "--scene", path, "--frames", "1"}));
    EXPECT_EQ(run.exitCode, 2) << run.output;
    // The colon after the 7 keeps a line such as 70 from matching.
    EXPECT_NE(run.output.find(path + ":7:"), std::string::npos) << run.output;
}

TEST_F(HeadlessRun, ScreenshotWithTheOffscreenDriverIsAPng) {
    std::string png = dir + "/shot.png";
    auto run = RunGame(With({"--headless", "--frames", "3", "--size", "320x180", "--screenshot", png}),
                       {"SDL_VIDEODRIVER=offscreen"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string bytes = ReadFile(png);
    // A PNG file opens with an eight-byte signature, so a real image is longer than that. Stopping
    // here also keeps substr from throwing on an empty file.
    ASSERT_GT(bytes.size(), 8u);
    // The signature's first byte is not a letter; the name stands in bytes 1 to 3.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

}  // namespace
