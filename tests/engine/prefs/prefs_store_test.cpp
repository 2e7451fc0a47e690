// The settings store: entries across reopening, absence as its own state, deletion, keys
// that look like SQL, corrupt files moved aside, a second connection on the same file.

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "tests/support/world_fixture.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Gives each test an open store on a file in a directory of its own. Tests write through the
// store, call Reopen, and read again, so that what they then see has come through the file and not
// from the state of the old object.
class PrefsStoreTest : public ::testing::Test {
protected:
    fs::path dir;
    std::string path;
    std::shared_ptr<engine::PrefsStore> store;

    void SetUp() override {
        // The process id and the test name together keep tests run at the same time, in one
        // process or several, out of each other's files.
        dir = fs::path(::testing::TempDir()) /
              ("prefs_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so a directory left behind by an earlier run is
        // emptied first.
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "prefs.db").string();
        Reopen();
    }
    // The store is let go before its directory is removed, so that the fixture does not hold a
    // connection to a deleted file.
    void TearDown() override {
        store.reset();
        fs::remove_all(dir);
    }
    // The old store is let go before the new one opens; otherwise the two would be open on the
    // file together. The ASSERT returns only from this function: called from SetUp it also keeps
    // the test body from running, but in the middle of a test it does not end the test.
    void Reopen() {
        store.reset();
        std::string error;
        store = engine::PrefsStore::Open(path, error);
        ASSERT_TRUE(store) << error;
    }
};

// "Kills" is written twice and the later value, 38, must be the one kept. 0.75 is exact in binary,
// so plain equality is enough.
TEST_F(PrefsStoreTest, EntriesSurviveReopening) {
    EXPECT_TRUE(store->SetInt("Kills", 37));
    EXPECT_TRUE(store->SetFloat("Volume", 0.75f));
    EXPECT_TRUE(store->SetString("Detail", "VHigh"));
    EXPECT_TRUE(store->SetInt("Kills", 38));
    Reopen();
    EXPECT_EQ(store->GetInt("Kills"), 38);
    EXPECT_EQ(store->GetFloat("Volume"), 0.75f);
    EXPECT_EQ(store->GetString("Detail"), "VHigh");
    // This key was not written, so the caller's default comes back.
    EXPECT_EQ(store->GetInt("Deaths", -1), -1);
}

// A getter of the wrong type does not convert: it gives back the caller's default, as for a
// missing key. "Zero" holds the int 0, so GetInt gives 0 while GetFloat gives 9 and GetString
// "none". HasKey is what tells an entry of another type from no entry.
TEST_F(PrefsStoreTest, AbsentIsAStateOfItsOwnAndEachEntryHasOneType) {
    ASSERT_TRUE(store->SetString("Empty", ""));
    ASSERT_TRUE(store->SetInt("Zero", 0));
    ASSERT_TRUE(store->SetFloat("Half", 0.5f));
    // The smallest int is written as a subtraction because 2147483648 does not fit an int as a
    // literal.
    ASSERT_TRUE(store->SetInt("Min", -2147483647 - 1));
    struct Case {
        const char* key;
        bool has;
        int asInt;
        float asFloat;
        std::string asString;
    };
    // The defaults 5, 9 and "none" differ from every stored value, so a default cannot be mistaken
    // for an entry that was read.
    const Case cases[] = {
        // key       has    GetInt(.., 5)  GetFloat(.., 9)  GetString(.., "none")
        {"Missing", false, 5, 9, "none"},
        {"Empty", true, 5, 9, ""},
        {"Zero", true, 0, 9, "none"},
        {"Half", true, 5, 0.5f, "none"},
        {"Min", true, -2147483647 - 1, 9, "none"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->HasKey(c.key), c.has);
        EXPECT_EQ(store->GetInt(c.key, 5), c.asInt);
        EXPECT_EQ(store->GetFloat(c.key, 9), c.asFloat);
        EXPECT_EQ(store->GetString(c.key, "none"), c.asString);
    }
}

