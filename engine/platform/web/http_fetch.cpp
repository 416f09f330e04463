// HTTP GET on the browser's fetch. Its callbacks run on the main thread between frames, so no
// worker is needed; the browser applies its own rules on top (CORS: a server on another origin
// must allow this page).
#include "engine/platform/http.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <set>

namespace mv {
namespace {

// Refuses anything but an absolute http or https URL with a host before it reaches the network.
std::string CheckUrl(const std::string& url) {
    if (url.empty()) return "no URL";
    const auto colon = url.find("://");
    if (colon == std::string::npos || colon == 0) return "invalid URL";
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "http" && scheme != "https") return "unsupported URL: only http and https";
    const size_t hostStart = colon + 3;
    const size_t hostEnd = url.find_first_of("/?#", hostStart);
    if (hostEnd == hostStart || hostStart >= url.size()) return "invalid URL";
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return "invalid URL";
    return {};
}

struct Transfer {
    std::shared_ptr<HttpRequest> request;
    double startedMs;
};

// Requests in flight, so ShutdownHttp can end them.
std::set<Transfer*>& InFlight() {
    static std::set<Transfer*> transfers;
    return transfers;
}

HttpResponse Outcome(const emscripten_fetch_t* f, const Transfer& t, bool succeeded) {
    if (f->numBytes > kHttpMaxBodyBytes) return HttpFailure("reply too large");
    if (f->status == 0) {
        const double elapsed = emscripten_get_now() - t.startedMs;
        if (!succeeded && elapsed + 5.0 >= static_cast<double>(t.request->timeoutMs()))
            return HttpFailure("timed out", f->statusText);
        return HttpFailure("could not connect", f->statusText);
    }
    HttpResponse r;
    r.status = f->status;
    if (f->data && f->numBytes > 0) r.body.assign(f->data, static_cast<size_t>(f->numBytes));
    r.ok = f->status >= 200 && f->status < 300;
    if (!r.ok) r.error = "HTTP " + std::to_string(f->status);
    return r;
}

void Ended(emscripten_fetch_t* f, bool succeeded) {
    auto* t = static_cast<Transfer*>(f->userData);
    // A request cancelled by ShutdownHttp has had its outcome already.
    if (InFlight().erase(t) > 0) {
        HttpResponse response = Outcome(f, *t, succeeded);
        emscripten_fetch_close(f);
        t->request->Finish(std::move(response));
    } else {
        emscripten_fetch_close(f);
    }
    delete t;
}

void Succeeded(emscripten_fetch_t* f) {
    Ended(f, true);
}
void Failed(emscripten_fetch_t* f) {
    Ended(f, false);
}

}  // namespace

std::shared_ptr<HttpRequest> StartHttpGet(std::string url, float timeoutSeconds, HttpDone onDone) {
    const bool validTimeout = std::isfinite(timeoutSeconds) && timeoutSeconds > 0.f;
    const long timeoutMs =
        validTimeout ? std::max(1L, std::lround(std::min(timeoutSeconds, 86400.f) * 1000.f)) : 0;
    const std::string problem = CheckUrl(url);
    auto request = std::make_shared<HttpRequest>(std::move(url), timeoutMs, std::move(onDone));
    if (!problem.empty()) {
        request->Finish(HttpFailure(problem));
        return request;
    }
    if (!validTimeout) {
        request->Finish(HttpFailure("invalid time-out"));
        return request;
    }
    auto* t = new Transfer{request, emscripten_get_now()};
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(timeoutMs);
    attr.onsuccess = Succeeded;
    attr.onerror = Failed;
    attr.userData = t;
    InFlight().insert(t);
    if (!emscripten_fetch(&attr, request->url().c_str())) {
        InFlight().erase(t);
        delete t;
        request->Finish(HttpFailure("could not start the request"));
    }
    return request;
}

void ShutdownHttp() {
    // The fetches still run in the browser; their replies find no transfer and are dropped.
    auto transfers = std::move(InFlight());
    InFlight().clear();
    for (Transfer* t : transfers)
        t->request->Finish(HttpFailure("cancelled", "the HTTP client is shutting down"));
}

}  // namespace mv
