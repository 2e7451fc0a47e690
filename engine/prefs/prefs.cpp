/*
 * Keeps typed key-value entries in one SQLite table, with a static facade on top that forwards to
 * whichever store is current. Opening connects, checks the file's integrity and table shape, and
 * moves an unusable file aside before starting afresh. Getters, setters, counts and deletions lock
 * the store's mutex, then hand a single SQL statement to a common runner, which binds the data,
 * fetches a result and may retry once after recovery or a switch to memory. The runner and its
 * helpers take no lock themselves, so a caller must already hold it. The facade's store pointers
 * and notice flags sit under a separate global mutex, released before a store touches SQLite.
 */
#include "engine/prefs/prefs.h"

#include "engine/core/log.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>

namespace engine {

namespace fs = std::filesystem;

// A tagged value passed to and from the runner: `kind` says which one of `i`, `f` and `s` counts.
// Absent means no row was found, while Other means a row whose type the getters do not serve.
struct PrefsStore::Value {
    Kind kind = Kind::Absent;
    long long i = 0;
    double f = 0;
    std::string s;
};

namespace {

// A second game on the same file holds its write lock for one short transaction at a time.
constexpr int kBusyTimeoutMs = 5000;

// SQLite keeps the primary code in the low byte of an extended one: 267 (SQLITE_CORRUPT_VTAB) &
// 0xff is 11, SQLITE_CORRUPT. Without the mask, extended codes would miss these comparisons.
bool IsCorruption(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A file that opens but cannot serve as the store: set aside like a corrupt one.
constexpr int kUnusable = SQLITE_NOTADB;

// Failures of a write that say the file will take no more writes this run, as opposed to a
// busy lock or a bad statement.
bool IsRefusedWrite(int rc) {
    // Masked for the same reason: 778 (SQLITE_IOERR_WRITE) & 0xff is 10, SQLITE_IOERR. SQLITE_BUSY
    // is left out on purpose of the match, so a lock that times out fails one call without giving
    // up the file.
    int primary = rc & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_IOERR || primary == SQLITE_FULL ||
           primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

std::string Quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

// Builds the name from the UTC time to the second, then tries the suffixes -2, -3 and so on while
// the name is taken. A POSIX rename replaces an existing target, so reusing a name would destroy
// an earlier file set aside.
std::string AsidePath(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = path + ".corrupt-" + stamp;
    std::string aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
    return aside;
}

// Guards the two store pointers and both flags below. It is not recursive: code holding it must
// not call Prefs::Current() or the other accessors that lock it.
std::mutex gCurrentMutex;
std::shared_ptr<PrefsStore> gCurrent;
std::shared_ptr<PrefsStore> gSettings;
// Both flags limit a message to one per current store; SetCurrent clears them.
bool gWarnedNoStore = false;
bool gMemoryNoticeGiven = false;

}  // namespace

// Only a result that counts as corruption leads to recovery. Other failures, such as a directory
// that cannot be opened, leave the file where it is and return null. No lock is needed here,
// because nobody else has the store yet.
std::shared_ptr<PrefsStore> PrefsStore::Open(const std::string& path, std::string& error) {
    std::error_code ec;
    if (path != ":memory:" && fs::is_symlink(path, ec)) {
        error = "cannot open the settings store " + path + ": it is a symbolic link (move it away or replace it with the file)";
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not reach it. If opening fails, the
    // shared pointer destroys the store, which closes its connection.
    std::shared_ptr<PrefsStore> store(new PrefsStore(path));
    std::string why;
    int rc = store->Connect(why);
    if (rc == SQLITE_OK) return store;
    if (IsCorruption(rc) && store->Recover(why)) return store;
    error = "cannot open the settings store " + path + ": " + why;
    return nullptr;
}

PrefsStore::~PrefsStore() { Disconnect(); }

// Clears the handle after closing, so a second call does nothing and the runner can tell a closed
// store by its null `db_`.
void PrefsStore::Disconnect() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// On failure the connection is closed and `db_` is null again; on success `db_` is ready for use.
// Faults that justify replacing the file are returned as SQLITE_CORRUPT or `kUnusable`, which is
// what makes the callers' IsCorruption test choose recovery.
int PrefsStore::Connect(std::string& error) {
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. It holds the detailed
        // message and still has to be closed; a null handle leaves only the generic text for the
        // code.
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        Disconnect();
        return rc;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    std::string answer;
    // Runs one statement and keeps the first column of its last row in `answer`. Clearing it first
    // stops one statement's reply from being taken for the next one's.
    auto exec = [&](const char* sql) {
        answer.clear();
        char* msg = nullptr;
        int r = sqlite3_exec(
            db_, sql,
            [](void* out, int n, char** values, char**) {
                if (n > 0 && values[0]) *static_cast<std::string*>(out) = values[0];
                return 0;
            },
            &answer, &msg);
        if (r != SQLITE_OK) error = msg ? msg : sqlite3_errstr(r);
        sqlite3_free(msg);
        return r;
    };
    // WAL with full sync: a commit is on disk when the call returns, and a crash at any moment
    // leaves the last committed state.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
                            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                            "PRAGMA quick_check"}) {
        // The order matters: the table is created before its shape is checked below, and
        // quick_check comes last so that `answer` holds its verdict when the loop ends.
        rc = exec(sql);
        if (rc != SQLITE_OK) {
            Disconnect();
            // A file that opens but refuses the first write is set aside like a damaged one.
            return (rc & 0xff) == SQLITE_READONLY ? kUnusable : rc;
        }
    }
    // A sound database gives the single row "ok"; any other text describes damage, even though the
    // statement itself succeeded.
    if (answer != "ok") {
        error = "integrity check: " + answer;
        Disconnect();
        return SQLITE_CORRUPT;
    }
    // The table must be the one this code writes: a table of another shape, or a view under
    // its name, would refuse or lose every write of the run.
    std::string shape;
    sqlite3_stmt* st = nullptr;
    // Joins the object's type with its columns and their primary-key positions. The expected table
    // gives "table:key/1,value/0", while a view of the same name starts with "view:". If the query
    // fails or yields null, `shape` stays empty and is rejected below as well.
    if (sqlite3_prepare_v2(db_,
                           "SELECT (SELECT type FROM sqlite_master WHERE name = 'prefs') || ':' || "
                           "group_concat(name || '/' || pk, ',') FROM pragma_table_info('prefs')",
                           -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
        shape = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    if (shape != "table:key/1,value/0") {
        error = "the prefs table is not (key, value) but \"" + shape + "\"";
        Disconnect();
        return kUnusable;
    }
    // Asking for read-write access is not a guarantee: SQLite can open a write-protected file
    // read-only and still report success, so the outcome is checked here.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        error = "the file refuses writes";
        Disconnect();
        return kUnusable;
    }
    return SQLITE_OK;
}

// The new database is filled while the old connection is still open, and `db_` is swapped only
// afterwards. If the memory database cannot be opened, the store keeps its old connection and the
// caller reports the original failure.
bool PrefsStore::FallBackToMemory(const std::string& why) {
    sqlite3* mem = nullptr;
    if (sqlite3_open_v2(":memory:", &mem, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(mem);
        return false;
    }
    sqlite3_exec(mem, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID", nullptr, nullptr, nullptr);
    // What the file holds comes along, so that the run reads on as it wrote.
    sqlite3_stmt* rows = nullptr;
    sqlite3_stmt* put = nullptr;
    // A failure to prepare the read skips the copy, and the run then continues with an empty table
    // in memory.
    if (db_ && sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &rows, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(mem, "INSERT INTO prefs (key, value) VALUES (?1, ?2)", -1, &put, nullptr) == SQLITE_OK) {
        while (sqlite3_step(rows) == SQLITE_ROW) {
            // Binding the column values directly carries their SQLite types over, so an integer
            // stays an integer and the typed getters still find it.
            sqlite3_bind_value(put, 1, sqlite3_column_value(rows, 0));
            sqlite3_bind_value(put, 2, sqlite3_column_value(rows, 1));
            sqlite3_step(put);
            // A stepped statement must be reset before it can take new bindings for the next row.
            sqlite3_reset(put);
        }
    }
    sqlite3_finalize(rows);
    sqlite3_finalize(put);
    // The statements above are finalized first, so none of them still holds the old connection
    // when it is closed.
    Disconnect();
    db_ = mem;
    inMemory_ = true;
    log::Error("settings store " + path_ + ": cannot write (" + why +
               "); progress is kept in memory for the rest of this run and will not be saved");
    return true;
}

// Closes the connection before renaming, since an open one would go on using the moved file. It
// calls Connect rather than Open, so a fresh store that also fails is reported instead of being
// set aside in turn. When this returns false the store is left closed, and later calls fail in the
// runner.
bool PrefsStore::Recover(const std::string& why) {
    Disconnect();
    if (path_ != ":memory:") {
        std::string aside = AsidePath(path_);
        std::error_code ec;
        fs::rename(path_, aside, ec);
        if (ec) {
            log::Error("settings store " + path_ + " is unreadable (" + why + ") and cannot be moved to " +
                       aside + ": " + ec.message());
            return false;
        }
        // The log of the damaged file goes with it; its index is rebuilt from the log.
        if (fs::exists(path_ + "-wal", ec)) fs::rename(path_ + "-wal", aside + "-wal", ec);
        fs::remove(path_ + "-shm", ec);
        log::Warning("settings store " + path_ + " is unreadable (" + why + "); moved it to " + aside +
                     " and started a fresh store");
    }
    std::string error;
    if (Connect(error) != SQLITE_OK) {
        log::Error("settings store " + path_ + ": cannot start a fresh store: " + error);
        return false;
    }
    return true;
}

// `key` is bound as ?1 and `value`, if given, as ?2; `result`, if given, receives the first column
// of the first row. A statement that yields no row still counts as success and leaves `result`
// untouched. The caller must hold the mutex, because recovery and fallback replace `db_`.
bool PrefsStore::Run(const char* sql, std::string_view key, const Value* value, Value* result,
                     const char* what) {
    std::string error;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // These two stand for a closed store. SQLITE_MISUSE matches neither retry condition below,
        // so the call goes straight to the warning.
        int rc = SQLITE_MISUSE;
        error = "the store is closed";
        if (db_) {
            sqlite3_stmt* st = nullptr;
            rc = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
            if (rc == SQLITE_OK) {
                sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                if (value) {
                    switch (value->kind) {
                        case Kind::Int: sqlite3_bind_int64(st, 2, value->i); break;
                        case Kind::Float: sqlite3_bind_double(st, 2, value->f); break;
                        // Text is bound with its length, so it needs no terminating zero.
                        // SQLITE_TRANSIENT makes SQLite take its own copy.
                        default:
                            sqlite3_bind_text(st, 2, value->s.data(), static_cast<int>(value->s.size()),
                                              SQLITE_TRANSIENT);
                    }
                }
                rc = sqlite3_step(st);
                if (rc == SQLITE_ROW && result) {
                    switch (sqlite3_column_type(st, 0)) {
                        case SQLITE_INTEGER:
                            result->kind = Kind::Int;
                            result->i = sqlite3_column_int64(st, 0);
                            break;
                        case SQLITE_FLOAT:
                            result->kind = Kind::Float;
                            result->f = sqlite3_column_double(st, 0);
                            break;
                        case SQLITE_TEXT: {
                            result->kind = Kind::String;
                            // The text is fetched before its byte count, so that the count belongs
                            // to the UTF-8 form. Assigning with a length keeps zero bytes inside
                            // the text.
                            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                            result->s.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
                            break;
                        }
                        default:
                            // Null and blob entries land here: HasKey reports them as present, but
                            // the typed getters return their defaults.
                            result->kind = Kind::Other;
                    }
                }
                // A write that returns its row is done (and committed) when its steps are.
                while (rc == SQLITE_ROW) rc = sqlite3_step(st);
            }
            // The message is copied before the statement is finalized, because later SQLite calls
            // may overwrite it.
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
            sqlite3_finalize(st);
        }
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) return true;
        // The second attempt runs against the fresh, empty store: a read then finds nothing and
        // gives the default, and a write becomes its first entry. The attempt counter prevents a
        // second recovery within one call.
        if (attempt == 0 && IsCorruption(rc) && Recover(error)) continue;
        // Anything that does not begin with SELECT counts as a write, so new read statements must
        // start with exactly that word. A failing read never moves the store to memory.
        const bool write = std::strncmp(sql, "SELECT", 6) != 0;
        if (attempt == 0 && write && !inMemory_ && IsRefusedWrite(rc) && FallBackToMemory(error)) continue;
        break;
    }
    log::Warning("settings store " + path_ + ": cannot " + what + " " + Quoted(key) + ": " + error);
    return false;
}

// A failed read gives the same answer as a missing key, so callers fall back to their defaults;
// the runner has already logged the failure.
PrefsStore::Kind PrefsStore::Lookup(std::string_view key, Value& out) {
    out = Value();
    if (!Run("SELECT value FROM prefs WHERE key = ?1", key, nullptr, &out, "read")) return Kind::Absent;
    return out.kind;
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) {
    std::lock_guard lock(mutex_);
    Value v;
    // SQLite integers have 64 bits. An entry of 3000000000 lies above 2147483647 and gives the
    // default instead of a wrapped number.
    if (Lookup(key, v) != Kind::Int || v.i < std::numeric_limits<int>::min() ||
        v.i > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(v.i);
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) {
    std::lock_guard lock(mutex_);
    Value v;
    // There is no conversion between types: 5 stored by SetInt is an integer entry and gives the
    // default here.
    if (Lookup(key, v) != Kind::Float) return defaultValue;
    return static_cast<float>(v.f);
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) {
    std::lock_guard lock(mutex_);
    Value v;
    if (Lookup(key, v) != Kind::String) return std::string(defaultValue);
    return v.s;
}

bool PrefsStore::HasKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    Value v;
    return Lookup(key, v) != Kind::Absent;
}

namespace {
// The `value` column has no declared type, so SQLite stores what is bound unchanged. Overwriting
// an entry therefore replaces its type along with its value.
constexpr const char* kUpsert = "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                                "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
}

bool PrefsStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    Value v;
    v.kind = Kind::Int;
    v.i = value;
    return Run(kUpsert, key, &v, nullptr, "write");
}

bool PrefsStore::SetFloat(std::string_view key, float value) {
    std::lock_guard lock(mutex_);
    // SQLite turns a bound NaN into NULL, which no getter could read back as a float.
    if (!std::isfinite(value)) {
        log::Warning("settings store " + path_ + ": refused to write " + Quoted(key) + ": " +
                     std::to_string(value) + " is not a finite number");
        return false;
    }
    Value v;
    v.kind = Kind::Float;
    // Widening a float to double is exact, so narrowing it again in GetFloat returns the same
    // number.
    v.f = value;
    return Run(kUpsert, key, &v, nullptr, "write");
}

bool PrefsStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    Value v;
    v.kind = Kind::String;
    v.s = std::string(value);
    return Run(kUpsert, key, &v, nullptr, "write");
}

bool PrefsStore::SetMany(std::initializer_list<PrefsEntry> entries) {
    std::lock_guard lock(mutex_);
    // The entries travel as one JSON object bound as one parameter, read back by SQLite's
    // json_each: one statement, so one transaction, and keys and texts stay data.
    nlohmann::json object = nlohmann::json::object();
    // All floats are checked before any SQL runs, so a refusal here leaves the store untouched.
    // Assigning into the object lets a later entry replace an earlier one with the same key.
    for (const PrefsEntry& e : entries) {
        if (const float* f = std::get_if<float>(&e.value); f && !std::isfinite(*f)) {
            log::Warning("settings store " + path_ + ": refused to write " + Quoted(e.key) + ": " +
                         std::to_string(*f) + " is not a finite number; nothing of this write was kept");
            return false;
        }
        std::visit([&](const auto& v) { object[std::string(e.key)] = v; }, e.value);
    }
    if (object.empty()) return true;
    std::string text;
    try {
        // The strict handler throws on invalid UTF-8 rather than substituting characters. Finite
        // floats are written with a decimal point or exponent, so 1.0f travels as 1.0 and comes
        // back as a float entry, not an integer.
        text = object.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    } catch (const nlohmann::json::exception&) {
        std::string keys;
        for (const PrefsEntry& e : entries) keys += (keys.empty() ? "" : ", ") + Quoted(e.key);
        log::Warning("settings store " + path_ + ": refused to write " + keys +
                     ": a key or a text is not UTF-8; nothing of this write was kept");
        return false;
    }
    // "WHERE true" tells SQLite's parser that ON CONFLICT belongs to the insert, not the join.
    return Run("INSERT INTO prefs (key, value) SELECT key, value FROM json_each(?1) WHERE true "
               "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
               text, nullptr, nullptr, "write the entries");
}

// A missing key starts at `by`, and an entry of another type or outside 32 bits is replaced by it.
// Otherwise the sum is formed in 64 bits and then clamped: 2147483640 plus 10 is 2147483650, which
// is stored as 2147483647. RETURNING hands back the stored value, so no second read is needed.
bool PrefsStore::IncrementInt(std::string_view key, int by, int* result) {
    std::lock_guard lock(mutex_);
    // The read and the write are one statement: SQLite runs it as one transaction, under the
    // file's write lock, so a second game on the same file cannot slip a count in between.
    constexpr const char* kIncrement =
        "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = CASE "
        "WHEN typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647 "
        "THEN max(-2147483648, min(2147483647, value + excluded.value)) ELSE excluded.value END "
        "RETURNING value";
    Value v;
    v.kind = Kind::Int;
    v.i = by;
    Value written;
    if (!Run(kIncrement, key, &v, &written, "count up")) return false;
    const long long now = written.kind == Kind::Int ? written.i : 0;
    // Adding 0 to a count already at its limit stays silent.
    if (by != 0 && (now == std::numeric_limits<int>::max() || now == std::numeric_limits<int>::min()))
        log::Warning("settings store " + path_ + ": " + Quoted(key) + " stays at " + std::to_string(now) +
                     ", the limit of a 32-bit count");
    if (result) *result = static_cast<int>(now);
    return true;
}

bool PrefsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    return Run("DELETE FROM prefs WHERE key = ?1", key, nullptr, nullptr, "delete");
}