// Deleting a key that was not there also reports success. The store is reopened after each kind of
// deletion, to show that the file itself has lost the entries, and a cleared store must still take
// new writes.
TEST_F(PrefsStoreTest, DeletionLastsAndDeleteAllClearsEverything) {
    store->SetInt("Kills", 37);
    store->SetString("MedalsWon", "AgYAAAAF");
    store->SetString("Phase", "2");
    EXPECT_TRUE(store->DeleteKey("Phase"));
    EXPECT_TRUE(store->DeleteKey("NeverThere"));
    Reopen();
    EXPECT_FALSE(store->HasKey("Phase"));
    EXPECT_TRUE(store->HasKey("Kills"));
    EXPECT_TRUE(store->DeleteAll());
    Reopen();
    EXPECT_FALSE(store->HasKey("Kills"));
    EXPECT_FALSE(store->HasKey("MedalsWon"));
    EXPECT_TRUE(store->SetInt("Kills", 37));
    EXPECT_EQ(store->GetInt("Kills"), 37);
}

// Kept keys are matched whole: with "Kills" kept, both "Kill", which it contains, and "Kills2",
// which contains it, must go. A kept key that the store lacks is not an error and does not create
// an entry.
TEST_F(PrefsStoreTest, AClearCanSpareNamedEntriesAsTheyAre) {
    struct Case {
        const char* what;
        std::initializer_list<std::string_view> keep;
        std::vector<std::string> left;  // the fixture's keys still there, in its order
        // The value DeleteAllExcept must return. It is false for the key holding the byte 0x1f,
        // and then all five entries must still be there. That key is written as two literals
        // because a hex escape would otherwise take in the "b" after it.
        bool done;
    } cases[] = {
        {"two kept, their types too", {"Kills", "MedalsWon"}, {"Kills", "MedalsWon"}, true},
        {"a kept key the store lacks", {"Kills", "Absent"}, {"Kills"}, true},
        {"keys that hold a kept one, or that it holds, go", {"Kills"}, {"Kills"}, true},
        {"a key that looks like SQL stays data", {"'); DELETE FROM prefs; --"}, {"'); DELETE FROM prefs; --"}, true},
        {"nothing kept: all cleared", {}, {}, true},
        {"a key holding the separator: refused, nothing deleted", {"Kills", "a\x1f" "b"},
         {"Kills", "MedalsWon", "Kill", "Kills2", "'); DELETE FROM prefs; --"}, false},
    };
    // The survivors are collected in this order, so each row's expected list must follow it too.
    const std::vector<std::string> keys = {"Kills", "MedalsWon", "Kill", "Kills2", "'); DELETE FROM prefs; --"};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The row before has deleted entries, so each one starts from an empty store and the same
        // five keys, three types among them.
        ASSERT_TRUE(store->DeleteAll());
        store->SetInt("Kills", 37);
        store->SetString("MedalsWon", "AgYAAAAF");
        store->SetFloat("Kill", 1.5f);
        store->SetInt("Kills2", 2);
        store->SetString("'); DELETE FROM prefs; --", "x");
        EXPECT_EQ(store->DeleteAllExcept(c.keep), c.done);
        // Read back from the file, so a deletion that had not reached it would be seen.
        Reopen();
        std::vector<std::string> left;
        for (auto& k : keys)
            if (store->HasKey(k)) left.push_back(k);
        EXPECT_EQ(left, c.left);
    }
    // The kept entries keep their types and values.
    ASSERT_TRUE(store->DeleteAllExcept({"Kills", "MedalsWon"}));
    // The last row was refused and left all five entries in place, so the final call had both kept
    // entries, an int and a string, to spare.
    EXPECT_EQ(store->GetInt("Kills", -1), 37);
    EXPECT_EQ(store->GetString("MedalsWon"), "AgYAAAAF");
}

// The keys include an empty one, one with quotes, one outside ASCII and one with a zero byte
// inside. The length 6 is given for the last because a string built from the bare literal would
// end at the zero byte, as "nul".
TEST_F(PrefsStoreTest, KeysAreDataNeverSql) {
    const std::string keys[] = {"'); DELETE FROM prefs; --", "\"quoted\"", "", "Ünïcødé ключ", std::string("nul\0in", 6)};
    // Each value is built from its own key, so two keys that were cut short or folded into one
    // would show as a wrong value.
    for (auto& k : keys) ASSERT_TRUE(store->SetString(k, "v:" + k)) << k;
    Reopen();
    for (auto& k : keys) EXPECT_EQ(store->GetString(k), "v:" + k) << k;
}

