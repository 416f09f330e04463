// The geolocation check of the host bridge: where the player is decides shield mode.

#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "game/host/android_tool.h"
#include "services/geo/geo_client.h"

namespace mv {
namespace {
constexpr float kTimeoutSeconds = 2.f;
}

// Three outcomes: a failed request turns shield mode on, an unreadable reply ends the routine with
// the mode unchanged and no offers requested, and a good reply goes to ScanAddress. The first and
// last then ask the host about automatic offers unless the stored flag is nonzero.
Routine AndroidTool::CheckAddress() {
    HttpResponse reply = co_await geo::RequestLocation(kTimeoutSeconds);
    if (!reply.ok) {
        log::Info("下载失败{0}", geo::ForLog(reply.error));
        ShieldAddress = true;
    } else {
        log::Info("下载成功！！{0}", geo::ForLog(reply.body));
        std::optional<geo::JsonData> json = geo::ParseReply(reply.body);
        if (!json) {
            log::Warn("geolocation reply is not of the expected shape");
            co_return;
        }
        log::Info("当前城市{0}", geo::ForLog(json->data.city));
        ScanAddress(json->data.province, json->data.city);
    }
    if (PlayerPrefs::GetInt("isGetNotAD", 0) == 0) {
        log::Info("自弹宝箱");
        CallHost("OnZiTanChest");
        log::Info("自弹原生");
        CallHost("OnZiTanYuanSheng");
    }
    log::Info("当前是否白包{0}", ShieldAddress ? "True" : "False");
}

void AndroidTool::ScanAddress(const std::string& province, const std::string& city) {
    for (const std::string& entry : PinBiAddress) {
        if (province == "广东省") return;
        if (city == entry) {
            ShieldAddress = true;
            return;
        }
        // Each miss clears the flag and a hit sets it and stops. "上海市" is cleared by the first
        // default entry and set by the second; a city that matches no entry ends up false, undoing
        // a shield left by an earlier failed request.
        ShieldAddress = false;
    }
}

}  // namespace mv
