// The HTTP client against a loopback cpp-httplib server on a thread of its own.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/http/HttpClient.h"

namespace {

using Clock = std::chrono::steady_clock;

// Listens on a port the system picks, so tests need no fixed one. The constructor binds before it
// starts the thread, which means port is known as soon as the object exists.
class LoopbackServer {
public:
    LoopbackServer() {
        server.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            // Written on a server thread, so a test reads it only once its request is done.
            lastContentType = req.get_header_value("Content-Type");
            res.set_content("got " + req.body, "text/plain");
        });
        server.Post("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("broken", "text/plain");
        });
        server.Post("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(m);
            // Holds the answer back far longer than the tests wait for it. The predicate ends the
            // wait early at shutdown, and at once if stopping was set before the handler got here.
            cv.wait_for(lock, std::chrono::seconds(20), [this] { return stopping.load(); });
            res.set_content("late", "text/plain");
        });
        // One request per connection, so no idle connection keeps a server thread busy at
        // shutdown.
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~LoopbackServer() {
        // The order matters: the flag and the notify release a handler held in /slow, stop ends
        // the listening loop, and only then can join return.
        stopping = true;
        cv.notify_all();
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::string lastContentType;
    std::atomic<bool> stopping{false};
    std::mutex m;
    std::condition_variable cv;
};

// Polls as a frame loop would until the request is done; returns the longest Poll().
double PollUntilDone(http::Client& client, const http::RequestRef& r, double wallLimit = 10) {
    double longest = 0;
    // The limit turns a request that never finishes into a failed check in the caller instead of a
    // hanging test run.
    auto end = Clock::now() + std::chrono::duration<double>(wallLimit);
    while (!r->done() && Clock::now() < end) {
        auto t0 = Clock::now();
        client.Poll();
        longest = std::max(longest, std::chrono::duration<double>(Clock::now() - t0).count());
        std::this_thread::yield();
    }
    return longest;
}

TEST(HttpClient, PostsTheBodyAndHandsBackStatusAndAnswer) {
    LoopbackServer s;
    http::Client client;
    http::PostOptions o;
    o.headers = {{"Content-Type", "application/json"}};
    http::RequestRef r = client.Post(s.Url("/echo"), R"({"a":1})", o);
    // The result is taken in by Poll, which has not run yet.
    EXPECT_FALSE(r->done());
    EXPECT_EQ(client.pendingCount(), 1u);
    PollUntilDone(client, r);
    ASSERT_TRUE(r->done());
    EXPECT_FALSE(r->failed());
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(r->body(), R"(got {"a":1})");
    EXPECT_EQ(s.lastContentType, "application/json");
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST(HttpClient, FailuresEndDoneWithAClearError) {
    LoopbackServer s;
    // A port nobody listens on: bound without listening, then closed.
    int closedPort = 0;
    {
        // The port is left at zero, which asks the system for a free one; getsockname then tells
        // which it was. After the close a connection to it is refused.
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        closedPort = ntohs(a.sin_port);
        close(fd);
    }
    struct Case {
        std::string url;
        long timeoutMs;
        // Zero means no HTTP answer came at all, and the loop expects connectionError in just
        // those cases. A 500 is a failure too, but one with a status.
        long status;
        const char* errorHas;
    } cases[] = {
        {s.Url("/fail"), 5000, 500, "HTTP 500"},
        {s.Url("/slow"), 300, 0, "Timeout"},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/x", 5000, 0, "connect"},
        {"ftp://127.0.0.1/x", 5000, 0, "Unsupported protocol"},
    };
    // One client serves all the cases in turn, so a failed request must not spoil the next.
    http::Client client;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        http::PostOptions o;
        o.totalTimeoutMs = c.timeoutMs;
        http::RequestRef r = client.Post(c.url, "{}", o);
        double longest = PollUntilDone(client, r);
        ASSERT_TRUE(r->done());
        EXPECT_TRUE(r->failed());
        EXPECT_EQ(r->status(), c.status);
        EXPECT_EQ(r->connectionError(), c.status == 0);
        EXPECT_NE(r->error().find(c.errorHas), std::string::npos) << r->error();
        // Nothing waits on the network: a poll takes far less than a frame.
        EXPECT_LT(longest, 0.1);
    }
}

TEST(HttpClient, FlushWaitsNoLongerThanItsBound) {
    LoopbackServer s;
    http::Client client;
    // Posted first, to show that a request stuck at the server does not hold up the one behind it.
    http::RequestRef slow = client.Post(s.Url("/slow"), "{}");
    http::RequestRef quick = client.Post(s.Url("/echo"), "{}");
    auto t0 = Clock::now();
    EXPECT_FALSE(client.Flush(0.5));
    double waited = std::chrono::duration<double>(Clock::now() - t0).count();
    // The lower bound leaves a little slack for timing. The upper one allows for a busy machine,
    // yet stays far below the 20 s that /slow may take.
    EXPECT_GE(waited, 0.45);
    EXPECT_LT(waited, 2.0);
    EXPECT_TRUE(quick->done());
    EXPECT_FALSE(slow->done());
}

}  // namespace
