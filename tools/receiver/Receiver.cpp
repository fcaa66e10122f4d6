/*
 * Takes in posted session documents over HTTP and keeps the valid ones in an SQLite table. Start
 * opens the database, then picks a route by fail mode: an httplib server whose handler passes the
 * body to Accept, or a plain TCP socket served by RawLoop. Both routes run on thread_ and watch
 * stopping_. Stop raises that flag, joins the thread, and only then frees the server, socket and
 * database that the thread uses. The stored sessions are read back through Column, which shares
 * dbMutex_ with the insert.
 */
#include "tools/receiver/Receiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tools/receiver/SessionSchema.h"

namespace receiver {

// On false, out keeps its earlier value. FailMode::None has no spelling here, so it can only come
// from the default.
bool ParseFailMode(const std::string& text, FailMode& out) {
    if (text == "down") out = FailMode::Down;
    else if (text == "slow") out = FailMode::Slow;
    else if (text == "500") out = FailMode::Error500;
    else if (text == "garbage") out = FailMode::Garbage;
    else return false;
    return true;
}

Receiver::Receiver(Options options) : options_(std::move(options)) {}

Receiver::~Receiver() { Stop(); }

// httplib runs handlers on a pool of threads, so the callback can be entered from several threads
// at once and must cope with that.
void Receiver::Log(const std::string& line) const {
    if (options_.log) options_.log(line);
}

bool Receiver::Start() {
    std::string file = options_.db.empty() ? ":memory:" : options_.db;
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK ||
        sqlite3_exec(db_,
                     "PRAGMA journal_mode=WAL;"
                     "CREATE TABLE IF NOT EXISTS sessions("
                     " key TEXT PRIMARY KEY NOT NULL,"
                     " received TEXT NOT NULL DEFAULT (datetime('now')),"
                     " body TEXT NOT NULL)",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        // SQLite normally hands back a handle even when opening fails, and the error text is read
        // from it. A null handle means it could not be allocated. The handle stays in db_ for Stop
        // to close.
        error_ = "cannot open " + file + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
        return false;
    }
    if (options_.fail == FailMode::Down || options_.fail == FailMode::Garbage) return StartRaw();

    server_ = std::make_unique<httplib::Server>();
    // One post per connection: a stop does not wait for idle keep-alive connections.
    server_->set_keep_alive_max_count(1);
    // The version part takes one or more digits, so /v6/analytics/session and
    // /v12/analytics/session both reach this handler.
    server_->Post(R"(/v\d+/analytics/session)", [this](const httplib::Request& req, httplib::Response& res) {
        ++posts_;
        if (options_.fail == FailMode::Error500) {
            Log("POST " + req.path + ": answered 500 (--fail 500)");
            res.status = 500;
            res.set_content("failing on purpose", "text/plain");
            return;
        }
        // Slow mode stores the session before it waits, so a client that gives up and posts again
        // finds its key already present and gets stored as false.
        auto [status, answer] = Accept(req.body);
        if (options_.fail == FailMode::Slow) {
            std::unique_lock<std::mutex> lock(waitMutex_);
            // The wait releases waitMutex_, so several slow answers run down side by side. The
            // predicate lets a stop end the wait before slowSeconds have passed.
            waitStop_.wait_for(lock, std::chrono::duration<double>(options_.slowSeconds), [this] { return stopping_.load(); });
        }
        res.status = status;
        res.set_content(answer, "application/json");
    });
    // Both branches come down to a real port or -1. Binding here, before the thread starts, lets
    // Start report a taken port and makes port() valid once it returns.
    port_ = options_.port == 0 ? server_->bind_to_any_port(options_.host)
                               : (server_->bind_to_port(options_.host, options_.port) ? options_.port : -1);
    if (port_ <= 0) {
        error_ = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
        return false;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    return true;
}

// Validation must come first: it proves that the members read below exist with the right types, so
// the unchecked lookups and get calls do not meet a missing one.
std::pair<int, std::string> Receiver::Accept(const std::string& body) {
    std::string fault = ValidateSession(body);
    if (!fault.empty()) {
        Log("rejected: " + fault);
        return {400, nlohmann::json{{"error", fault}}.dump()};
    }
    auto doc = nlohmann::json::parse(body);
    const auto& s = doc["session"];
    std::string key = s["key"].get<std::string>();
    bool stored = false;
    {
        // The lock spans the step and sqlite3_changes, because the change count belongs to the
        // connection and another handler's insert could otherwise replace it.
        std::lock_guard<std::mutex> lock(dbMutex_);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, "INSERT OR IGNORE INTO sessions(key, body) VALUES(?1, ?2)", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // The body is stored as it arrived, not written out again from doc, whose json type does
        // not keep member order.
        sqlite3_bind_text(st, 2, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
        // A repeated key still steps to SQLITE_DONE, but OR IGNORE leaves the change count at 0,
        // so stored is true only for a new row.
        stored = sqlite3_step(st) == SQLITE_DONE && sqlite3_changes(db_) == 1;
        sqlite3_finalize(st);
    }
    Log("session " + key + (stored ? "" : " (again, not stored twice)") + ": games " +
        std::to_string(s["games"].size()) + ", won " + std::to_string(s["nb_win"].get<int>()) + ", lost " +
        std::to_string(s["nb_lose"].get<int>()) + ", open " + std::to_string(s["nb_start"].get<int>()) + ", playtime " +
        std::to_string(s["playtime"].get<int>()) + " ms, fps " + std::to_string(s["fps"].get<int>()));
    return {200, nlohmann::json{{"status", "ok"}, {"stored", stored}}.dump()};
}

// Down and garbage speak no HTTP: a bare socket that closes every connection, after
// reading the request and, for garbage, writing bytes that are not an answer.
bool Receiver::StartRaw() {
    rawSocket_ = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(rawSocket_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(options_.port));
    // The host must be a dotted IPv4 address, since inet_pton resolves no names. The chain stops
    // at the first step that fails.
    if (inet_pton(AF_INET, options_.host.c_str(), &addr.sin_addr) != 1 ||
        bind(rawSocket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(rawSocket_, 16) != 0) {
        error_ = "cannot listen on " + options_.host + ":" + std::to_string(options_.port) + ": " + std::strerror(errno);
        close(rawSocket_);
        rawSocket_ = -1;
        return false;
    }
    socklen_t len = sizeof addr;
    // With port 0 the system picks the port at bind time, so the number is read back from the
    // socket.
    getsockname(rawSocket_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { RawLoop(); });
    return true;
}

void Receiver::RawLoop() {
    while (!stopping_) {
        pollfd p{rawSocket_, POLLIN, 0};
        // The 50 ms timeout bounds how long the loop can go without looking at stopping_, and
        // accept is called only once a connection is waiting.
        if (poll(&p, 1, 50) <= 0) continue;
        int client = accept(rawSocket_, nullptr, nullptr);
        if (client < 0) continue;
        // In the raw modes this counts connections, whether or not a request was sent on them.
        ++posts_;
        if (options_.fail == FailMode::Garbage) {
            char buffer[4096];
            pollfd c{client, POLLIN, 0};
            // Waits at most 500 ms for a request and reads it once, up to 4096 bytes, so a silent
            // client cannot hold up this single-threaded loop for long.
            if (poll(&c, 1, 500) > 0) (void)!read(client, buffer, sizeof buffer);
            static const char junk[] = "\x16\x03\x01 this is not an HTTP answer \xff\xfe\r\n\r\n";
            (void)!write(client, junk, sizeof junk - 1);
            Log("connection answered with garbage (--fail garbage)");
        } else {
            Log("connection closed unanswered (--fail down)");
        }
        close(client);
    }
}

// May be called repeatedly: the destructor calls it again after an explicit Stop, and the guards
// and resets turn the second pass into a no-op. The join must precede the releases below it.
void Receiver::Stop() {
    stopping_ = true;
    waitStop_.notify_all();
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
    if (rawSocket_ >= 0) close(rawSocket_);
    rawSocket_ = -1;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

int Receiver::storedCount() const { return static_cast<int>(storedKeys().size()); }

// Returns the first column of each row, or an empty list once Stop has cleared db_, so stored
// sessions have to be read before stopping.
std::vector<std::string> Receiver::Column(const char* sql) const {
    std::vector<std::string> out;
    std::lock_guard<std::mutex> lock(dbMutex_);
    if (!db_) return out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

// The text primary key leaves the table its own rowid, which grows with each insert, so keys and
// bodies come back in order of arrival and match by index.
std::vector<std::string> Receiver::storedKeys() const { return Column("SELECT key FROM sessions ORDER BY rowid"); }
std::vector<std::string> Receiver::storedBodies() const { return Column("SELECT body FROM sessions ORDER BY rowid"); }

}  // namespace receiver
