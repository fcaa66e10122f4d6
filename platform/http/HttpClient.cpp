/*
 * Turns each post into a curl easy handle driven by one multi handle per client, and carries the
 * outcome back in a Request that the caller also holds. Post sets a handle up, adds it to the
 * multi handle and keeps it in running. Poll lets curl work, then reads its finished messages,
 * fills in the matching requests and frees their handles; Flush repeats Poll with short waits
 * until running is empty or time is up. No lock guards running or the requests, so these calls
 * belong on one thread.
 */
#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <mutex>

namespace http {
namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// curl may call this several times for one answer, so the pieces are appended. A return value
// other than the number of bytes offered makes curl abort the transfer with a write error.
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

}  // namespace

struct Client::Impl {
    struct Transfer {
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        RequestRef request;
        // curl keeps this address for the whole transfer, so a Transfer must not move; running
        // holds pointers, and growing or erasing the vector moves only those.
        char errorBuffer[CURL_ERROR_SIZE] = {};
    };

    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> running;

    // The easy handle leaves the multi handle before it is cleaned up, and the header list goes
    // last because curl uses it without copying.
    void Release(Transfer& t) {
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
        curl_slist_free_all(t.headers);
        t.easy = nullptr;
        t.headers = nullptr;
    }

    // Must run before Release, as the status is read from the easy handle. A 404 keeps status 404
    // with the error "HTTP 404"; a time-out gives status 0, which is what connectionError() looks
    // for.
    static void Finish(Transfer& t, CURLcode code) {
        Request& r = *t.request;
        if (code == CURLE_OK) {
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status_);
            if (r.status_ >= 400) r.error_ = "HTTP " + std::to_string(r.status_);
        } else {
            r.status_ = 0;
            r.error_ = curl_easy_strerror(code);
            if (t.errorBuffer[0]) r.error_ += std::string(" (") + t.errorBuffer + ")";
        }
        r.done_ = true;
    }

    void CollectFinished() {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = std::find_if(running.begin(), running.end(),
                                   [&](const std::unique_ptr<Transfer>& t) { return t->easy == msg->easy_handle; });
            if (it == running.end()) continue;
            // Removing the handle invalidates msg, so its result is read here, before Release.
            Finish(**it, msg->data.result);
            Release(**it);
            running.erase(it);
        }
    }
};

Client::Client() : impl_(std::make_unique<Impl>()) {
    GlobalInit();
    impl_->multi = curl_multi_init();
}

Client::~Client() {
    for (auto& t : impl_->running) {
        impl_->Release(*t);
        t->request->error_ = "abandoned";
        t->request->done_ = true;
    }
    curl_multi_cleanup(impl_->multi);
}

RequestRef Client::Post(const std::string& url, std::string body, const PostOptions& options) {
    auto request = std::make_shared<Request>("POST", url);
    auto t = std::make_unique<Impl::Transfer>();
    t->request = request;
    t->easy = curl_easy_init();
    if (!t->easy || !impl_->multi) {
        request->error_ = "the HTTP client could not start";
        request->done_ = true;
        if (t->easy) curl_easy_cleanup(t->easy);
        return request;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // The size is set before COPYPOSTFIELDS, which copies that many bytes; without it curl would
    // stop at the first zero byte. The copy lets body go when Post returns.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.data());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &request->body_);
    // No "Expect: 100-continue" round trip for larger bodies.
    t->headers = curl_slist_append(t->headers, "Expect:");
    for (const auto& [name, value] : options.headers)
        t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    CURLMcode rc = curl_multi_add_handle(impl_->multi, e);
    if (rc != CURLM_OK) {
        request->error_ = curl_multi_strerror(rc);
        request->done_ = true;
        curl_easy_cleanup(e);
        curl_slist_free_all(t->headers);
        return request;
    }
    impl_->running.push_back(std::move(t));
    return request;
}

void Client::Poll() {
    if (impl_->running.empty()) return;
    int stillRunning = 0;
    curl_multi_perform(impl_->multi, &stillRunning);
    impl_->CollectFinished();
}

bool Client::Flush(double seconds) {
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    Poll();
    while (!impl_->running.empty()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        // A single wait lasts at most 100 ms: with 250 ms left the waits are up to 100, 100 and
        // 50.
        curl_multi_poll(impl_->multi, nullptr, 0, static_cast<int>(std::min<long long>(left, 100)), nullptr);
        Poll();
    }
    return impl_->running.empty();
}

size_t Client::pendingCount() const { return impl_->running.size(); }

}  // namespace http
