#include "platform/engine/Prefs.h"

#include <sqlite3.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <variant>

#include "platform/engine/DataFolder.h"
#include "platform/engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using Value = std::variant<int32_t, float, std::string, int64_t>;

// Stored type names, readable with the sqlite3 shell.  A 64-bit integer has its own
// type so that files written before it existed read exactly as they did.
constexpr const char* kTypeNames[] = {"int", "float", "string", "int64"};

// Durability: WAL with synchronous=NORMAL.  A commit appends the transaction to the
// WAL with write() before sqlite3_step() returns, so once a setter returns the data
// is in the kernel and survives the process being killed (kill -9, a crash); only
// a power cut can roll back the last commits, and never corrupts the file.  FULL
// would add an fsync to every write, which on a phone's flash can stall a frame for
// tens of milliseconds; Save() (pause, quit) checkpoints and syncs instead.
//
// The WAL is folded back often and cut to a small size afterwards, so runs that end
// without a clean close do not leave it growing.
constexpr const char* kSetupSql =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "PRAGMA wal_autocheckpoint=64;"
    "PRAGMA journal_size_limit=262144;";
constexpr const char* kSchemaSql =
    "CREATE TABLE IF NOT EXISTS prefs("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL,"
    " value)";

struct Store {
    std::map<std::string, Value, std::less<>> values;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    fs::path path;
    bool writeFailing = false;  // reported once until a write works again
    // Keys whose last write did not reach the file; written again after the next
    // write that works, so a brief failure loses nothing.
    std::set<std::string, std::less<>> unsaved;
    // Keys whose stored value did not fit the type asked for; reported once each.
    std::set<std::string, std::less<>> misread;
    bool catchingUp = false;

    // A normal exit folds the WAL into the main file, as Close() does.
    ~Store() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        sqlite3_finalize(removeAll);
        sqlite3_close(db);
    }
};

Store& S() {
    static Store s;
    return s;
}

