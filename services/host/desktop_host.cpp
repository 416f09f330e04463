/*
 * Answers the game's host calls on a desktop and draws placeholder overlays for those that would
 * cover the screen. Call picks the response by method name and mode; the Show methods build a
 * canvas and start its timer, and Tick, driven by a system in the engine, counts the timers down.
 * Closing a video early only removes its overlay, while letting the countdown run out also sends
 * the reward reply. The overlay state is shared with the close buttons' listeners.
 */
#include "services/host/desktop_host.h"

#include "engine/platform/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_factory.h"

#include <cmath>

namespace mv {
namespace {

// The video goes one above this, at 101, and the banner one below, at 99, so a video covers both
// other overlays.
constexpr int kOverlayOrder = 100;  // above every game canvas and the chest popup

// Holds the host weakly: once another host is installed and this one is freed, the lock fails and
// the system simply does nothing.
class DesktopHostSystem final : public EngineSystem {
public:
    explicit DesktopHostSystem(std::weak_ptr<DesktopHost> host) : host_(std::move(host)) {}
    void AfterUpdate() override {
        if (auto host = host_.lock())
            if (Engine* engine = Engine::CurrentOrNull())
                host->Tick(engine->time().unscaledDeltaTime);
    }

private:
    std::weak_ptr<DesktopHost> host_;
};

// Kept across scene loads, so a scene change in the middle of a countdown does not take the
// overlay away.
GameObject* OverlayCanvas(Engine& engine, const std::string& name, int order) {
    GameObject* canvas = CreateCanvas(engine, name, order);
    engine.DontDestroyOnLoad(canvas);
    return canvas;
}

// Callers need not check whether an overlay is open: an empty ref skips the destroy. The reset
// makes the overlay count as closed from here on.
void DestroyOverlay(Ref<GameObject>& overlay) {
    if (GameObject* g = overlay.Get())
        if (Engine* engine = Engine::CurrentOrNull()) engine->Destroy(g);
    overlay.Reset();
}

}  // namespace

// Lives behind a shared_ptr so that button listeners can hold a weak_ptr to it and never need a
// pointer to the host.
struct DesktopHost::Overlays {
    Ref<GameObject> video, interstitial, banner;
    Ref<Text> countdown;
    std::string placement;
    float videoLeft = 0.f;
    float interstitialLeft = 0.f;
};

std::optional<HostMode> ParseHostMode(const std::string& text) {
    if (text == "auto") return HostMode::Auto;
    if (text == "desktop") return HostMode::Desktop;
    if (text == "sim") return HostMode::Sim;
    if (text == "off") return HostMode::Off;
    return std::nullopt;
}

HostMode DefaultHostMode(bool headless, bool autoplay) {
    return headless || autoplay ? HostMode::Auto : HostMode::Desktop;
}

DesktopHost& InstallDesktopHost(Engine& engine, HostMode mode, std::string channel) {
    auto host = std::make_shared<DesktopHost>(mode, std::move(channel));
    // Only these modes show overlays and so need a tick each frame; Auto replies within the call
    // and Off does not reply at all.
    if (mode == HostMode::Sim || mode == HostMode::Desktop)
        engine.AddSystem<DesktopHostSystem>(host);
    HostActivity::Install(host);
    return *host;
}

DesktopHost::DesktopHost(HostMode mode, std::string channel)
    : mode_(mode), channel_(std::move(channel)), overlays_(std::make_shared<Overlays>()) {}

bool DesktopHost::videoShowing() const {
    return static_cast<bool>(overlays_->video);
}
bool DesktopHost::interstitialShowing() const {
    return static_cast<bool>(overlays_->interstitial);
}
bool DesktopHost::bannerShowing() const {
    return static_cast<bool>(overlays_->banner);
}
// The timer keeps its last value when a video is closed early, so the overlay, not the timer,
// decides whether any time remains.
float DesktopHost::videoRemaining() const {
    return overlays_->video ? overlays_->videoLeft : 0.f;
}

// The order of the checks sets what each mode does: Off leaves first, the methods up to GameVideo1
// serve the three other modes, and the Sim check then drops the rest for Desktop and Auto.
void DesktopHost::Call(const std::string& method, const std::optional<std::string>& arg) {
    log::Debug("host call {0} {1}", method, arg.value_or(""));
    if (mode_ == HostMode::Off) return;
    if (method == "JudgeChannel") return Reply("SetPlatform", channel_);
    if (method == "Version") return Reply("SetVersion", "Other");
    if (method == "OnZiTanChest") return Reply("AdZiTanChestCallBack", "0");
    if (method == "OnZiTanYuanSheng") return Reply("AdZiTanYuanShengCallBack", "0");
    if (method == "QuitGame") {
        if (Engine* engine = Engine::CurrentOrNull()) engine->RequestQuit();
        return;
    }
    if (method == "GameVideo1") {
        // Sends the same operation and argument that Tick sends after a full countdown, so the
        // game handles both alike.
        if (mode_ == HostMode::Auto) return Reply("AdSuccessCallBack", arg.value_or(""));
        return ShowVideo(arg.value_or(""));
    }
    if (mode_ != HostMode::Sim) return;
    if (method == "ChaPing" || method == "BtnChaPing" || method == "TimerAD" ||
        method == "WynToAndroidExit")
        return ShowInterstitial("插屏广告（占位）");
    if (method == "ShowBanner") return ShowBanner();
    // Takes down the banner and the interstitial but leaves a running video alone, since that one
    // still owes its reward.
    if (method == "DeleteAllAD") {
        HideBanner();
        CloseInterstitial();
        return;
    }
    if (method == "Hide") return ShowInterstitial("隐私政策（占位）");
    if (method == "KeFu") return ShowInterstitial("联系客服（占位）");
    if (method == "MoreGame") return ShowInterstitial("更多精彩（占位）");
    // Screen notifications (OnGameStart, OnPause, ...) need no answer.
}

// Builds the overlay and starts its timer; the reply comes later, from Tick. Without an engine
// nothing is shown and no reply follows.
void DesktopHost::ShowVideo(const std::string& placement) {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return;
    // The newest request is the one the host plays.
    DestroyOverlay(overlays_->video);
    GameObject* canvas = OverlayCanvas(*engine, "HostVideo", kOverlayOrder + 1);
    CreateImage(*engine, "Screen", canvas, UiRect::FullScreen(), Color(0.05f, 0.05f, 0.1f, 0.96f));
    UiRect title;
    title.position = {0.f, 300.f};
    title.size = {900.f, 140.f};
    CreateText(*engine, "Title", canvas, title, "激励视频", 80.f, Color::White());
    UiRect count;
    count.size = {600.f, 260.f};
    overlays_->countdown =
        CreateText(*engine, "Countdown", canvas, count, "", 200.f, Color(1.f, 0.85f, 0.2f, 1.f));
    UiRect close;
    // Both anchors sit at 1 on each axis, so the negative offsets move the button inwards from
    // that corner.
    close.anchorMin = close.anchorMax = {1.f, 1.f};
    close.position = {-120.f, -120.f};
    close.size = {160.f, 110.f};
    Button* button =
        CreateButton(*engine, "Close", canvas, close, "关闭", Color(0.3f, 0.3f, 0.3f, 1.f));
    // The listener may outlive the host, so it must not own or assume the state. It removes the
    // overlay without a reply, which is why closing early pays nothing.
    std::weak_ptr<Overlays> weak = overlays_;
    button->onClick.AddListener([weak] {
        if (auto o = weak.lock()) DestroyOverlay(o->video);
    });
    overlays_->video = canvas;
    overlays_->placement = placement;
    overlays_->videoLeft = videoSeconds;
    // Shows 3 from the first moment; Tick rewrites the text from then on.
    overlays_->countdown->SetText(std::to_string(static_cast<int>(videoSeconds)));
}

void DesktopHost::CloseVideo() {
    DestroyOverlay(overlays_->video);
}

void DesktopHost::ShowInterstitial(const std::string& titleText) {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return;
    // A new request replaces the open interstitial and starts again with the full four seconds.
    DestroyOverlay(overlays_->interstitial);
    GameObject* canvas = OverlayCanvas(*engine, "HostInterstitial", kOverlayOrder);
    CreateImage(*engine, "Screen", canvas, UiRect::FullScreen(), Color(0.f, 0.f, 0.f, 0.7f));
    UiRect panel;
    panel.size = {820.f, 620.f};
    Image* box =
        CreateImage(*engine, "Panel", canvas, panel, Color(0.95f, 0.95f, 0.9f, 1.f), "roundrect");
    UiRect label;
    label.size = {760.f, 200.f};
    label.position = {0.f, 80.f};
    CreateText(*engine, "Title", box->gameObject(), label, titleText, 64.f);
    UiRect close;
    close.position = {0.f, -200.f};
    close.size = {300.f, 120.f};
    Button* button = CreateButton(*engine, "Close", box->gameObject(), close, "关闭",
                                  Color(0.8f, 0.8f, 0.8f, 1.f));
    std::weak_ptr<Overlays> weak = overlays_;
    button->onClick.AddListener([weak] {
        if (auto o = weak.lock()) DestroyOverlay(o->interstitial);
    });
    overlays_->interstitial = canvas;
    overlays_->interstitialLeft = interstitialSeconds;
}

void DesktopHost::CloseInterstitial() {
    DestroyOverlay(overlays_->interstitial);
}

void DesktopHost::ShowBanner() {
    Engine* engine = Engine::CurrentOrNull();
    // A second request while the banner is up changes nothing, unlike the other overlays, which
    // are rebuilt. The banner has no timer and stays until HideBanner.
    if (!engine || overlays_->banner) return;
    GameObject* canvas = OverlayCanvas(*engine, "HostBanner", kOverlayOrder - 1);
    UiRect strip;
    // The anchors span the parent's whole width, so a width of 0 in the size adds nothing to it
    // and only the height of 120 is fixed.
    strip.anchorMin = {0.f, 0.f};
    strip.anchorMax = {1.f, 0.f};
    strip.pivot = {0.5f, 0.f};
    strip.size = {0.f, 120.f};
    Image* bar = CreateImage(*engine, "Banner", canvas, strip, Color(0.2f, 0.4f, 0.8f, 0.85f));
    bar->raycastTarget = false;  // a placeholder must not take the game's taps
    UiRect label = UiRect::FullScreen();
    CreateText(*engine, "Text", bar->gameObject(), label, "横幅广告（占位）", 48.f, Color::White());
    overlays_->banner = canvas;
}

void DesktopHost::HideBanner() {
    DestroyOverlay(overlays_->banner);
}

void DesktopHost::Tick(float dt) {
    Overlays& o = *overlays_;
    if (o.video) {
        o.videoLeft -= dt;
        // With 3 seconds and frames of 0.5, the sixth tick reaches 0 and pays. Destroying the
        // overlay clears its ref, so the next tick skips this block and the reward goes out once.
        if (o.videoLeft <= 0.f) {
            // Copied out and the overlay closed before the reply, so the video no longer counts as
            // showing when the reward message is sent.
            const std::string placement = o.placement;
            DestroyOverlay(o.video);
            Reply("AdSuccessCallBack", placement);
        } else if (Text* t = o.countdown.Get()) {
            // Rounding up shows 3 for 2.1 seconds left and 1 for 0.4, so the display never reads 0
            // while the video still runs.
            t->SetText(std::to_string(static_cast<int>(std::ceil(o.videoLeft))));
        }
    }
    if (o.interstitial) {
        o.interstitialLeft -= dt;
        if (o.interstitialLeft <= 0.f) DestroyOverlay(o.interstitial);
    }
}

}  // namespace mv
