#include "engine/platform/http.h"

#include <cstdio>
#include <exception>

namespace mv {

void HttpRequest::Finish(HttpResponse response) {
    result_ = std::move(response);
    done_.store(true, std::memory_order_release);
    if (auto onDone = std::move(onDone_)) {
        // A throw here would end the program from the worker thread.
        try {
            onDone(result_);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "HTTP completion of %s threw: %s\n", url_.c_str(), e.what());
        } catch (...) {
            std::fprintf(stderr, "HTTP completion of %s threw\n", url_.c_str());
        }
    }
}

}  // namespace mv