bool PrefsStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    // ?1 is bound but unused, so that every statement goes through the one runner.
    return Run("DELETE FROM prefs WHERE ?1 IS NOT NULL", "*", nullptr, nullptr, "delete");
}

bool PrefsStore::DeleteAllExcept(std::initializer_list<std::string_view> keep) {
    std::lock_guard lock(mutex_);
    // One statement, so one transaction. The kept keys travel as one parameter, each between
    // unit separators, so that they stay data whatever they hold.
    constexpr char kSeparator = '\x1f';
    std::string kept(1, kSeparator);
    for (std::string_view key : keep) {
        // A separator inside a kept key would also protect its parts: keeping "a", 0x1f, "b" as
        // one key would spare the separate keys "a" and "b".
        if (key.find(kSeparator) != std::string_view::npos || key.find('\0') != std::string_view::npos) {
            log::Warning("settings store " + path_ + ": cannot keep " + Quoted(key) +
                         " through a clear: the key holds a control character; nothing was deleted");
            return false;
        }
        kept.append(key).push_back(kSeparator);
    }
    // Keeping "a" and "b" binds 0x1f a 0x1f b 0x1f. The key "a" is found between its separators
    // and stays, while "ab" is not found and goes. With an empty list the parameter is one lone
    // separator, too short to match, so all entries are deleted.
    return Run("DELETE FROM prefs WHERE instr(?1, char(31) || key || char(31)) = 0", kept, nullptr, nullptr,
               "clear the store keeping");
}

