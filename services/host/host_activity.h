#pragma once
// The host activity as the game sees it: methods called by name with an optional string. The
// phone build calls into the Android activity; the desktop build answers like a host would
// (desktop_host.h); tests script it (scripted_host.h). Replies come back as messages to the
// object "AndroidObj", queued by the engine and delivered on the main thread.

#include <memory>
#include <optional>
#include <string>

namespace mv {

class HostActivity {
public:
    virtual ~HostActivity() = default;
    virtual void Call(const std::string& method, const std::optional<std::string>& arg) = 0;

    // The installed host; one that ignores every call until the app installs another.
    static HostActivity& Current();
    static std::shared_ptr<HostActivity> CurrentShared();
    static void Install(std::shared_ptr<HostActivity> host);

    // Queues a message to the game's bridge object in the current engine (any thread).
    static void Reply(const std::string& operation, const std::string& arg = {});
};

}  // namespace mv
