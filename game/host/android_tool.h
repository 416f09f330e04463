#pragma once
// The bridge to the host activity: host calls by method name, host messages back to the object
// "AndroidObj", the registry of rewarded-placement callbacks, the channel buttons, the
// geolocation shield check and the automatic offers.
//
// Host messages arrive through the type's operations (Engine::SendMessage to "AndroidObj"); a
// handler that throws is caught and logged by the delivery.

#include "engine/core/component.h"
#include "engine/core/routine.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mv {

class HostActivity;

// Rewarded placement kinds; the value is what travels to and from the host.
enum class AndroidToolEnum {
    None = 0,
    Cannon = 1,
    Refresh = 2,
    Offline = 3,
    Triple = 4,
    NBWeapon = 5,
    Respawn = 6
};
const char* AndroidToolEnumName(AndroidToolEnum kind);
// A placement number or kind name as the host sends it; none for anything else.
std::optional<AndroidToolEnum> ParseAndroidToolEnum(const std::string& text);

using AdCallBack = std::function<void()>;

// The screens the host is told about.
enum class HostScreen { SelectLevel, Pause, GameOver, OpenShop, BackMain, GameStart, FloatWindow };
struct HostScreenCall {
    HostScreen screen;
    const char* operation;   // the bridge's operation, "CallSelectLevel"
    const char* logLine;     // what the log says
    const char* hostMethod;  // what the host is called with, "OnSelectLevel"
};

class AndroidTool : public Component {
public:
    enum class Platform { NONE = 0, OPPO = 1, VIVO = 2, HUAWEI = 3, HONOR = 4, XIAOMI = 5 };
    static const char* PlatformName(Platform p);

    // The bridge, made on first use on its own surviving object "AndroidObj" (InitData runs).
    static AndroidTool& Instance();
    static Ref<AndroidTool> single;  // absent until first use, and once its object is gone

    static constexpr const char* objName = "AndroidObj";
    static constexpr const char* gameVideo1 = "GameVideo1";
    static constexpr const char* gameVideo2 = "ChaPing";
    static constexpr const char* gameVideo3 = "BtnChaPing";
    static constexpr const char* gameVideo4 = "KeFu";
    static constexpr const char* gameVideo5 = "MoreGame";
    static constexpr const char* gameVideo6 = "WynToAndroidExit";
    static constexpr const char* gameVideo7 = "TimerAD";
    static constexpr const char* gameVideo8 = "DeleteAllAD";
    static constexpr const char* Version = "Version";
    static constexpr const char* YinSi = "Hide";
    static constexpr const char* Quit = "QuitGame";

    // The host activity all calls go to, taken when the bridge is made.
    std::shared_ptr<HostActivity> jo;
    // Placements pay at once and no advert is asked of the host; no geolocation check at start.
    bool TestMode = false;
    // Shield mode: set by the geolocation check; no banner follows an interstitial.
    bool ShieldAddress = false;
    std::vector<std::string> PinBiAddress{"北京市", "上海市", "广州市", "深圳市", "东莞市"};
    float baoXiangTime = 0.f;    // real seconds towards the next automatic chest
    float yuanShengTime = 0.f;   // real seconds towards the next automatic native advert
    bool useZiTanChest = false;  // automatic chest offers, switched by the host
    bool useZiTanYuanSheng = false;
    // Placement number -> callback; one empty entry per kind from creation.
    std::map<int, AdCallBack> actions;
    Platform currentPlatform = Platform::NONE;
    Ref<GameObject> hideBtn, moreBtn, quitBtn, kefuBtn;

    bool IsOpenWorkTimeShield() const { return isOpenWorkTimeShield_; }
    void IsOpenWorkTimeShield(bool on) { isOpenWorkTimeShield_ = on; }

    // Starts the geolocation check unless TestMode is on.
    void InitData();

    // Rewarded placements. A request replaces the kind's earlier callback; a success runs the
    // callback and keeps it for the next success of that kind.
    void CallAdEvent(AndroidToolEnum type, AdCallBack callBack);
    // Empties the kind's registry entry (callbacks cannot be compared, so the entry goes whole).
    void RemoveEvent(AndroidToolEnum type);
    // Host message: a placement paid, by number or kind name. Throws "传入参数有误" for text that
    // is neither, "此委托没有数据{0}" for a kind with no callback.
    void AdSuccessCallBack(const std::string& iStr);

    // Channel buttons: stores them and asks the host for the channel.
    void AddBtn(GameObject* hide, GameObject* more, GameObject* quit, GameObject* kefu);
    // Host message: the channel's name or number. Sets the buttons and checks the location again.
    void SetPlatform(const std::string& str);
    void YinSiButton();
    void KeFu();
    void MoreGame();
    void QuitGame();

    // Interstitial (and banner after it, outside shield mode), banner.
    void ChaPing();
    void ShowBanner();
    void ShowYS();
    void ShowYuanSheng();
    void Native();
    void Ad3Func();
    void ExitCallBack();
    void TimerAD();
    void DeleteAllAD();

    // Screen calls; each first advances "AdNum", logs its line and calls the host. The operations
    // registered for host messages and scripts are kScreenCalls.
    static const std::array<HostScreenCall, 7> kScreenCalls;
    void CallScreen(HostScreen screen);
    void CallSelectLevel() { CallScreen(HostScreen::SelectLevel); }
    void CallPause() { CallScreen(HostScreen::Pause); }
    void CallGameOver() { CallScreen(HostScreen::GameOver); }
    void CallOpenShop() { CallScreen(HostScreen::OpenShop); }
    void CallBackMain() { CallScreen(HostScreen::BackMain); }
    void CallGameStart() { CallScreen(HostScreen::GameStart); }
    void CallFloatWindow() { CallScreen(HostScreen::FloatWindow); }
    // "AdNum" runs 0, 1, 2 and back to 0.
    void AdNumAdd();

    // Host messages switching the automatic offers ("1" on, "0" off) and showing the chest.
    void AdZiTanChestCallBack(const std::string& str);
    void AdZiTanYuanShengCallBack(const std::string& str);
    void AdChestCallBack(const std::string& str);
    void ShowBaoXiang();

    // Version exchange with the host.
    void IniVersion();
    void SetVersion(const std::string& text);
    static std::string GetVersion();
    void UpdateVersion(GameObject* kefu, GameObject* moregame);

    // Monday to Friday by the device's local date.
    static bool CheckWorkDay();

    // The geolocation check: GET <endpoint>/getIp, then the shield scan.
    Routine CheckAddress();
    // The shield scan over one reply's province and city.
    void ScanAddress(const std::string& province, const std::string& city);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void CallHost(const char* method, std::optional<std::string> arg = std::nullopt);
    void ApplyPlatform(Platform p);
    void RestartAddressCheck();

    bool isOpenWorkTimeShield_ = false;
    // Scene load count when each kind's callback was registered: a callback from an earlier
    // scene is never run (its owners are gone).
    std::map<int, int> actionScene_;
    RoutineId addressRoutine_ = 0;
};

}  // namespace mv
