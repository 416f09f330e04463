#pragma once
// The desktop stand-in for the phone's host activity.
//  desktop: what a desktop player gets: rewarded videos are the overlay with its countdown (they
//        are the game's economy) and QuitGame quits; no banners, interstitials or channel pages
//        cover the game.
//  sim:  answers like a host: a rewarded video is an overlay with a short countdown and a close
//        control, and pays (AdSuccessCallBack) only when watched to the end; interstitials,
//        banners and the channel's pages are placeholder overlays; QuitGame quits.
//  auto: pays every video at once and shows nothing (demos, --autoplay).
//  off:  never answers.
// In desktop, sim and auto, JudgeChannel answers SetPlatform with the channel, Version answers
// SetVersion "Other", and the automatic offers are answered "0" (off; a script may switch them
// on with the host messages AdZiTanChestCallBack / AdZiTanYuanShengCallBack "1").

#include "engine/core/engine.h"
#include "services/host/host_activity.h"

#include <memory>
#include <optional>
#include <string>

namespace mv {

enum class HostMode { Auto, Desktop, Sim, Off };

// "auto", "desktop", "sim", "off"; none for anything else.
std::optional<HostMode> ParseHostMode(const std::string& text);
// desktop in a window, auto for autoplay and headless runs.
HostMode DefaultHostMode(bool headless, bool autoplay);

class DesktopHost;

// Installs the desktop host as the host activity and, for sim, the system that runs its
// overlays in `engine`'s frames. `channel` is what JudgeChannel answers.
DesktopHost& InstallDesktopHost(Engine& engine, HostMode mode, std::string channel = "NONE");

class DesktopHost final : public HostActivity {
public:
    static constexpr float videoSeconds = 3.f;         // real time until a video pays
    static constexpr float interstitialSeconds = 4.f;  // a placeholder closes by itself

    DesktopHost(HostMode mode, std::string channel);
    void Call(const std::string& method, const std::optional<std::string>& arg) override;

    HostMode mode() const { return mode_; }
    // The overlays shown now (desktop and sim).
    bool videoShowing() const;
    bool interstitialShowing() const;
    bool bannerShowing() const;
    // Seconds of the video still to watch; 0 when none is showing.
    float videoRemaining() const;
    // The close control of the video: ends it without a reward.
    void CloseVideo();
    void CloseInterstitial();

    // Called once a frame by the host's system, with the real frame time.
    void Tick(float unscaledDeltaTime);

private:
    void ShowVideo(const std::string& placement);
    void ShowInterstitial(const std::string& title);
    void ShowBanner();
    void HideBanner();

    HostMode mode_;
    std::string channel_;
    struct Overlays;
    std::shared_ptr<Overlays> overlays_;
};

}  // namespace mv
