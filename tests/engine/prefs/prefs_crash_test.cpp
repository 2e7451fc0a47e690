// A child process writing to the store is killed at random moments; every write it reported
// done must be in the file afterwards, and the file must pass SQLite's integrity check.

#include "engine/prefs/prefs.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The child: writes an int and a string per step and reports each step once both are done.
[[noreturn]] void WriteUntilKilled(const std::string& path, int round, int reportFd) {
    std::string error;
    auto store = engine::PrefsStore::Open(path, error);
    if (!store) _exit(3);
    for (int n = 0;; ++n) {
        std::string key = "r" + std::to_string(round) + "_" + std::to_string(n);
        if (!store->SetInt(key, n * 7) || !store->SetString("Last", std::to_string(round) + ":" + std::to_string(n)))
            _exit(4);
        std::string line = std::to_string(n) + "\n";
        if (write(reportFd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(5);
    }
}

// Opened for writing, as the next start opens it: a writer killed mid-transaction leaves a
// journal or a log that the first connection rolls back or replays, and a read-only one cannot.
std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    char* msg = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        result.clear();
        sqlite3_exec(
            db, "PRAGMA integrity_check",
            [](void* out, int n, char** v, char**) {
                if (n > 0 && v[0]) *static_cast<std::string*>(out) += v[0];
                return 0;
            },
            &result, &msg);
        if (msg) result = std::string("error: ") + msg;
        sqlite3_free(msg);
    }
    sqlite3_close(db);
    return result;
}

TEST(PrefsCrash, KilledWritersLoseNoReportedWriteAndNeverDamageTheFile) {
    fs::path dir = fs::path(::testing::TempDir()) / ("prefs_crash_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string path = (dir / "prefs.db").string();
    std::mt19937 rng(20240606);
    std::vector<int> reported;  // per round, the last step reported done (-1: none)

    for (int round = 0; round < 16; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            WriteUntilKilled(path, round, fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 60000)(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);

        std::string text;
        char buf[4096];
        for (ssize_t got; (got = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(got));
        close(fds[0]);
        int last = -1;
        std::istringstream lines(text);
        for (std::string l; std::getline(lines, l);) last = std::stoi(l);
        reported.push_back(last);

        // A writer killed before it got to run has made no file, and has reported nothing.
        if (fs::exists(path))
            ASSERT_EQ(IntegrityCheck(path), "ok") << "after round " << round;
        else
            ASSERT_EQ(last, -1) << "a write was reported but there is no file, after round " << round;
        std::string error;
        auto store = engine::PrefsStore::Open(path, error);
        ASSERT_TRUE(store) << error;
        for (int r = 0; r <= round; ++r)
            for (int n = 0; n <= reported[static_cast<size_t>(r)]; ++n)
                ASSERT_EQ(store->GetInt("r" + std::to_string(r) + "_" + std::to_string(n), -1), n * 7)
                    << "round " << r << " step " << n;
        if (last >= 0) {
            // The kill may land between a write and its report: the store can be one step ahead.
            std::string lastWritten = store->GetString("Last");
            int step = std::stoi(lastWritten.substr(lastWritten.find(':') + 1));
            EXPECT_EQ(lastWritten.substr(0, lastWritten.find(':')), std::to_string(round));
            EXPECT_GE(step, last);
            EXPECT_LE(step, last + 1);
        }
    }
    int totalSteps = 0;
    for (int r : reported) totalSteps += r + 1;
    RecordProperty("reported_writes", totalSteps);
    fs::remove_all(dir);
}

}  // namespace
