// Outbox: post bodies waiting to reach their service (the session documents).  A body
// is committed to an SQLite file in the data folder before its post starts, and leaves
// only when the service has taken it (or refused it for good), so a failed post, a
// killed process or a quit before the answer loses nothing.  A failed entry waits
// before it is due again, twice as long after each failure (30 s up to an hour).
// Entries older than a week, and the oldest beyond 50, are dropped with a log line.
//
// When the file cannot be opened the outbox lives in memory for the run.  Main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace http {

class Outbox {
public:
    static constexpr const char* kFileName = "outbox.sqlite3";
    static constexpr int64_t kMaxAgeSeconds = 7 * 24 * 3600;
    static constexpr int kMaxCount = 50;

    struct Entry {
        int64_t id = 0;
        int64_t created = 0;  // Unix seconds
        int attempts = 0;     // failed posts so far
        std::string body;
    };

    // Unix seconds; the system clock when empty (tests pass their own).
    using Clock = std::function<int64_t()>;
    explicit Outbox(Clock clock = {});
    void SetClock(Clock clock) { clock_ = std::move(clock); }
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    // Opens (creating) the file; false, with one error line, when it fell back to memory.
    bool Open(const std::filesystem::path& file);
    void Close();
    bool IsBackedByFile() const { return backedByFile_; }

    // Committed before it returns; the new entry's id, 0 when it could not be stored.
    int64_t Add(const std::string& body);
    void Remove(int64_t id);
    // One more failed post: the entry is due again after BackOff(attempts).
    void MarkFailed(int64_t id);
    // Entries whose wait is over (every entry with includeWaiting), oldest first.
    std::vector<Entry> Due(bool includeWaiting = false) const;
    // When the earliest waiting entry becomes due (Unix seconds); none when empty.
    std::optional<int64_t> NextDue() const;
    int Count() const;
    // Drops what is too old or beyond the count; returns how many went.
    int Prune();

    static int64_t BackOff(int attempts);
    int64_t Now() const;

private:
    bool Exec(const char* sql) const;
    void OpenMemory();

    Clock clock_;
    sqlite3* db_ = nullptr;
    bool backedByFile_ = false;
};

}  // namespace http
