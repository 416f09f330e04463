/*
 * Forwards host calls to the page, except QuitGame, which the engine handles itself. The reply
 * handler is set before the host is installed, so even the first call has a way back.
 */
#include "services/host/web_host.h"

#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/platform/page.h"

#include <memory>

namespace mv {

void WebHost::Call(const std::string& method, const std::optional<std::string>& arg) {
    log::Debug("host call {0} {1}", method, arg.value_or(""));
    if (method == "QuitGame") {
        if (Engine* engine = Engine::CurrentOrNull()) engine->RequestQuit();
        return;
    }
    // A missing argument and an empty one look the same to the page.
    page::CallHost(method, arg.value_or(""));
}

void InstallWebHost() {
    page::SetHostReplyHandler([](const std::string& operation, const std::string& arg) {
        HostActivity::Reply(operation, arg);
    });
    HostActivity::Install(std::make_shared<WebHost>());
}

}  // namespace mv
