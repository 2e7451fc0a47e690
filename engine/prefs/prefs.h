#pragma once
// The settings store: a persistent map from string keys to int, float or string entries, in
// an SQLite file under the data directory. Absence is a state of its own: a key is absent,
// or holds exactly one entry of one type. Every write is committed (and synced) before the
// call returns, so a crash never loses an acknowledged write or damages the file.
//
// Game code uses the static facade, which works on the current store:
//   int kills = engine::Prefs::GetInt("Kills", 0);
//   engine::Prefs::SetString("Finished", "True");
//   engine::Prefs::IncrementInt("Kills", 1, &kills);   // a counter: read and write in one

#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// One entry of a write of several at once (`PrefsStore::SetMany`).
struct PrefsEntry {
    std::string_view key;
    std::variant<int, float, std::string_view> value;
};

class PrefsStore {
public:
    // Opens the store at `path`, creating it if needed; ":memory:" opens one that is never
    // saved. A file that SQLite finds corrupt or not a database, or one that opens but cannot
    // serve (a `prefs` table of another shape, a view in its place, a file that refuses
    // writes), is renamed aside (one log line names both paths) and a fresh store starts in
    // its place. Null, with `error`, when the file cannot be opened at all, or is a symbolic
    // link (the store is never written through one).
    static std::shared_ptr<PrefsStore> Open(const std::string& path, std::string& error);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    const std::string& path() const { return path_; }
    // True once writes to the file failed during the run (a full disk, a file made read-only
    // under the game): the entries were copied into memory, where the run goes on.
    bool inMemory() const { return inMemory_; }

    // The entry, or `defaultValue` when the key is absent or holds another type.
    int GetInt(std::string_view key, int defaultValue = 0);
    float GetFloat(std::string_view key, float defaultValue = 0);
    std::string GetString(std::string_view key, std::string_view defaultValue = {});
    // Replace any entry of the key. False (with a log line) when nothing was written.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);  // refuses NaN and infinities
    bool SetString(std::string_view key, std::string_view value);
    // Replaces the entries of several keys in one transaction: a crash leaves the store with
    // all of them written or none. Of two entries of one key the later wins. Refuses the whole
    // write (with a log line) when a float is not finite or a key or text is not UTF-8.
    bool SetMany(std::initializer_list<PrefsEntry> entries);
    bool HasKey(std::string_view key);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    // Deletes every entry but those of the `keep` keys, in one transaction: a crash leaves
    // the store as it was or with the kept entries alone, never without them. Keys holding
    // the characters 0x00 or 0x1f cannot be kept (refused, with a log line).
    bool DeleteAllExcept(std::initializer_list<std::string_view> keep);
    // Adds `by` to the int entry (an absent key or one of another type counts as 0) in one
    // statement, so one transaction: two programs counting on the same file never lose a
    // count. The sum stays within 32 bits (saturating, with a log line at the limit). The
    // value written goes to `result`. False (with a log line) when nothing was written.
    bool IncrementInt(std::string_view key, int by, int* result = nullptr);

private:
    enum class Kind { Absent, Int, Float, String, Other };
    struct Value;
    struct Statement;

    explicit PrefsStore(std::string path) : path_(std::move(path)) {}
    // Opens the connection and checks the file; the SQLite result code on failure.
    int Connect(std::string& error);
    void Disconnect();
    // Renames a corrupt file aside and starts afresh.
    bool Recover(const std::string& why);
    // Copies the entries into an in-memory database and carries on there (one log line).
    bool FallBackToMemory(const std::string& why);
    // Runs one statement with the key (and a value) bound, retrying once after recovering
    // from a store found corrupt while it ran. False (logged) on failure.
    bool Run(const char* sql, std::string_view key, const Value* value, Value* result, const char* what);
    Kind Lookup(std::string_view key, Value& out);

    std::string path_;
    sqlite3* db_ = nullptr;
    bool inMemory_ = false;
    std::mutex mutex_;
};

class Prefs {
public:
    // The store the facade uses; null when none is open (reads then give their defaults and
    // writes are refused).
    static std::shared_ptr<PrefsStore> Current();
    // Makes `store` current and returns the one it replaces.
    static std::shared_ptr<PrefsStore> SetCurrent(std::shared_ptr<PrefsStore> store);

    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);
    static bool SetMany(std::initializer_list<PrefsEntry> entries);
    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();
    static bool DeleteAllExcept(std::initializer_list<std::string_view> keep);
    static bool IncrementInt(std::string_view key, int by, int* result = nullptr);
    // True once, after the current store has fallen back to memory: the program tells the
    // player that progress will not be kept (App::Run shows a notice).
    static bool TakeMemoryNotice();

    // The player's own settings (controls, display, sound) live in a store
    // of their own, settings.db beside prefs.db, written and recovered the same way, so that
    // clearing the progress store never resets them. Null when none is open.
    static std::shared_ptr<PrefsStore> Settings();
    // Makes `store` the settings store and returns the one it replaces.
    static std::shared_ptr<PrefsStore> SetSettings(std::shared_ptr<PrefsStore> store);
};

}  // namespace engine
