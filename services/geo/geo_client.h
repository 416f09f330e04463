#pragma once
// The geolocation service the host bridge asks where the player is. Its address is a setting
// (--geo-endpoint, or the stored preference "geoEndpoint"); there is no built-in one, and with
// none set a request fails at once, as a network failure would.

#include "engine/core/http_job.h"

#include <optional>
#include <string>

namespace mv::geo {

// The reply, read as data only: {"code": ..., "data": {"country", "province", "city", "ip",
// "server_time"}}.
struct JsonData {
    struct Data {
        std::string country, province, city, ip, server_time;
    };
    std::string code;
    Data data;
};

inline constexpr const char* kEndpointKey = "geoEndpoint";
inline constexpr const char* kPath = "/getIp";

// Overrides the stored setting for this run (the command line); empty falls back to it.
void SetEndpoint(std::string url);
std::string Endpoint();

// GET <endpoint>/getIp with the time-out; resumes the awaiting routine on the main thread.
Job<HttpResponse> RequestLocation(float timeoutSeconds);

// The reply's fields; none when the text is not JSON, is not an object, or has no "data"
// object, or when a field there is not a string. Missing fields read as empty.
std::optional<JsonData> ParseReply(const std::string& body);

// A text fit for one log line: control bytes become '?', and at most `maxBytes` are kept.
std::string ForLog(const std::string& text, size_t maxBytes = 256);

}  // namespace mv::geo
