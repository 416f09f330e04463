/*
 * Keeps the one installed host and sends replies to the current engine as messages. The slot
 * starts with a host that does nothing.
 */
#include "services/host/host_activity.h"

#include "engine/core/engine.h"
#include "engine/platform/log.h"

namespace mv {
namespace {

class SilentHost final : public HostActivity {
public:
    void Call(const std::string&, const std::optional<std::string>&) override {}
};

std::shared_ptr<HostActivity>& Installed() {
    static std::shared_ptr<HostActivity> host = std::make_shared<SilentHost>();
    return host;
}

}  // namespace

HostActivity& HostActivity::Current() {
    return *Installed();
}

// Sharing ownership lets a caller keep using a host even if another is installed meanwhile.
std::shared_ptr<HostActivity> HostActivity::CurrentShared() {
    return Installed();
}

void HostActivity::Install(std::shared_ptr<HostActivity> host) {
    // Null puts the silent host back, so Current can dereference the slot without a check.
    Installed() = host ? std::move(host) : std::make_shared<SilentHost>();
}

void HostActivity::Reply(const std::string& operation, const std::string& arg) {
    if (Engine* engine = Engine::CurrentOrNull())
        engine->SendMessage("AndroidObj", operation, arg);
    else
        log::Warn("host reply {0} with no engine running", operation);
}

}  // namespace mv
