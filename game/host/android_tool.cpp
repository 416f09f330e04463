/*
 * Turns game requests into named calls on the host activity, and the host's text messages into
 * callbacks, button states and offer switches. A rewarded request files its callback under the
 * placement number and sends that number out; AdSuccessCallBack finds the callback again by the
 * number or name that comes back. Awake prepares the registry and takes the activity, Start begins
 * the location check, and Update counts real time towards the automatic offers. Buttons and
 * callbacks belong to scenes while the bridge outlives them, so both are checked before use.
 */
#include "game/host/android_tool.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/device_clock.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "game/host/check_touch.h"
#include "services/geo/geo_client.h"
#include "services/host/host_activity.h"

#include <charconv>
#include <chrono>
#include <stdexcept>

namespace mv {
namespace {

// Bounds the registry and the name search. It relies on Respawn being the last kind and the values
// running from 0 without gaps; a new last kind must move it.
constexpr int kLastKind = static_cast<int>(AndroidToolEnum::Respawn);
constexpr float kChestSeconds = 60.f;   // real time between automatic chests
constexpr float kNativeSeconds = 30.f;  // real time between automatic native adverts
constexpr size_t kMaxVersionBytes = 256;

// The whole text must be one int: "3" and "-3" parse, while "3x", " 3", "+3", an empty string and
// a number too large for int give none.
std::optional<int> ParseWholeInt(const std::string& text) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

bool NoAutoOffers() {
    return PlayerPrefs::GetInt("isGetNotAD", 0) != 0;
}

// A button that was never set or has gone with its scene is skipped.
void SetShown(const Ref<GameObject>& object, bool shown) {
    if (GameObject* g = object.Get()) g->SetActive(shown);
}

}  // namespace

Ref<AndroidTool> AndroidTool::single;

// ParseAndroidToolEnum compares host text with these strings, so changing one also changes which
// name the host must send.
const char* AndroidToolEnumName(AndroidToolEnum kind) {
    switch (kind) {
        case AndroidToolEnum::None:
            return "None";
        case AndroidToolEnum::Cannon:
            return "Cannon";
        case AndroidToolEnum::Refresh:
            return "Refresh";
        case AndroidToolEnum::Offline:
            return "Offline";
        case AndroidToolEnum::Triple:
            return "Triple";
        case AndroidToolEnum::NBWeapon:
            return "NBWeapon";
        case AndroidToolEnum::Respawn:
            return "Respawn";
    }
    // Reached only by a number cast from outside the enum, since the switch covers every kind.
    return "?";
}

// Text that is a number is settled by its range alone: "4" gives Triple and "9" gives none without
// a look at the names. Other text must match a name exactly, case included.
std::optional<AndroidToolEnum> ParseAndroidToolEnum(const std::string& text) {
    if (auto n = ParseWholeInt(text)) {
        if (*n >= 0 && *n <= kLastKind) return static_cast<AndroidToolEnum>(*n);
        return std::nullopt;
    }
    for (int k = 0; k <= kLastKind; ++k)
        if (text == AndroidToolEnumName(static_cast<AndroidToolEnum>(k)))
            return static_cast<AndroidToolEnum>(k);
    return std::nullopt;
}

const char* AndroidTool::PlatformName(Platform p) {
    switch (p) {
        case Platform::NONE:
            return "NONE";
        case Platform::OPPO:
            return "OPPO";
        case Platform::VIVO:
            return "VIVO";
        case Platform::HUAWEI:
            return "HUAWEI";
        case Platform::HONOR:
            return "HONOR";
        case Platform::XIAOMI:
            return "XIAOMI";
    }
    return "NONE";
}

// --- creation -----------------------------------------------------------------------------

AndroidTool& AndroidTool::Instance() {
    // A bridge whose object is being destroyed can still be reached through the reference, so it
    // counts as absent and a new one is made.
    if (AndroidTool* t = single.Get(); t && !t->isDestroying()) return *t;
    Engine& engine = Engine::Current();
    GameObject* host = engine.CreateGameObject(objName);
    AndroidTool* tool = host->AddComponent<AndroidTool>();
    // Awake fills only an empty reference, and a bridge on its way out may still occupy it, so the
    // new one is put in unconditionally.
    single = tool;
    engine.DontDestroyOnLoad(host);
    return *tool;
}

void AndroidTool::Awake() {
    for (int k = 0; k <= kLastKind; ++k) actions.emplace(k, AdCallBack{});
    jo = HostActivity::CurrentShared();
    // The first bridge keeps the place; another component of this type does not push it out.
    if (!single) single = this;
}

// The check waits for the first frame so that whoever made the bridge can still switch
// TestMode on.
void AndroidTool::Start() {
    InitData();
}

void AndroidTool::InitData() {
    if (TestMode) return;
    RestartAddressCheck();
}

void AndroidTool::OnDestroy() {
    // Only the current bridge clears the reference, so the end of a replaced one leaves its
    // successor in place.
    if (single.Get() == this) single.Reset();
}

void AndroidTool::CallHost(const char* method, std::optional<std::string> arg) {
    // Without an activity the call is dropped silently, so game code may call the bridge where no
    // host exists.
    if (jo) jo->Call(method, arg);
}

// --- rewarded placements ------------------------------------------------------------------

void AndroidTool::CallAdEvent(AndroidToolEnum type, AdCallBack callBack) {
    const int number = static_cast<int>(type);
    actions[number] = std::move(callBack);
    // Stamps the request with the scene count. A callback filed at count 4 is skipped if its
    // success arrives at count 5.
    actionScene_[number] = engine().sceneLoadCount();
    // Goes through the same handler as a host reply, but on the caller's stack: the callback has
    // already run when this returns, and the entry stays filed as it would after a real advert.
    if (TestMode) {
        try {
            AdSuccessCallBack(std::to_string(number));
        } catch (const std::exception& e) {
            log::Error("{0}", e.what());  // an empty callback; the caller's button goes on
        }
        return;
    }
    log::Info("视频广告{0}", AndroidToolEnumName(type));
    CallHost(gameVideo1, std::to_string(number));
}

void AndroidTool::RemoveEvent(AndroidToolEnum type) {
    // The key stays with an empty function, so a later success for this kind ends in the "no data"
    // error until a new request fills it.
    actions[static_cast<int>(type)] = AdCallBack{};
    actionScene_.erase(static_cast<int>(type));
}

void AndroidTool::AdSuccessCallBack(const std::string& iStr) {
    std::optional<int> number = ParseWholeInt(iStr);
    // A number is not range-checked here: "Cannon" becomes 1 and goes on, and "9" goes on too, to
    // fail at the registry lookup with 9 in the message.
    if (!number) {
        std::optional<AndroidToolEnum> kind = ParseAndroidToolEnum(iStr);
        if (!kind) throw std::runtime_error("传入参数有误");
        number = static_cast<int>(*kind);
    }
    const bool known = *number >= 0 && *number <= kLastKind;
    const std::string name = known ? AndroidToolEnumName(static_cast<AndroidToolEnum>(*number))
                                   : std::to_string(*number);
    auto it = actions.find(*number);
    if (it == actions.end() || !it->second)
        throw std::runtime_error(fmt::format("此委托没有数据{0}", name));
    // The components behind a callback from before the last scene load are gone.
    auto scene = actionScene_.find(*number);
    // An entry without a stamp, possible because actions is public, runs whatever the scene. A
    // skipped callback stays filed and goes on being skipped until CallAdEvent replaces it.
    if (scene != actionScene_.end() && scene->second != engine().sceneLoadCount()) {
        log::Warn("skipped the {0} callback of an earlier scene", name);
        return;
    }
    // A copy: the callback may request the same kind again and replace its own entry.
    AdCallBack callback = it->second;
    callback();
}

// --- channel buttons ----------------------------------------------------------------------

void AndroidTool::AddBtn(GameObject* hide, GameObject* more, GameObject* quit, GameObject* kefu) {
    // The buttons are stored before the host is asked, so they are in place when its answer
    // reaches SetPlatform.
    hideBtn = hide;
    moreBtn = more;
    quitBtn = quit;
    kefuBtn = kefu;
    CallHost("JudgeChannel");
}

void AndroidTool::SetPlatform(const std::string& str) {
    log::Info("当前平台是: {0}", geo::ForLog(str));
    // Stays empty for an unknown name, which leaves the buttons as they are. A number outside 1 to
    // 5 means NONE instead, which hides all four: "7" clears the buttons, "Other" does not touch
    // them. The location check restarts in either case.
    std::optional<Platform> platform;
    if (auto n = ParseWholeInt(str)) {
        platform = *n >= 1 && *n <= 5 ? static_cast<Platform>(*n) : Platform::NONE;
    } else {
        for (int p = 0; p <= 5; ++p)
            if (str == PlatformName(static_cast<Platform>(p))) platform = static_cast<Platform>(p);
    }
    if (platform) ApplyPlatform(*platform);
    RestartAddressCheck();
}

// One check at a time: a newer one replaces one still waiting for its reply.
void AndroidTool::RestartAddressCheck() {
    // Zero means that no check has been started yet.
    if (addressRoutine_) StopRoutine(addressRoutine_);
    addressRoutine_ = StartRoutine(CheckAddress());
}

void AndroidTool::ApplyPlatform(Platform p) {
    currentPlatform = p;
    struct Shown {
        bool hide, more, quit, kefu;
    };
    // The values are positional: hide, more, quit, kefu. VIVO's {true, false, false, true}
    // therefore shows the hide and kefu buttons and switches the other two off.
    Shown s{false, false, false, false};
    switch (p) {
        case Platform::OPPO:
            s = {true, true, false, true};
            break;
        case Platform::VIVO:
            s = {true, false, false, true};
            break;
        case Platform::HUAWEI:
            s = {true, false, true, false};
            break;
        case Platform::HONOR:
            s = {true, false, false, false};
            break;
        case Platform::XIAOMI:
            s = {true, false, false, false};
            break;
        case Platform::NONE:
            break;
    }
    SetShown(hideBtn, s.hide);
    SetShown(moreBtn, s.more);
    SetShown(quitBtn, s.quit);
    SetShown(kefuBtn, s.kefu);
}

void AndroidTool::YinSiButton() {
    log::Info("隐私政策");
    CallHost(YinSi);
}

void AndroidTool::KeFu() {
    log::Info("联系客服");
    CallHost(gameVideo4);
}

void AndroidTool::MoreGame() {
    log::Info("更多精彩");
    CallHost(gameVideo5);
}

void AndroidTool::QuitGame() {
    log::Info("退出游戏");
    CallHost(Quit);
}

// --- interstitials, banners and other adverts ---------------------------------------------

void AndroidTool::ChaPing() {
    if (TestMode) return;
    log::Info("插屏广告");
    CallHost(gameVideo2);
    if (!ShieldAddress) ShowBanner();
}

void AndroidTool::ShowBanner() {
    if (TestMode) return;
    CallHost("ShowBanner");
}

// The chain ShowYS, ShowYuanSheng, Native ends in ChaPing, so the timed offer in Update asks the
// host for an interstitial, with a banner after it outside shield mode, and TestMode stops it
// there.
void AndroidTool::ShowYS() {
    log::Info("执行");
    ShowYuanSheng();
}

void AndroidTool::ShowYuanSheng() {
    log::Info("zt");
    Native();
}

void AndroidTool::Native() {
    ChaPing();
}

void AndroidTool::Ad3Func() {
    log::Info("按钮插屏广告");
    CallHost(gameVideo3);
}

void AndroidTool::ExitCallBack() {
    log::Info("退出广告");
    CallHost(gameVideo6);
}

void AndroidTool::TimerAD() {
    log::Info("计时广告");
    CallHost(gameVideo7);
}

void AndroidTool::DeleteAllAD() {
    log::Info("删除广告");
    CallHost(gameVideo8);
}

// --- screen calls -------------------------------------------------------------------------

void AndroidTool::AdNumAdd() {
    // A missing value counts as 0, so the first call stores 1. From 2 the sum is 3, which wraps to
    // 0.
    int n = PlayerPrefs::GetInt("AdNum", 0) + 1;
    // A stored value outside 0..2 (edited by hand) starts the cycle again.
    if (n >= 3 || n < 0) n = 0;
    PlayerPrefs::SetInt("AdNum", n);
}

// CallScreen and the operations in RegisterHostTypes both read this table. A new screen needs a
// row here and a larger array size in the header; a screen without a row makes CallScreen do
// nothing, not even advance "AdNum".
const std::array<HostScreenCall, 7> AndroidTool::kScreenCalls = {{
    {HostScreen::SelectLevel, "CallSelectLevel", "选关", "OnSelectLevel"},
    {HostScreen::Pause, "CallPause", "暂停", "OnPause"},
    {HostScreen::GameOver, "CallGameOver", "游戏结束", "OnGameOver"},
    {HostScreen::OpenShop, "CallOpenShop", "打开商店", "OnOpenShop"},
    {HostScreen::BackMain, "CallBackMain", "返回主页", "OnBackMain"},
    {HostScreen::GameStart, "CallGameStart", "游戏开始", "OnGameStart"},
    {HostScreen::FloatWindow, "CallFloatWindow", "弹窗", "OnFloatWindow"},
}};

void AndroidTool::CallScreen(HostScreen screen) {
    for (const HostScreenCall& c : kScreenCalls) {
        if (c.screen != screen) continue;
        AdNumAdd();
        log::Info("{0}", c.logLine);
        CallHost(c.hostMethod);
        return;
    }
}

// --- automatic offers and the chest -------------------------------------------------------

void AndroidTool::Update() {
    // Unscaled time keeps the offers coming while the game is slowed or paused by its time scale.
    const float dt = Time::unscaledDeltaTime();
    // With the switch off the timer keeps its sum: turned off at 40 seconds and on again later, it
    // needs another 20.
    if (useZiTanChest) {
        baoXiangTime += dt;
        if (baoXiangTime >= kChestSeconds) {
            // Back to zero rather than down by 60, so one very long frame brings one offer and not
            // several. The reset comes before the opt-out test, so the timer keeps cycling for
            // players who get no offers.
            baoXiangTime = 0.f;
            if (!NoAutoOffers()) CheckTouch::Show(true);
        }
    }
    if (useZiTanYuanSheng) {
        yuanShengTime += dt;
        if (yuanShengTime >= kNativeSeconds) {
            yuanShengTime = 0.f;
            AdNumAdd();
            if (!NoAutoOffers()) ShowYS();
        }
    }
}

void AndroidTool::AdZiTanChestCallBack(const std::string& str) {
    // Any text other than exactly "1" or "0" leaves the switch as it was.
    if (str == "1") useZiTanChest = true;
    if (str == "0") useZiTanChest = false;
}

void AndroidTool::AdZiTanYuanShengCallBack(const std::string& str) {
    if (str == "1") useZiTanYuanSheng = true;
    if (str == "0") useZiTanYuanSheng = false;
}

void AndroidTool::AdChestCallBack(const std::string& str) {
    std::optional<int> n = ParseWholeInt(str);
    // "0" does not hide the popup; it shows it without an advert. Text that is no number compares
    // equal to neither value and does nothing.
    if (n == 0) CheckTouch::Show(false);
    if (n == 1) CheckTouch::Show(true);
}

void AndroidTool::ShowBaoXiang() {
    CheckTouch::Show(true);
}

// --- version and work days ----------------------------------------------------------------

void AndroidTool::IniVersion() {
    log::Info("选择版本");
    CallHost(Version);
}

void AndroidTool::SetVersion(const std::string& text) {
    // An overlong text is refused whole rather than cut, and the stored version stays. Exactly 256
    // bytes still pass.
    if (text.size() > kMaxVersionBytes) {
        log::Warn("version text of {0} bytes ignored", text.size());
        return;
    }
    PlayerPrefs::SetString("VersionNum", text);
}

std::string AndroidTool::GetVersion() {
    return PlayerPrefs::GetString("VersionNum", "");
}

void AndroidTool::UpdateVersion(GameObject* kefu, GameObject* moregame) {
    log::Info("zzz更新版本配置");
    const std::string version = GetVersion();
    // The spelling is compared exactly and differs from the capitals of PlatformName. Buttons are
    // only ever switched on here, so an unknown or empty version leaves them as they stand.
    if (version == "Vivo") {
        if (kefu) kefu->SetActive(true);
    } else if (version == "Oppo") {
        if (moregame) moregame->SetActive(true);
        if (kefu) kefu->SetActive(true);
    }
}

bool AndroidTool::CheckWorkDay() {
    using namespace std::chrono;
    // Flooring to days drops the time of day, so 00:30 on a Saturday already counts as Saturday.
    const weekday day{floor<days>(DeviceClock::NowLocal())};
    return day != Saturday && day != Sunday;
}

}  // namespace mv
