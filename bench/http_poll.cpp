// What the per-frame poll of the HTTP client costs while posts are held open by a
// loopback server that does not answer (the frame path's worst case), and when idle.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include "platform/http/HttpClient.h"

namespace {

class HoldingServer {
public:
    HoldingServer() {
        server.Post("/hold", [this](const httplib::Request&, httplib::Response& res) {
            ++arrived;
            std::unique_lock<std::mutex> lock(m);
            cv.wait(lock, [this] { return stopping.load(); });
            res.set_content("late", "text/plain");
        });
        server.new_task_queue = [] { return new httplib::ThreadPool(16); };
        server.set_keep_alive_max_count(1);  // no idle connection outlives a stop
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~HoldingServer() {
        stopping = true;
        cv.notify_all();
        server.stop();
        thread.join();
    }
    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<int> arrived{0};
    std::mutex m;
    std::condition_variable cv;
};

void BM_PollWithHeldPosts(benchmark::State& state) {
    HoldingServer s;
    http::Client client;
    std::vector<http::RequestRef> held;
    std::string body(2048, 'x');
    for (int i = 0; i < state.range(0); ++i)
        held.push_back(client.Post("http://127.0.0.1:" + std::to_string(s.port) + "/hold", body));
    // Every post reaches the server before timing.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (s.arrived < state.range(0) && std::chrono::steady_clock::now() < end) {
        client.Poll();
        std::this_thread::yield();
    }
    if (client.pendingCount() != held.size()) {
        state.SkipWithError(("a held post ended: " + held[0]->error()).c_str());
        return;
    }
    for (auto _ : state) client.Poll();
    state.counters["pending"] = static_cast<double>(client.pendingCount());
}
BENCHMARK(BM_PollWithHeldPosts)->Arg(1)->Arg(8);

void BM_PollIdle(benchmark::State& state) {
    http::Client client;
    for (auto _ : state) client.Poll();
}
BENCHMARK(BM_PollIdle);

}  // namespace

BENCHMARK_MAIN();