// ---------------------------------------------------------------- the facade

std::shared_ptr<PrefsStore> Prefs::Current() {
    // Returning a copy of the shared pointer keeps the store alive for the caller, even if another
    // thread replaces it meanwhile.
    std::lock_guard lock(gCurrentMutex);
    return gCurrent;
}

std::shared_ptr<PrefsStore> Prefs::SetCurrent(std::shared_ptr<PrefsStore> store) {
    std::lock_guard lock(gCurrentMutex);
    gWarnedNoStore = false;
    gMemoryNoticeGiven = false;
    // After the swap `store` holds the previous one. It goes back to the caller, so its connection
    // is not closed while the global mutex is held.
    std::swap(gCurrent, store);
    return store;
}

std::shared_ptr<PrefsStore> Prefs::Settings() {
    std::lock_guard lock(gCurrentMutex);
    return gSettings;
}

// Leaves the two notice flags alone, since they concern the current store.
std::shared_ptr<PrefsStore> Prefs::SetSettings(std::shared_ptr<PrefsStore> store) {
    std::lock_guard lock(gCurrentMutex);
    std::swap(gSettings, store);
    return store;
}

namespace {
std::shared_ptr<PrefsStore> StoreForWrite() {
    // Current() locks and releases the global mutex itself, so it has to finish before the lock
    // below is taken.
    auto s = Prefs::Current();
    if (!s) {
        std::lock_guard lock(gCurrentMutex);
        if (!gWarnedNoStore) log::Warning("settings store: none is open; the write is dropped");
        gWarnedNoStore = true;
    }
    return s;
}
}  // namespace

