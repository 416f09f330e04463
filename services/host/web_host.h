#pragma once
// The browser's host activity: every call goes to the page's host object (mossvale-host.js),
// which answers like a host with the same messages as the desktop simulator: a rewarded video
// is an HTML overlay with a countdown and a close button and pays only when watched; no banner
// or interstitial placeholders are shown.

#include "services/host/host_activity.h"

#include <string>

namespace mv {

class WebHost final : public HostActivity {
public:
    void Call(const std::string& method, const std::optional<std::string>& arg) override;
};

// Installs the web host as the host activity and routes the page's replies to the game.
void InstallWebHost();

}  // namespace mv
