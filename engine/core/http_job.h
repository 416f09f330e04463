#pragma once
// HTTP GET for routines: `HttpResponse reply = co_await HttpGet(url, 2.f);` resumes on the main
// thread once the worker has the reply, a failure or the time-out.

#include <string>

#include "engine/core/routine.h"
#include "engine/platform/http.h"

namespace mv {

inline Job<HttpResponse> HttpGet(std::string url, float timeoutSeconds) {
    Job<HttpResponse> job;
    StartHttpGet(std::move(url), timeoutSeconds,
                 [job](const HttpResponse& response) mutable { job.Complete(response); });
    return job;
}

}  // namespace mv
