#pragma once
// HTTP GET with a time-out, run by libcurl on a worker thread so the caller never waits.
// Routines await it through HttpGet in engine/core/http_job.h.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace mv {

struct HttpResponse {
    bool ok = false;     // a reply with a 2xx status arrived within the time-out
    int status = 0;      // the reply's HTTP status; 0 when no reply arrived
    std::string body;    // the reply's body, also for error statuses (at most kHttpMaxBodyBytes)
    std::string error;   // empty when ok: "HTTP 500", "timed out", "connection refused", ...
    std::string detail;  // libcurl's longer description of a failure, for the log
};

inline constexpr size_t kHttpMaxBodyBytes = 1 << 20;

// A request that ended without a usable reply.
inline HttpResponse HttpFailure(std::string error, std::string detail = {}) {
    HttpResponse r;
    r.error = std::move(error);
    r.detail = std::move(detail);
    return r;
}

// Runs once, when the request ends, on the worker thread (or on the caller's thread, before
// StartHttpGet returns, when the request is refused before it is sent).
using HttpDone = std::function<void(const HttpResponse&)>;

// One request in flight or finished; shared between the caller and the worker.
class HttpRequest {
public:
    bool IsDone() const { return done_.load(std::memory_order_acquire); }
    // The outcome; only meaningful once IsDone().
    const HttpResponse& Result() const { return result_; }
    const std::string& url() const { return url_; }

    // Made by StartHttpGet only.
    HttpRequest(std::string url, long timeoutMs, HttpDone onDone)
        : url_(std::move(url)), timeoutMs_(timeoutMs), onDone_(std::move(onDone)) {}
    void Finish(HttpResponse response);
    long timeoutMs() const { return timeoutMs_; }

private:
    std::string url_;
    long timeoutMs_;
    HttpDone onDone_;
    HttpResponse result_;
    std::atomic<bool> done_{false};
};

// The schemes a redirect of a request to `url` may go to: a request that began encrypted stays
// encrypted, so a redirect from https down to plain http is refused.
const char* RedirectProtocolsFor(const std::string& url);

// Starts a GET of `url` (http or https only; the URL is used as given, never interpreted by a
// shell or a file system) that ends after `timeoutSeconds` at the latest.
std::shared_ptr<HttpRequest> StartHttpGet(std::string url, float timeoutSeconds,
                                          HttpDone onDone = {});

// Ends every request in flight with the error "cancelled" and stops the worker thread. Runs by
// itself at exit; a later StartHttpGet starts a new worker.
void ShutdownHttp();

}  // namespace mv