// SetMany must act as the single setters would, one after another: "Phase" changes from text to
// int, "Twice" ends with the later of its two values, and "Kept", which is not in the list, stays
// as it was.
TEST_F(PrefsStoreTest, SeveralEntriesAreWrittenTogetherWithTheirTypes) {
    store->SetString("Phase", "was text");
    store->SetInt("Kept", 5);
    // Quotes, braces and commas that would break out of a JSON string if they were not escaped. It
    // is used both as key and as value.
    const std::string quote = "\"}, \"x\": 1, {\"";
    ASSERT_TRUE(store->SetMany({{"Phase", 3},
                                {"Sensitivity", 0.1f},
                                {"Guns", std::string("AgQAAAAJ")},
                                {"'); DELETE FROM prefs; --", "sql"},
                                {quote, quote},
                                {"Ünïcødé ключ", "значение"},
                                {"Twice", 1},
                                {"Twice", "the later"}}));
    // An empty list is a success with nothing to do.
    EXPECT_TRUE(store->SetMany({}));
    Reopen();
    EXPECT_EQ(store->GetInt("Phase", -1), 3);
    EXPECT_EQ(store->GetString("Phase", "int"), "int") << "the text entry is replaced, not kept beside";
    // Compared exactly although 0.1 has no exact binary form: the float must come back as the same
    // float, with no digits lost on the way.
    EXPECT_EQ(store->GetFloat("Sensitivity"), 0.1f);
    EXPECT_EQ(store->GetString("Guns"), "AgQAAAAJ");
    EXPECT_EQ(store->GetString("'); DELETE FROM prefs; --"), "sql");
    EXPECT_EQ(store->GetString(quote), quote);
    EXPECT_EQ(store->GetString("Ünïcødé ключ"), "значение");
    EXPECT_EQ(store->GetString("Twice"), "the later");
    EXPECT_EQ(store->GetInt("Kept", -1), 5);
}