std::string DbError(sqlite3* db, int rc) {
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

void CloseDb() {
    Store& s = S();
    sqlite3_finalize(s.upsert);
    sqlite3_finalize(s.remove);
    sqlite3_finalize(s.removeAll);
    s.upsert = s.remove = s.removeAll = nullptr;
    // The last connection checkpoints the WAL into the main file and deletes it.
    if (s.db) sqlite3_close(s.db);
    s.db = nullptr;
    s.path.clear();
    s.writeFailing = false;
    s.unsaved.clear();
}

// Outcome of one attempt to open and load a file.
struct Attempt {
    int rc = SQLITE_OK;  // SQLITE_OK on success
    std::string error;   // what went wrong, for the error line
    // The entries, when they could be read before the failure (a read-only file).
    std::optional<std::map<std::string, Value, std::less<>>> entries;
};

Attempt Fail(sqlite3* db, int rc, const char* what) {
    return {rc == SQLITE_OK ? SQLITE_ERROR : rc, std::string(what) + ": " + DbError(db, rc), std::nullopt};
}

Attempt LoadRows(sqlite3* db, const fs::path& file, std::map<std::string, Value, std::less<>>& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &st, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc, "reading entries");
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(st, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        const char* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        std::string_view t = type ? type : "";
        if (t == kTypeNames[0]) {
            out[key] = static_cast<int32_t>(sqlite3_column_int(st, 2));
        } else if (t == kTypeNames[3]) {
            out[key] = static_cast<int64_t>(sqlite3_column_int64(st, 2));
        } else if (t == kTypeNames[1]) {
            // SQLite stores NaN as NULL.
            out[key] = sqlite3_column_type(st, 2) == SQLITE_NULL
                           ? std::numeric_limits<float>::quiet_NaN()
                           : static_cast<float>(sqlite3_column_double(st, 2));
        } else if (t == kTypeNames[3]) {
            out[key] = static_cast<int64_t>(sqlite3_column_int64(st, 2));
        } else if (t == kTypeNames[2]) {
            const unsigned char* text = sqlite3_column_text(st, 2);
            out[key] = std::string(reinterpret_cast<const char*>(text),
                                   text ? static_cast<size_t>(sqlite3_column_bytes(st, 2)) : 0);
        } else {
            // Left in the file untouched; a later write of the key replaces it.
            Log::Error("[prefs] entry '" + key + "' of " + file.string() + " has unknown type '" +
                       std::string(t) + "'; ignored");
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return Fail(db, rc, "reading entries");
    return {};
}

// Opens file into the store.  On failure nothing is left open.
Attempt TryOpen(const fs::path& file) {
    Store& s = S();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        Attempt a = Fail(db, rc, "opening");
        sqlite3_close(db);
        return a;
    }
    sqlite3_extended_result_codes(db, 1);
    // Opening may wait a moment for a store still being closed by a process that
    // just ended; once open, writes never wait (see below).
    sqlite3_busy_timeout(db, 2000);

    auto fail = [&](int code, const char* what) {
        Attempt a = Fail(db, code, what);
        sqlite3_close(db);
        return a;
    };
    // A file that opens may still be damaged inside; check every page before use.
    std::string check;
    rc = sqlite3_exec(
        db, "PRAGMA quick_check",
        [](void* out, int, char** cols, char**) {
            auto& text = *static_cast<std::string*>(out);
            if (!text.empty()) text += "; ";
            text += cols[0] ? cols[0] : "";
            return 0;
        },
        &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "checking");
    if (check != "ok") {
        Attempt a{SQLITE_CORRUPT, "integrity check: " + check, std::nullopt};
        sqlite3_close(db);
        return a;
    }
    // Read everything before the first write, so a file that turns out not to be a
    // preferences store is set aside exactly as it was found.
    bool hasTable = false;
    rc = sqlite3_exec(
        db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
        [](void* found, int, char**, char**) {
            *static_cast<bool*>(found) = true;
            return 0;
        },
        &hasTable, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "reading the schema");
    std::map<std::string, Value, std::less<>> values;
    if (hasTable) {
        Attempt loaded = LoadRows(db, file, values);
        if (loaded.rc != SQLITE_OK) {
            sqlite3_close(db);
            return loaded;
        }
    }
    auto failAfterReading = [&](int code, const char* what) {
        Attempt a = fail(code, what);
        a.entries = std::move(values);
        return a;
    };
    if ((rc = sqlite3_exec(db, kSetupSql, nullptr, nullptr, nullptr)) != SQLITE_OK)
        return failAfterReading(rc, "setting up");
    if ((rc = sqlite3_exec(db, kSchemaSql, nullptr, nullptr, nullptr)) != SQLITE_OK)
        return failAfterReading(rc, "creating the table");

    sqlite3_stmt *upsert = nullptr, *remove = nullptr, *removeAll = nullptr;
    rc = sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1,
                            SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(db, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                                &remove, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(db, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT, &removeAll, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        sqlite3_finalize(removeAll);
        return fail(rc, "preparing statements");
    }
    // A WAL left by a run that was killed is folded in now and cut back.
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    // Writes come from the frame; one instance owns the folder, so a busy store means
    // an outside reader, and the write is retried later rather than waited for.
    sqlite3_busy_timeout(db, 0);
    s.db = db;
    s.upsert = upsert;
    s.remove = remove;
    s.removeAll = removeAll;
    s.path = file;
    s.values = std::move(values);
    return {};
}

std::string FileUri(const fs::path& file) {
    std::string uri = "file:";
    for (unsigned char c : fs::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            uri += buf;
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri;
}

// Reads the entries of a store that cannot be written (read-only file or folder).
// A WAL store in a read-only folder cannot get its shared-memory file, so the last
// resort reads it as immutable (no WAL can have been written there either).
std::optional<std::map<std::string, Value, std::less<>>> ReadOnly(const fs::path& file) {
    const std::string immutable = FileUri(file) + "?immutable=1";
    for (const char* name : {file.c_str(), immutable.c_str()}) {
        sqlite3* db = nullptr;
        std::map<std::string, Value, std::less<>> values;
        bool ok = sqlite3_open_v2(name, &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
                  LoadRows(db, file, values).rc == SQLITE_OK;
        sqlite3_close(db);
        if (ok) return values;
    }
    return std::nullopt;
}

// Failures that say nothing about the file's contents: leave the file alone.
bool IsTransient(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM ||
           primary == SQLITE_FULL || primary == SQLITE_INTERRUPT || primary == SQLITE_READONLY;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

fs::path WithSuffix(const fs::path& p, std::string_view suffix) {
    return fs::path(p.native() + std::string(suffix));
}

// Moves file (and its WAL and shared-memory side files, which belong to it and must
// not be replayed into the fresh store) to "<name>.corrupt-<stamp>".  Returns the new
// path, or empty when the file could not be moved.
fs::path SetAside(const fs::path& file, std::string& error) {
    std::string base = file.native() + ".corrupt-" + UtcStamp();
    fs::path aside = base;
    std::error_code ec;
    for (int n = 1; fs::exists(aside, ec) || fs::exists(WithSuffix(aside, "-wal"), ec); ++n)
        aside = base + "-" + std::to_string(n);
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* side : {"-wal", "-shm", "-journal"}) {
        fs::path from = WithSuffix(file, side);
        if (fs::exists(from, ec)) fs::rename(from, WithSuffix(aside, side), ec);
    }
    return aside;
}

// A full or read-only disk fails every write: one line when it starts, one when it ends.
void WriteResult(int rc, std::string_view what, std::string_view key = {}) {
    Store& s = S();
    if (rc == SQLITE_DONE) {
        if (s.writeFailing) Log::Info("[prefs] writing to " + s.path.string() + " works again");
        s.writeFailing = false;
        return;
    }
    if (s.writeFailing) return;
    s.writeFailing = true;
    std::string subject(what);
    if (!key.empty()) subject += " '" + std::string(key) + "'";
    Log::Error("[prefs] cannot " + subject + " in " + s.path.string() + ": " + DbError(s.db, rc) +
               "; changes are kept for this run only until writing works again");
}

void Persist(std::string_view key, const Value& value) {
    Store& s = S();
    if (!s.db) return;
    sqlite3_stmt* st = s.upsert;
    // Keys and values are always bound as parameters, never spliced into SQL.
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, kTypeNames[value.index()], -1, SQLITE_STATIC);
    if (auto* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(st, 3, *i);
    } else if (auto* l = std::get_if<int64_t>(&value)) {
        sqlite3_bind_int64(st, 3, *l);
    } else if (auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(st, 3, *f);
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text(st, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    WriteResult(rc, "store", key);
    if (rc != SQLITE_DONE) {
        s.unsaved.emplace(key);
        return;
    }
    if (auto u = s.unsaved.find(key); u != s.unsaved.end()) s.unsaved.erase(u);
    if (s.unsaved.empty() || s.catchingUp) return;
    // Writing works again: catch up with what failed before.
    s.catchingUp = true;
    auto pending = std::move(s.unsaved);
    s.unsaved.clear();
    for (const std::string& k : pending)
        if (auto it = s.values.find(k); it != s.values.end()) Persist(k, it->second);
    s.catchingUp = false;
}

void Set(std::string_view key, Value value) {
    Store& s = S();
    if (auto m = s.misread.find(key); m != s.misread.end()) s.misread.erase(m);
    auto it = s.values.find(key);
    if (it != s.values.end())
        it->second = std::move(value);
    else
        it = s.values.emplace(std::string(key), std::move(value)).first;
    Persist(key, it->second);
}

std::string Describe(const Value& v) {
    if (auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
    if (auto* l = std::get_if<int64_t>(&v)) return std::to_string(*l);
    if (auto* f = std::get_if<float>(&v)) return std::to_string(*f);
    std::string text = std::get<std::string>(v);
    if (text.size() > 40) text = text.substr(0, 40) + "...";
    return "\"" + text + "\"";
}

// A stored value that does not fit the type read: one line per key until the key is
// written again.  The entry itself stays as it is.
void ReportMisread(std::string_view key, const Value& v, std::string_view wanted, bool converted) {
    Store& s = S();
    if (s.misread.find(key) != s.misread.end()) return;
    s.misread.emplace(key);
    Log::Error("[prefs] " + std::string(key) + " is stored as " + kTypeNames[v.index()] + " " + Describe(v) +
               ", not as " + std::string(wanted) + "; " +
               (converted ? "its text is read as that number" : "the default is used until it is stored again"));
}

const Value* Find(std::string_view key) {
    Store& s = S();
    auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : &it->second;
}

// The whole text as an integer in [lo, hi] (leading/trailing spaces allowed).
std::optional<int64_t> TextToInteger(std::string_view text, int64_t lo, int64_t hi) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    int64_t v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || v < lo || v > hi)
        return std::nullopt;
    return v;
}

std::optional<float> TextToFloat(std::string_view text) {
    std::string t(text);
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(t.c_str(), &end);
    while (end && *end == ' ') ++end;
    if (t.empty() || !end || *end || errno == ERANGE || !std::isfinite(d) ||
        std::fabs(d) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(d);
}

std::optional<int64_t> ReadInteger(std::string_view key, int64_t lo, int64_t hi, std::string_view wanted) {
    const Value* v = Find(key);
    if (!v) return std::nullopt;
    if (auto* i = std::get_if<int32_t>(v)) return *i;
    if (auto* l = std::get_if<int64_t>(v))
        if (*l >= lo && *l <= hi) return *l;
    if (auto* text = std::get_if<std::string>(v)) {
        auto n = TextToInteger(*text, lo, hi);
        ReportMisread(key, *v, wanted, n.has_value());
        return n;
    }
    ReportMisread(key, *v, wanted, false);
    return std::nullopt;
}

}  // namespace

bool Prefs::Open(const fs::path& file) {
    Close();
    Attempt first = TryOpen(file);
    if (first.rc == SQLITE_OK) return true;

    std::error_code ec;
    bool exists = fs::exists(file, ec);
    if (!exists || IsTransient(first.rc)) {
        // A read-only store still gives this run its entries; nothing is written back.
        if (!first.entries && exists && (first.rc & 0xff) == SQLITE_READONLY) first.entries = ReadOnly(file);
        if (first.entries) S().values = std::move(*first.entries);
        Log::Error("[prefs] cannot open preferences file " + file.string() + " for writing (" + first.error +
                   "); " + (first.entries ? "its entries are used but changes are" : "preferences are") +
                   " kept in memory for this run");
        return false;
    }

    std::string moveError;
    fs::path aside = SetAside(file, moveError);
    if (aside.empty()) {
        Log::Error("[prefs] cannot read preferences file " + file.string() + " (" + first.error +
                   ") and cannot move it aside (" + moveError +
                   "); the file is left untouched and preferences are kept in memory for this run");
        return false;
    }
    Attempt fresh = TryOpen(file);
    if (fresh.rc != SQLITE_OK) {
        Log::Error("[prefs] cannot read preferences file " + file.string() + " (" + first.error +
                   "); kept it as " + aside.string() + "; a fresh store cannot be created either (" +
                   fresh.error + "); preferences are kept in memory for this run");
        return false;
    }
    Log::Error("[prefs] cannot read preferences file " + file.string() + " (" + first.error +
               "); kept it as " + aside.string() + " and started a fresh store");
    return true;
}

bool Prefs::OpenInDataFolder() {
    return Open(DataFolder::Get() / kFileName);
}

void Prefs::Close() {
    CloseDb();
    S().values.clear();
    S().misread.clear();
}

bool Prefs::IsOpen() {
    return S().db != nullptr;
}

const fs::path& Prefs::Path() {
    return S().path;
}

void Prefs::SetInt(std::string_view key, int32_t value) {
    Set(key, value);
}
void Prefs::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void Prefs::SetInt64(std::string_view key, int64_t value) {
    // A value that fits keeps the plain integer type, readable by GetInt too.
    if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
        Set(key, static_cast<int32_t>(value));
    else
        Set(key, value);
}

int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) {
    auto v = ReadInteger(key, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), "int");
    return v ? static_cast<int32_t>(*v) : defaultValue;
}

int64_t Prefs::GetInt64(std::string_view key, int64_t defaultValue) {
    auto v = ReadInteger(key, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), "int64");
    return v ? *v : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    const Value* v = Find(key);
    if (!v) return defaultValue;
    if (auto* f = std::get_if<float>(v)) return *f;
    std::optional<float> n;
    if (auto* text = std::get_if<std::string>(v)) n = TextToFloat(*text);
    ReportMisread(key, *v, "float", n.has_value());
    return n.value_or(defaultValue);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    const Value* v = Find(key);
    if (!v) return std::string(defaultValue);
    if (auto* text = std::get_if<std::string>(v)) return *text;
    ReportMisread(key, *v, "string", false);
    return std::string(defaultValue);
}

Prefs::Type Prefs::TypeOf(std::string_view key) {
    const Value* v = Find(key);
    if (!v) return Type::None;
    static constexpr Type kTypes[] = {Type::Int, Type::Float, Type::String, Type::Int64};
    return kTypes[v->index()];
}

bool Prefs::HasKey(std::string_view key) {
    return S().values.find(key) != S().values.end();
}

void Prefs::DeleteKey(std::string_view key) {
    Store& s = S();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    if (s.db) {
        sqlite3_bind_text(s.remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(s.remove);
        sqlite3_reset(s.remove);
        sqlite3_clear_bindings(s.remove);
        WriteResult(rc, "delete", key);
        if (rc != SQLITE_DONE) return;  // the entry stays, in memory as in the file
    }
    s.misread.erase(it->first);
    s.unsaved.erase(it->first);
    s.values.erase(it);
}

void Prefs::DeleteAll() {
    Store& s = S();
    if (s.db) {
        int rc = sqlite3_step(s.removeAll);
        sqlite3_reset(s.removeAll);
        WriteResult(rc, "delete every entry");
        if (rc != SQLITE_DONE) return;
    }
    s.values.clear();
    s.misread.clear();
    s.unsaved.clear();
}

void Prefs::Save() {
    Store& s = S();
    if (!s.db) return;
    // With synchronous=NORMAL a checkpoint syncs the WAL, then the main file.
    int rc = sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY)
        Log::Error("[prefs] cannot save " + s.path.string() + ": " + DbError(s.db, rc));
}

}  // namespace engine
