// HttpClient: HTTP posts on libcurl's multi interface, for the main thread.  Post()
// only queues a transfer; Poll(), called once per frame, moves every transfer on
// without waiting and marks the finished ones done.  Nothing here blocks a frame.
// Flush() is the one call that waits, with a bound, and is meant for the exit.
//
// TLS uses curl's defaults (peer and host verified); only http and https are spoken
// and redirects are not followed.  Each transfer has a connect and a total time-out.
//
// Callers outside platform/ see this header only, never curl's.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace http {

struct PostOptions {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    std::vector<std::pair<std::string, std::string>> headers;
};

// One transfer.  Shared between the client and its caller; its answer stays readable
// after the client is gone.
class Request {
public:
    Request(std::string method, std::string url) : method_(std::move(method)), url_(std::move(url)) {}

    const std::string& method() const { return method_; }
    const std::string& url() const { return url_; }
    bool done() const { return done_; }
    // Done with no answer (connection, time-out, protocol) or with a status of 400 and up.
    bool failed() const { return done_ && (!error_.empty() || status_ >= 400); }
    // True when no HTTP answer came at all.
    bool connectionError() const { return done_ && status_ == 0; }
    long status() const { return status_; }
    const std::string& body() const { return body_; }
    // What went wrong, for a log line: curl's reason, or "HTTP <status>".
    const std::string& error() const { return error_; }

private:
    friend class Client;
    std::string method_, url_;
    bool done_ = false;
    long status_ = 0;
    std::string body_, error_;
};
using RequestRef = std::shared_ptr<Request>;

class Client {
public:
    Client();
    ~Client();  // abandons what is still running; those requests end with an error
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Starts a POST of body to url.  A request that cannot even start comes back done,
    // with its error.
    RequestRef Post(const std::string& url, std::string body, const PostOptions& options = {});
    // Advances every transfer without waiting; finished ones become done.
    void Poll();
    // Waits up to seconds for the running transfers; true when none is left.
    bool Flush(double seconds);
    size_t pendingCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace http
