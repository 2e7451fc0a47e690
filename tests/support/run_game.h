#pragma once
// Runs the built `landfall` binary in a child process and collects its exit status and output.

#include <string>
#include <vector>

namespace testing_support {

struct GameRun {
    int exitCode = -1;   // -1 when it did not exit normally (a crash or the timeout)
    std::string output;  // stdout and stderr together
};

// Runs `landfall` with `args`; extra environment entries ("NAME=value") are added to ours.
// The child is killed after `timeoutSeconds`: long enough for the longest run under the
// sanitizers on a two-core machine, so that only a hang ends there.
GameRun RunGame(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                int timeoutSeconds = 600);

// A fresh empty directory under the system temp dir, for data dirs and output files.
std::string MakeTempDir(const std::string& prefix);

std::string ReadFile(const std::string& path);

}  // namespace testing_support
