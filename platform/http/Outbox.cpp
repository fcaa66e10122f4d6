/*
 * Stores post bodies as rows of one SQLite table and decides from each row's next_try when it may
 * be sent again. Open picks the file or, on failure, a memory database with the same schema, so
 * the other methods run the same SQL on either. A caller adds a body, posts it, then calls Remove
 * once it is settled or MarkFailed, which counts the failure and moves next_try on; Due hands back
 * the rows whose time has come. Times come from Now, so a clock passed in governs waiting and age
 * alike.
 */
#include "platform/http/Outbox.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>

#include "platform/engine/Log.h"

namespace http {
namespace {

constexpr const char* kTag = "[http] outbox: ";

// Same durability as the preferences: a commit is in the kernel once it returns.
constexpr const char* kSchemaSql =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS outbox("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " created INTEGER NOT NULL,"
    " attempts INTEGER NOT NULL DEFAULT 0,"
    " next_try INTEGER NOT NULL,"
    " body TEXT NOT NULL)";

// A prepared statement finalised at scope exit; parameters are always bound.
struct Statement {
    // Stays null without a database or when the SQL fails to compile, which the bool conversion
    // reports; finalising null does nothing.
    sqlite3_stmt* st = nullptr;
    Statement(sqlite3* db, const char* sql) {
        if (db) sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    }
    ~Statement() { sqlite3_finalize(st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return st != nullptr; }
};

}  // namespace

Outbox::Outbox(Clock clock) : clock_(std::move(clock)) {}

Outbox::~Outbox() { Close(); }

int64_t Outbox::Now() const {
    if (clock_) return clock_();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

int64_t Outbox::BackOff(int attempts) {
    if (attempts <= 0) return 0;
    int64_t wait = 30;
    // One failure waits 30 s, four wait 240 s, and eight reach 3840, cut to 3600. Stopping at 3600
    // also keeps a high count from overflowing the doubling.
    for (int i = 1; i < attempts && wait < 3600; ++i) wait *= 2;
    return std::min<int64_t>(wait, 3600);
}

bool Outbox::Exec(const char* sql) const {
    char* error = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        engine::Log::Error(std::string(kTag) + (error ? error : sqlite3_errstr(rc)));
        sqlite3_free(error);
        return false;
    }
    return true;
}

void Outbox::OpenMemory() {
    sqlite3_open(":memory:", &db_);
    Exec(kSchemaSql);
    backedByFile_ = false;
}

bool Outbox::Open(const std::filesystem::path& file) {
    Close();
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        // Set before the schema runs, so that a lock held by another connection is waited for up
        // to 200 ms instead of failing at once.
        sqlite3_busy_timeout(db_, 200);
        char* error = nullptr;
        rc = sqlite3_exec(db_, kSchemaSql, nullptr, nullptr, &error);
        if (rc == SQLITE_OK) {
            backedByFile_ = true;
            return true;
        }
        engine::Log::Error(std::string(kTag) + file.string() + ": " + (error ? error : sqlite3_errstr(rc)) +
                           "; unsent posts are kept for this run only");
        sqlite3_free(error);
    } else {
        engine::Log::Error(std::string(kTag) + "cannot open " + file.string() + ": " +
                           (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)) +
                           "; unsent posts are kept for this run only");
    }
    // SQLite can hand out a handle even when opening fails, so it is closed after either failure;
    // closing null does nothing.
    sqlite3_close(db_);
    db_ = nullptr;
    OpenMemory();
    return false;
}

void Outbox::Close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    backedByFile_ = false;
}

int64_t Outbox::Add(const std::string& body) {
    if (!db_) OpenMemory();
    // Parameter 1 fills both created and next_try, so a new entry is due at once. With no
    // transaction open, the insert commits as the step finishes.
    Statement s(db_, "INSERT INTO outbox(created, next_try, body) VALUES(?1, ?1, ?2)");
    if (!s) return 0;
    sqlite3_bind_int64(s.st, 1, Now());
    sqlite3_bind_text(s.st, 2, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s.st) != SQLITE_DONE) {
        engine::Log::Error(std::string(kTag) + "a post could not be stored: " + sqlite3_errmsg(db_));
        return 0;
    }
    return sqlite3_last_insert_rowid(db_);
}