int Prefs::GetInt(std::string_view key, int d) {
    auto s = Current();
    return s ? s->GetInt(key, d) : d;
}
float Prefs::GetFloat(std::string_view key, float d) {
    auto s = Current();
    return s ? s->GetFloat(key, d) : d;
}
std::string Prefs::GetString(std::string_view key, std::string_view d) {
    auto s = Current();
    return s ? s->GetString(key, d) : std::string(d);
}
bool Prefs::HasKey(std::string_view key) {
    auto s = Current();
    return s && s->HasKey(key);
}
bool Prefs::SetInt(std::string_view key, int v) {
    auto s = StoreForWrite();
    return s && s->SetInt(key, v);
}
bool Prefs::SetFloat(std::string_view key, float v) {
    auto s = StoreForWrite();
    return s && s->SetFloat(key, v);
}
bool Prefs::SetString(std::string_view key, std::string_view v) {
    auto s = StoreForWrite();
    return s && s->SetString(key, v);
}
bool Prefs::SetMany(std::initializer_list<PrefsEntry> entries) {
    auto s = StoreForWrite();
    return s && s->SetMany(entries);
}
bool Prefs::TakeMemoryNotice() {
    // Fetched before locking, as Current() takes the same mutex. The flag is tested and set under
    // one lock, so two threads cannot both receive the notice.
    auto s = Current();
    std::lock_guard lock(gCurrentMutex);
    if (!s || !s->inMemory() || gMemoryNoticeGiven) return false;
    gMemoryNoticeGiven = true;
    return true;
}

bool Prefs::IncrementInt(std::string_view key, int by, int* result) {
    auto s = StoreForWrite();
    return s && s->IncrementInt(key, by, result);
}
bool Prefs::DeleteKey(std::string_view key) {
    auto s = StoreForWrite();
    return s && s->DeleteKey(key);
}
bool Prefs::DeleteAll() {
    auto s = StoreForWrite();
    return s && s->DeleteAll();
}
bool Prefs::DeleteAllExcept(std::initializer_list<std::string_view> keep) {
    auto s = StoreForWrite();
    return s && s->DeleteAllExcept(keep);
}

}  // namespace engine
