// The game program started on a scene file: its objects reach the dump, and a file with an
// error stops it with exit code 2 and the file's position.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#ifdef LANDFALL_EXE

namespace {

namespace fs = std::filesystem;

// An exitCode of -1 stands for a run that gave no exit code of its own; err holds everything the
// run wrote to stderr.
struct ProgramRun {
    int exitCode = -1;
    std::string err;
};

// Runs the program through the shell from the source directory, so a relative scene path in args
// resolves there and comes back unchanged in error messages. args goes into the command line as it
// is, so a caller must quote any path it puts in.
ProgramRun Landfall(const std::string& args) {
    // The process id keeps test processes that run side by side from writing to each other's
    // files.
    fs::path dir = fs::path(::testing::TempDir()) / ("landfall_scene_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path errFile = dir / "stderr.txt";
    std::string cmd = std::string("cd '") + LANDFALL_SOURCE_DIR + "' && '" + LANDFALL_EXE + "' --headless --data-dir '" +
                      (dir / "data").string() + "' " + args + " 2> '" + errFile.string() + "'";
    ProgramRun r;
    int status = std::system(cmd.c_str());
    // std::system gives a wait status, not an exit code: on Linux an exit with 2 arrives as 512,
    // and WEXITSTATUS turns it back into 2.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::stringstream s;
    s << in.rdbuf();
    r.err = s.str();
    return r;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LandfallScene, AFixtureSceneReachesTheDump) {
    fs::path out = fs::path(::testing::TempDir()) / ("landfall_scene_dump_" + std::to_string(::getpid()) + ".json");
    ProgramRun r = Landfall("--scene tests/fixtures/data_scene.yaml --frames 10 --dump '" + out.string() + "'");
    // Stop here on a failed run, showing its stderr, because the checks below need a dump that was
    // written.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string dump = ReadAll(out);
    // The searches are for literal text, so the order of the keys, the spacing and the number
    // format of the dump are tested along with the values.
    EXPECT_NE(dump.find("\"scene\":\"data_scene\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("{\"path\":\"Beach\",\"tag\":\"Sand\",\"layer\":9,\"active\":true"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"path\":\"Beach/Obstacle\",\"tag\":\"Untagged\",\"layer\":0,\"active\":true,"
                        "\"activeInHierarchy\":true,\"position\":[42,1,5]"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("\"path\":\"Beach/Mine\",\"tag\":\"Bomb\",\"layer\":0,\"active\":false"), std::string::npos) << dump;
    fs::remove(out);
}

TEST(LandfallScene, ASyntaxErrorStopsTheProgramWithItsLine) {
    ProgramRun r = Landfall("--scene tests/fixtures/data_syntax_error.yaml --frames 10");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "tests/fixtures/data_syntax_error.yaml:7:27: YAML syntax: illegal flow end\n");
}

TEST(LandfallScene, AMissingSceneFileStopsTheProgram) {
    ProgramRun r = Landfall("--scene tests/fixtures/no_such_scene.yaml --frames 1");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "no scene file tests/fixtures/no_such_scene.yaml\n");
}

// Without --scene the program picks its own first scene, which must be the menu.
TEST(LandfallScene, TheGameStartsOnBuildIndexZero) {
    fs::path out = fs::path(::testing::TempDir()) / ("landfall_menu_dump_" + std::to_string(::getpid()) + ".json");
    ProgramRun r = Landfall("--frames 2 --dump '" + out.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(ReadAll(out).find("\"scene\":\"Main Menu\""), std::string::npos);
    fs::remove(out);
}

}  // namespace

#endif
