/*
 * Builds the geolocation request and reads its reply. An override set for this run takes
 * precedence over the stored preference; RequestLocation adds the fixed path to the result and
 * starts the GET, and ParseReply turns a returned body into plain strings.
 */
#include "services/geo/geo_client.h"

#include "engine/platform/preferences.h"

#include <nlohmann/json.hpp>

namespace mv::geo {
namespace {

std::string& EndpointOverride() {
    static std::string url;
    return url;
}

// Fails only when a value is present with another type. A missing or null value counts as success
// and leaves `out` as it was.
bool ReadString(const nlohmann::json& object, const char* key, std::string& out) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

}  // namespace

void SetEndpoint(std::string url) {
    EndpointOverride() = std::move(url);
}

std::string Endpoint() {
    if (!EndpointOverride().empty()) return EndpointOverride();
    return PlayerPrefs::GetString(kEndpointKey, "");
}

Job<HttpResponse> RequestLocation(float timeoutSeconds) {
    std::string base = Endpoint();
    if (base.empty()) {
        Job<HttpResponse> failed;
        HttpResponse r;
        r.error = "no geolocation endpoint set";
        // Completed before it is returned, so the caller gets a finished job and handles this like
        // any other failed response.
        failed.Complete(std::move(r));
        return failed;
    }
    while (!base.empty() && base.back() == '/') base.pop_back();
    // The URL goes to libcurl as given; StartHttpGet refuses anything but http and https.
    return HttpGet(base + kPath, timeoutSeconds);
}

std::optional<JsonData> ParseReply(const std::string& body) {
    // With exceptions turned off, malformed text gives a discarded value, which the next line
    // turns into an empty result.
    nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    auto data = j.find("data");
    if (data == j.end() || !data->is_object()) return std::nullopt;
    JsonData out;
    // The code may be of any JSON type: the string "0" is taken as it is, and the number 0 becomes
    // "0" through dump.
    if (auto code = j.find("code"); code != j.end())
        out.code = code->is_string() ? code->get<std::string>() : code->dump();
    if (!ReadString(*data, "country", out.data.country) ||
        !ReadString(*data, "province", out.data.province) ||
        !ReadString(*data, "city", out.data.city) || !ReadString(*data, "ip", out.data.ip) ||
        !ReadString(*data, "server_time", out.data.server_time))
        return std::nullopt;
    return out;
}

std::string ForLog(const std::string& text, size_t maxBytes) {
    std::string out = text.substr(0, maxBytes);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    // The dots come on top of the limit: 300 bytes with the default of 256 give 259.
    if (text.size() > maxBytes) out += "...";
    return out;
}

}  // namespace mv::geo
