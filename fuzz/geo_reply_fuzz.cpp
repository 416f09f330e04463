// The geolocation reply comes from the network: any body reads as fields or as none, and what
// goes to the log is one bounded line.
#include "services/geo/geo_client.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    if (const auto reply = mv::geo::ParseReply(body)) {
        for (const std::string* field : {&reply->code, &reply->data.province, &reply->data.city})
            (void)mv::geo::ForLog(*field);
    }
    constexpr size_t kMax = 64;
    const std::string line = mv::geo::ForLog(body, kMax);
    if (line.size() > kMax + 3) std::abort();  // the cut shows as "..."
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) std::abort();
    return 0;
}