// A write of several that fails part way keeps none of it: refused before it starts (a float
// that is no number, text SQLite could not keep as given), or stopped by the file half way
// (a trigger that refuses the second key, as a full disk or a killed program would).
TEST_F(PrefsStoreTest, AWriteOfSeveralLandsWhollyOrNotAtAll) {
    {
        // The trigger is added over a separate plain connection. It is part of the database file,
        // so it stays in force through every Reopen below.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'Refused' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Closed before the store opens the file again, so that this connection cannot hold it up.
        sqlite3_close(db);
    }
    Reopen();
    struct Case {
        const char* what;
        std::initializer_list<engine::PrefsEntry> entries;
    };
    // Neither byte can occur anywhere in UTF-8 text.
    const std::string badUtf8 = "\xff\xfe";
    // Every row puts a good entry, "Phase" = 4, ahead of the bad one. A write that kept its first
    // part would therefore leave 4 where the old 2 should be.
    const Case cases[] = {
        {"a float that is no number", {{"Phase", 4}, {"Sensitivity", std::nanf("")}}},
        {"an infinite float", {{"Phase", 4}, {"Sensitivity", INFINITY}}},
        {"text that is not UTF-8", {{"Phase", 4}, {"Guns", badUtf8}}},
        {"a key that is not UTF-8", {{"Phase", 4}, {badUtf8, "x"}}},
        {"the file refuses the second entry", {{"Phase", 4}, {"Refused", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written before the capture starts, so the single line counted below can only come from
        // SetMany.
        ASSERT_TRUE(store->SetInt("Phase", 2));
        testing_support::LogCapture log;
        EXPECT_FALSE(store->SetMany(c.entries));
        EXPECT_EQ(log.lines.size(), 1u);
        // Reopened so that the checks look at what the file holds after the refused write.
        Reopen();
        EXPECT_EQ(store->GetInt("Phase", -1), 2);
        EXPECT_FALSE(store->HasKey("Sensitivity"));
        EXPECT_FALSE(store->HasKey("Guns"));
    }
}

// NaN and infinity are each refused with one log line, hence two lines in all, and the value 2
// written before them is still there.
TEST_F(PrefsStoreTest, AFloatThatIsNoNumberIsRefusedAndTheOldEntryKept) {
    store->SetFloat("Sensitivity", 2);
    testing_support::LogCapture log;
    EXPECT_FALSE(store->SetFloat("Sensitivity", std::nanf("")));
    EXPECT_FALSE(store->SetFloat("Sensitivity", INFINITY));
    EXPECT_EQ(store->GetFloat("Sensitivity"), 2);
    EXPECT_EQ(log.lines.size(), 2u);
}

// With no offset the file is emptied and gets just these bytes. With an offset the bytes are
// written over what is there and the rest stays: 64 bytes at 4096 change only 4096 to 4159.
// Leaving out the trunc flag is what preserves the file, and it also means the file must already
// exist.
void WriteFile(const std::string& p, const std::string& bytes, std::streamoff at = -1) {
    std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out | (at < 0 ? std::ios::trunc : std::ios::openmode{}));
    if (at >= 0) f.seekp(at);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(PrefsStoreTest, AnUnreadableFileIsMovedAsideAndAFreshStoreStarts) {
    struct Damage {
        const char* what;
        std::string bytes;
        std::streamoff at;  // -1: the whole file
    };
    // The first row replaces the file outright. The second leaves the first 4096 bytes alone,
    // SQLite's file header among them, so the file still looks like a database and the damage has
    // to be found further in.
    const Damage damages[] = {
        {"not a database", std::string("this is not a settings store, it is a shopping list\n") + std::string(4096, 'x'), -1},
        {"a damaged table page", std::string(64, '\x7f'), 4096},
    };
    for (auto& d : damages) {
        SCOPED_TRACE(d.what);
        Reopen();
        for (int i = 0; i < 50; ++i) store->SetInt("Key" + std::to_string(i), i);
        // Closed before the damage is done, so that the store has no connection through which to
        // write over it.
        store.reset();
        WriteFile(path, d.bytes, d.at);
        // The damaged bytes are kept to show later that the file set aside is the same one, byte
        // for byte, and so can still be examined.
        std::string before;
        {
            std::ifstream in(path, std::ios::binary);
            before.assign(std::istreambuf_iterator<char>(in), {});
        }

        testing_support::LogCapture log;
        Reopen();
        // Fatal if there is not exactly one line, since the name of the file set aside is read out
        // of it.
        ASSERT_EQ(log.lines.size(), 1u);
        const std::string& line = log.lines[0];
        auto asideAt = line.find(path + ".corrupt-");
        ASSERT_NE(asideAt, std::string::npos) << line;
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // line begins with the text.
        EXPECT_EQ(line.rfind("settings store " + path + " is unreadable (", 0), 0u) << line;
        // The name runs from the path to the next space. With no space after it the length comes
        // out larger than what is left, and substr stops at the end of the line.
        std::string aside = line.substr(asideAt, line.find(' ', asideAt) - asideAt);
        std::ifstream in(aside, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
        EXPECT_FALSE(store->HasKey("Key1"));
        EXPECT_TRUE(store->SetInt("Kills", 1));
        // The new store must be a real one on the same path: its entry is still there after
        // closing and opening it.
        Reopen();
        EXPECT_EQ(store->GetInt("Kills"), 1);
        // Removed so that the next row does not start with this one's file in the directory.
        fs::remove(aside);
    }
}

// These files are sound SQLite databases, so opening them succeeds and only a look at the table
// can tell that they will not do. The second row has the right column names but no primary key, so
// comparing names alone would let it pass.
TEST_F(PrefsStoreTest, AFileThatOpensButCannotServeIsSetAsideLikeACorruptOne) {
    struct Case {
        const char* what;
        const char* sql;  // run on a fresh file in place of the store's own table
        const char* why;
    } cases[] = {
        {"a prefs table of another shape", "CREATE TABLE prefs (k TEXT, v, extra)", "the prefs table is not (key, value)"},
        {"a prefs table without its key", "CREATE TABLE prefs (key TEXT, value)", "the prefs table is not (key, value)"},
        {"a view in its place", "CREATE TABLE other (key TEXT PRIMARY KEY, value); CREATE VIEW prefs AS SELECT * FROM other",
         ""},
    };
    for (const Case& c : cases) {
        // The whole directory goes, not just the database, which also clears away the file the
        // previous row had set aside.
        store.reset();
        fs::remove_all(dir);
        fs::create_directories(dir);
        sqlite3* db = nullptr;
        // Nothing is at the path now, so this creates a new file for the row's own table.
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK) << c.what;
        sqlite3_close(db);

        testing_support::LogCapture log;
        Reopen();
        ASSERT_EQ(log.lines.size(), 1u) << c.what;
        EXPECT_EQ(log.lines[0].rfind("settings store " + path + " is unreadable (", 0), 0u) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.why), std::string::npos) << log.lines[0];
        // The line also names where the old file went, so its user can find it again.
        EXPECT_NE(log.lines[0].find(path + ".corrupt-"), std::string::npos) << log.lines[0];
        // The fresh store takes writes and keeps them.
        EXPECT_TRUE(store->SetInt("Kills", 3)) << c.what;
        Reopen();
        EXPECT_EQ(store->GetInt("Kills"), 3) << c.what;
        // A store that had fallen back to memory could also accept the write, so this makes sure
        // that the fresh one is backed by the file.
        EXPECT_FALSE(store->inMemory()) << c.what;
    }
}

TEST_F(PrefsStoreTest, WhenTheFileStopsTakingWritesTheRunGoesOnInMemory) {
    // Both entries must be in the file, and the store closed, before the fork: an SQLite
    // connection must not be carried over into a child process.
    store->SetInt("Kills", 7);
    store->SetString("Detail", "Low");
    store.reset();
    // A child that can write no more bytes to any file: its writes fail as on a full disk.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Going over the file size limit raises this signal, which ends the process by default.
        // Once it is ignored, the write fails with an error that the store can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        std::string error;
        // Opened before the limit is set, so that the store starts out on the file and meets the
        // failure only on a later write.
        auto mine = engine::PrefsStore::Open(path, error);
        if (!mine) ::_exit(10);
        // Soft and hard limit are both zero. They apply to the child alone, so the parent can go
        // on writing its own files.
        rlimit none{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &none);
        int lines = 0;
        // Only lines about the move to memory are counted; the exit code below demands exactly
        // one, although two writes follow.
        engine::log::SetSink([&](engine::log::Level, std::string_view m) {
            if (m.find("kept in memory") != std::string_view::npos) ++lines;
        });
        // The notice is taken through the static Prefs functions, so the store must be the current
        // one first.
        engine::Prefs::SetCurrent(mine);
        const bool before = engine::Prefs::TakeMemoryNotice();
        // The order counts: the first SetInt is what meets the full file, and it must still report
        // success, with the store in memory afterwards. "Detail" was written before the fork, so
        // reading "Low" shows that the old entries came along too.
        bool ok = mine->SetInt("Kills", 8) && mine->inMemory() && mine->GetInt("Kills") == 8 &&
                  mine->GetString("Detail") == "Low" && mine->SetInt("Deaths", 1) && mine->GetInt("Deaths") == 1;
        // The player is told once.
        ok = ok && !before && engine::Prefs::TakeMemoryNotice() && !engine::Prefs::TakeMemoryNotice();
        ::_exit(!ok ? 11 : lines != 1 ? 12 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code, so this is checked before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no store, 11: the run lost a write, 12: not one log line";
    // The file holds what it held before the writes were refused.
    Reopen();
    // Still 7 and not the child's 8, and "Deaths" was not stored: what the child wrote in memory
    // ended with it.
    EXPECT_EQ(store->GetInt("Kills"), 7);
    EXPECT_FALSE(store->HasKey("Deaths"));
}

// The link points to a file that does not exist. Creating a database through it would bring that
// file into being, so its absence afterwards shows that the link was not followed.
TEST_F(PrefsStoreTest, ASymlinkedStoreIsRefusedWithAClearLine) {
    store.reset();
    // The fixture has already made a store here, and a link cannot be created over an existing
    // file.
    fs::remove(path);
    const fs::path target = dir / "elsewhere.db";
    fs::create_symlink(target, path);
    std::string error;
    EXPECT_EQ(engine::PrefsStore::Open(path, error), nullptr);
    EXPECT_NE(error.find(path + ": it is a symbolic link"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(target));
    fs::remove(path);
}

// The second connection holds the write lock for about 200 ms. SetInt must wait that out and
// succeed, where without any waiting SQLite would report the database as busy at once.
TEST_F(PrefsStoreTest, ASecondGameOnTheSameFileWaitsForTheFirstsWrite) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at the start of the transaction. The INSERT names no columns,
    // so it relies on the table being just key and value.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES ('Other', 1);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Until the join, only this thread uses the other connection, which is why it is closed after
    // that.
    std::thread finisher([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    EXPECT_TRUE(store->SetInt("Mine", 2));
    finisher.join();
    sqlite3_close(other);
    EXPECT_EQ(store->GetInt("Other"), 1);
    EXPECT_EQ(store->GetInt("Mine"), 2);
}

// Reading a count and writing it back in two steps would lose some: two programs could both read
// 10 and both write 11. IncrementInt must do both as one step for the total to come out right.
TEST_F(PrefsStoreTest, TwoGamesCountingOnOneFileLoseNoCount) {
    // Each child is a second program on the file, counting as fast as it can.
    constexpr int kGames = 3, kEach = 150;
    store->SetInt("Kills", 0);
    std::vector<pid_t> children;
    for (int g = 0; g < kGames; ++g) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::string error;
            // Each child opens a store of its own and does not touch the one inherited from the
            // parent.
            auto mine = engine::PrefsStore::Open(path, error);
            bool ok = mine != nullptr;
            // Stops at the first failed increment, which the parent then sees as exit code 1.
            for (int i = 0; ok && i < kEach; ++i) ok = mine->IncrementInt("Kills", 1);
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    // Every child must have finished before the total is read.
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // 3 games of 150 counts each make 450.
    EXPECT_EQ(store->GetInt("Kills"), kGames * kEach);
}

// A count that would leave the range of an int stays at its end: INT_MAX plus 1 is still INT_MAX,
// with a log line and a successful return. Text under the key counts as nothing there, so adding 1
// gives 1.
TEST_F(PrefsStoreTest, ACountStaysWithinThirtyTwoBits) {
    struct Case {
        const char* what;
        std::function<void()> before;
        int by;
        int after;
        bool logged;
    } cases[] = {
        {"absent", [] {}, 1, 1, false},
        {"an ordinary count", [&] { store->SetInt("Kills", 14); }, 1, 15, false},
        {"at the top", [&] { store->SetInt("Kills", INT_MAX); }, 1, INT_MAX, true},
        {"at the bottom", [&] { store->SetInt("Kills", INT_MIN); }, -1, INT_MIN, true},
        {"a string in its place", [&] { store->SetString("Kills", "many"); }, 1, 1, false},
    };
    for (const Case& c : cases) {
        // Gives the "absent" row its missing key and keeps the other rows free of what the last
        // one left.
        store->DeleteKey("Kills");
        c.before();
        // Starts after the row's own setup, so only lines from the increment are looked at.
        testing_support::LogCapture log;
        int written = 0;
        EXPECT_TRUE(store->IncrementInt("Kills", c.by, &written)) << c.what;
        EXPECT_EQ(written, c.after) << c.what;
        // The default -7 is no row's result, so an entry that is missing or not an int cannot pass
        // as right. The stored value and the one handed back must agree.
        EXPECT_EQ(store->GetInt("Kills", -7), c.after) << c.what;
        EXPECT_EQ(log.Contains("\"Kills\" stays at"), c.logged) << c.what;
    }
}

// The current store is shared by the whole process, so the one found here is remembered and put
// back at the end.
TEST_F(PrefsStoreTest, TheFacadeWorksOnTheCurrentStore) {
    auto previous = engine::Prefs::SetCurrent(nullptr);
    {
        testing_support::LogCapture log;
        // With no store set, a read gives the caller's default and writes return false.
        EXPECT_EQ(engine::Prefs::GetInt("Kills", 4), 4);
        EXPECT_FALSE(engine::Prefs::SetInt("Kills", 5));
        EXPECT_FALSE(engine::Prefs::SetString("Detail", "Low"));
        EXPECT_EQ(log.lines.size(), 1u);  // one warning, not one per write
    }
    engine::Prefs::SetCurrent(store);
    EXPECT_TRUE(engine::Prefs::SetInt("Kills", 5));
    EXPECT_TRUE(engine::Prefs::SetFloat("Volume", 0.5f));
    EXPECT_TRUE(engine::Prefs::SetString("Detail", "Low"));
    // Read from the store directly, to show that the static functions wrote to this very object.
    EXPECT_EQ(store->GetInt("Kills"), 5);
    EXPECT_EQ(engine::Prefs::GetFloat("Volume"), 0.5f);
    EXPECT_EQ(engine::Prefs::GetString("Detail"), "Low");
    EXPECT_TRUE(engine::Prefs::HasKey("Detail"));
    EXPECT_TRUE(engine::Prefs::DeleteKey("Detail"));
    EXPECT_FALSE(engine::Prefs::HasKey("Detail"));
    EXPECT_TRUE(engine::Prefs::DeleteAll());
    EXPECT_FALSE(engine::Prefs::HasKey("Kills"));
    // SetCurrent hands back the store it replaces, which must still be the one set above.
    EXPECT_EQ(engine::Prefs::SetCurrent(previous), store);
}

}  // namespace
