/*
 * Starts the game as a child process with both output streams joined in one pipe, then gathers
 * what it writes until the pipe closes or the deadline passes. The child is reaped before its exit
 * code is reported. Small helpers make temporary folders and read files back.
 */
#include "tests/support/run_game.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace testing_support {

GameRun RunGame(const std::vector<std::string>& args, const std::vector<std::string>& env,
                int timeoutSeconds) {
    GameRun run;
    // Everything the child needs is made before the fork: a test process may have threads (a
    // worker pool, a loading thread), and one of them holding the allocator's lock at the fork
    // would leave a child that allocates waiting on that lock for ever.
    std::string exe = LANDFALL_EXE;
    std::vector<std::string> argStrings = args, envStrings = env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        const bool replaced = std::any_of(env.begin(), env.end(), [&](const std::string& mine) {
            // Comparing with the equals sign included matches whole names: "PATHS=x" does not
            // replace PATH.
            return mine.compare(0, name.size() + 1, name + "=") == 0;
        });
        if (!replaced) envStrings.push_back(entry);
    }
    std::vector<char*> argv{exe.data()}, envp;
    for (auto& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    // These pointers lead into envStrings, which must not grow from here on, as growing could move
    // the text.
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    int pipefd[2];
    if (pipe(pipefd) != 0) return run;
    pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
        dup2(pipefd[1], STDOUT_FILENO);
        dup2(pipefd[1], STDERR_FILENO);
        close(pipefd[0]);
        close(pipefd[1]);
        execve(exe.c_str(), argv.data(), envp.data());
        // Reached only when execve fails; _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    // With the parent's write end left open, read would never report the end of the output.
    close(pipefd[1]);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    char buf[4096];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        pollfd p{pipefd[0], POLLIN, 0};
        // Waits a second at most, then the deadline is checked again.
        int r = poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (r > 0) {
            ssize_t n = read(pipefd[0], buf, sizeof buf);
            if (n <= 0) break;
            run.output.append(buf, static_cast<size_t>(n));
        }
    }
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string MakeTempDir(const std::string& prefix) {
    std::string tmpl = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) +
                       "/" + prefix + "-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy. On
    // failure the result is an empty string.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    char* made = mkdtemp(buf.data());
    return made ? std::string(made) : std::string();
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace testing_support