void Outbox::Remove(int64_t id) {
    Statement s(db_, "DELETE FROM outbox WHERE id = ?1");
    if (!s) return;
    sqlite3_bind_int64(s.st, 1, id);
    sqlite3_step(s.st);
}

void Outbox::MarkFailed(int64_t id) {
    Statement read(db_, "SELECT attempts FROM outbox WHERE id = ?1");
    if (!read) return;
    sqlite3_bind_int64(read.st, 1, id);
    if (sqlite3_step(read.st) != SQLITE_ROW) return;
    // Two failures stored become three, so the entry waits 120 s from now. An id that is no longer
    // there has returned above.
    int attempts = sqlite3_column_int(read.st, 0) + 1;
    Statement s(db_, "UPDATE outbox SET attempts = ?2, next_try = ?3 WHERE id = ?1");
    sqlite3_bind_int64(s.st, 1, id);
    sqlite3_bind_int(s.st, 2, attempts);
    sqlite3_bind_int64(s.st, 3, Now() + BackOff(attempts));
    sqlite3_step(s.st);
}

std::vector<Outbox::Entry> Outbox::Due(bool includeWaiting) const {
    std::vector<Entry> out;
    Statement s(db_, "SELECT id, created, attempts, body FROM outbox WHERE next_try <= ?1 ORDER BY id");
    if (!s) return out;
    sqlite3_bind_int64(s.st, 1, includeWaiting ? INT64_MAX : Now());
    while (sqlite3_step(s.st) == SQLITE_ROW) {
        Entry e;
        e.id = sqlite3_column_int64(s.st, 0);
        e.created = sqlite3_column_int64(s.st, 1);
        e.attempts = sqlite3_column_int(s.st, 2);
        const unsigned char* text = sqlite3_column_text(s.st, 3);
        // The text is fetched before its byte count, since fetching may convert the value and
        // change the length; the count keeps zero bytes inside a body.
        e.body.assign(reinterpret_cast<const char*>(text), text ? static_cast<size_t>(sqlite3_column_bytes(s.st, 3)) : 0);
        out.push_back(std::move(e));
    }
    return out;
}

std::optional<int64_t> Outbox::NextDue() const {
    Statement s(db_, "SELECT MIN(next_try) FROM outbox");
    // MIN over an empty table still gives one row, holding NULL, so the type has to be checked as
    // well.
    if (!s || sqlite3_step(s.st) != SQLITE_ROW || sqlite3_column_type(s.st, 0) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_int64(s.st, 0);
}

int Outbox::Count() const {
    Statement s(db_, "SELECT COUNT(*) FROM outbox");
    return s && sqlite3_step(s.st) == SQLITE_ROW ? sqlite3_column_int(s.st, 0) : 0;
}

// Age goes first, so the count limit applies to what is left: 53 entries with one too old lose
// one, then two, and the result is 3.
int Outbox::Prune() {
    int dropped = 0;
    {
        Statement s(db_, "DELETE FROM outbox WHERE created < ?1");
        if (!s) return 0;
        sqlite3_bind_int64(s.st, 1, Now() - kMaxAgeSeconds);
        sqlite3_step(s.st);
        int n = sqlite3_changes(db_);
        if (n > 0)
            engine::Log::Warning(std::string(kTag) + "dropped " + std::to_string(n) +
                                 " unsent post(s) older than 7 days");
        dropped += n;
    }
    {
        Statement s(db_, "DELETE FROM outbox WHERE id NOT IN (SELECT id FROM outbox ORDER BY id DESC LIMIT ?1)");
        sqlite3_bind_int(s.st, 1, kMaxCount);
        sqlite3_step(s.st);
        int n = sqlite3_changes(db_);
        if (n > 0)
            engine::Log::Warning(std::string(kTag) + "dropped the " + std::to_string(n) + " oldest unsent post(s) beyond " +
                                 std::to_string(kMaxCount));
        dropped += n;
    }
    return dropped;
}

}  // namespace http
