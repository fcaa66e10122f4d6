// Receiver: a development stand-in for the games service.  It accepts session posts
// on POST /v<version>/analytics/session, checks each document's shape, stores the valid
// ones in SQLite (once per session key: a resent session is answered 200 and not stored
// again) and answers 200, or 400 with the reason.  A fail mode makes it misbehave on
// purpose: down (connections are closed unanswered), slow (answers after a delay),
// 500 (answers every post with 500) or garbage (answers with bytes that are not HTTP).
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

namespace httplib {
class Server;
}

namespace receiver {

enum class FailMode { None, Down, Slow, Error500, Garbage };
// "down", "slow", "500", "garbage"; false for anything else.
bool ParseFailMode(const std::string& text, FailMode& out);

struct Options {
    std::string host = "127.0.0.1";
    int port = 8765;         // 0 picks a free port
    std::string db;          // SQLite file; empty keeps the sessions in memory
    FailMode fail = FailMode::None;
    double slowSeconds = 30;  // how long a slow answer takes
    // One line per post (the command prints it); none when empty.
    std::function<void(const std::string&)> log;
};

class Receiver {
public:
    explicit Receiver(Options options);
    ~Receiver();
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    // Opens the store and starts listening on a thread of its own; false with error().
    bool Start();
    void Stop();
    int port() const { return port_; }
    const std::string& error() const { return error_; }

    int postCount() const { return posts_; }
    int storedCount() const;
    std::vector<std::string> storedKeys() const;
    std::vector<std::string> storedBodies() const;

private:
    // 200 or 400 and the answer's body.
    std::pair<int, std::string> Accept(const std::string& body);
    bool StartRaw();
    void RawLoop();
    void Log(const std::string& line) const;
    std::vector<std::string> Column(const char* sql) const;

    Options options_;
    std::string error_;
    int port_ = 0;
    std::atomic<int> posts_{0};
    std::atomic<bool> stopping_{false};
    mutable std::mutex dbMutex_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<httplib::Server> server_;
    int rawSocket_ = -1;
    std::thread thread_;
    std::mutex waitMutex_;
    std::condition_variable waitStop_;
};

}  // namespace receiver
