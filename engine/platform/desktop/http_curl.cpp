/*
 * Runs HTTP GETs on one worker thread. StartHttpGet checks the URL and time-out on the caller's
 * thread and queues the request; the worker empties the queue, gives each request a Transfer with
 * its own easy handle and drives them together through one multi handle. When a transfer ends,
 * Outcome turns libcurl's code into a response and End hands it to the request. The mutex guards
 * the queue, the flags and worker_; the running transfers belong to the worker alone and need no
 * lock.
 */
#include "engine/platform/http.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace mv {
namespace {

// Refuses anything but an absolute http or https URL before it reaches the network.
std::string CheckUrl(const std::string& url) {
    if (url.empty()) return "no URL";
    CURLU* parsed = curl_url();
    if (!parsed) return "out of memory";
    std::string problem;
    char* scheme = nullptr;
    // Without flags libcurl neither guesses nor defaults a scheme, so "example.com/x" fails here
    // instead of being taken as http.
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        problem = "invalid URL";
    } else if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
               (std::string(scheme) != "http" && std::string(scheme) != "https")) {
        problem = "unsupported URL: only http and https";
    }
    curl_free(scheme);
    curl_url_cleanup(parsed);
    return problem;
}

// What went on with one request while libcurl runs it; lives on the worker thread only.
struct Transfer {
    std::shared_ptr<HttpRequest> request;
    CURL* easy = nullptr;
    std::string body;
    bool tooLarge = false;
    // libcurl holds pointers to this buffer and to the Transfer itself, so a Transfer must stay at
    // its address until its easy handle is cleaned up.
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // A body of exactly kHttpMaxBodyBytes (1,048,576) passes. With 1,048,000 bytes held, a piece
    // of 1,000 is refused whole, and the flag lets Outcome tell this from other write errors.
    if (transfer->body.size() + bytes > kHttpMaxBodyBytes) {
        transfer->tooLarge = true;
        return 0;  // aborts the transfer
    }
    transfer->body.append(data, bytes);
    return bytes;
}

HttpResponse Outcome(Transfer& t, CURLcode code) {
    const std::string detail = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
    switch (code) {
        // This code means that a reply arrived, whatever its status: a 404 ends up here too, with
        // ok false, error "HTTP 404" and its body kept.
        case CURLE_OK: {
            long status = 0;
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
            HttpResponse r;
            r.status = static_cast<int>(status);
            r.ok = status >= 200 && status < 300;
            if (!r.ok) r.error = "HTTP " + std::to_string(status);
            r.body = std::move(t.body);
            return r;
        }
        case CURLE_OPERATION_TIMEDOUT:
            return HttpFailure("timed out", detail);
        case CURLE_COULDNT_CONNECT: {
            long osError = 0;
            curl_easy_getinfo(t.easy, CURLINFO_OS_ERRNO, &osError);
            if (osError == ECONNREFUSED) return HttpFailure("connection refused", detail);
            if (osError == ENETUNREACH || osError == EHOSTUNREACH) {
                return HttpFailure("network unreachable", detail);
            }
            return HttpFailure("could not connect", detail);
        }
        case CURLE_COULDNT_RESOLVE_HOST:
            return HttpFailure("host not found", detail);
        case CURLE_WRITE_ERROR:
            if (t.tooLarge) return HttpFailure("reply too large", detail);
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
            return HttpFailure("secure connection failed", detail);
        default:
            break;
    }
    return HttpFailure(curl_easy_strerror(code), detail);
}

// One worker thread drives every request through a libcurl multi handle.
class HttpClient {
public:
    HttpClient() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
    }
    ~HttpClient() {
        Shutdown();
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        curl_multi_cleanup(multi_);
        curl_global_cleanup();
    }

    void Start(std::shared_ptr<HttpRequest> request) {
        {
            std::lock_guard lock(mutex_);
            if (!closed_ && !stopping_ && multi_) {
                incoming_.push_back(std::move(request));
                // Made on first use, and again after a Shutdown, which leaves worker_ empty. The
                // lock keeps two callers from both making one.
                if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
                // The worker may be waiting in curl_multi_poll for up to a second; this ends the
                // wait at once, and a wake-up sent just before the poll still counts.
                curl_multi_wakeup(multi_);
                return;
            }
        }
        // Outside the lock, because the completion may start another request, which takes the
        // mutex again.
        request->Finish(HttpFailure("cancelled", "the HTTP client is shutting down"));
    }

    void Shutdown() {
        std::thread worker;
        {
            std::lock_guard lock(mutex_);
            if (!worker_.joinable()) return;
            stopping_ = true;
            // Moved out so that the join can happen without the mutex. The worker needs it to read
            // the flags, and so does a completion that calls Start; joining with it held would
            // deadlock.
            worker = std::move(worker_);
        }
        curl_multi_wakeup(multi_);
        worker.join();
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }

private:
    void Run() {
        std::vector<std::unique_ptr<Transfer>> active;
        for (;;) {
            std::vector<std::shared_ptr<HttpRequest>> incoming;
            bool stopping;
            {
                std::lock_guard lock(mutex_);
                incoming.swap(incoming_);
                stopping = stopping_;
            }
            // Even when stopping, the requests just taken are begun, so that the loop after the
            // break ends them as cancelled with the others and none is left unfinished.
            for (auto& request : incoming) {
                if (auto t = Begin(std::move(request))) active.push_back(std::move(t));
            }
            if (stopping) break;

            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                for (auto it = active.begin(); it != active.end(); ++it) {
                    if ((*it)->easy != msg->easy_handle) continue;
                    // Outcome reads the status from the easy handle, so it runs before End frees
                    // it. msg is not valid once End has removed the handle.
                    End(**it, Outcome(**it, msg->data.result));
                    active.erase(it);
                    break;
                }
            }
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        for (auto& t : active)
            End(*t, HttpFailure("cancelled", "the HTTP client is shutting down"));
    }

    std::unique_ptr<Transfer> Begin(std::shared_ptr<HttpRequest> request) {
        auto t = std::make_unique<Transfer>();
        t->request = std::move(request);
        t->easy = curl_easy_init();
        if (!t->easy) {
            t->request->Finish(HttpFailure("out of memory"));
            return nullptr;
        }
        CURL* e = t->easy;
        curl_easy_setopt(e, CURLOPT_URL, t->request->url().c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocolsFor(t->request->url()));
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, t->request->timeoutMs());
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, t->request->timeoutMs());
        // Keeps libcurl from using signals for time-outs, which does not go with several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(e, CURLOPT_USERAGENT, "Mossvale");
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
        if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
            curl_easy_cleanup(e);
            t->request->Finish(HttpFailure("could not start the request"));
            return nullptr;
        }
        return t;
    }

    // Finish comes last, when the handle is gone: it runs the caller's completion on this thread,
    // and a slow one holds up the other transfers.
    void End(Transfer& t, HttpResponse response) {
        curl_multi_remove_handle(multi_, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
        t.request->Finish(std::move(response));
    }

    std::mutex mutex_;
    std::vector<std::shared_ptr<HttpRequest>> incoming_;
    bool stopping_ = false;
    bool closed_ = false;
    std::thread worker_;
    CURLM* multi_ = nullptr;
};

HttpClient& Client() {
    static HttpClient client;
    return client;
}

}  // namespace

const char* RedirectProtocolsFor(const std::string& url) {
    const bool secure = url.size() >= 8 && strncasecmp(url.c_str(), "https://", 8) == 0;
    return secure ? "https" : "http,https";
}

std::shared_ptr<HttpRequest> StartHttpGet(std::string url, float timeoutSeconds, HttpDone onDone) {
    HttpClient& client = Client();  // libcurl's global set-up comes first
    // Refuses NaN, infinity, zero and negatives. The cap of a day keeps the milliseconds (at most
    // 86,400,000) within a 32-bit long: 2.5 s gives 2500, 0.0001 s gives 1.
    const bool validTimeout = std::isfinite(timeoutSeconds) && timeoutSeconds > 0.f;
    // libcurl reads 0 as "no time-out"; never let a tiny time-out round to it.
    const long timeoutMs =
        validTimeout ? std::max(1L, std::lround(std::min(timeoutSeconds, 86400.f) * 1000.f)) : 0;
    // Must come before url is moved into the request.
    const std::string problem = CheckUrl(url);
    auto request = std::make_shared<HttpRequest>(std::move(url), timeoutMs, std::move(onDone));
    if (!problem.empty()) {
        request->Finish(HttpFailure(problem));
    } else if (!validTimeout) {
        request->Finish(HttpFailure("invalid time-out"));
    } else {
        client.Start(request);
    }
    return request;
}

void ShutdownHttp() {
    Client().Shutdown();
}

}  // namespace mv
