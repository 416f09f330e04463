/*
 * Describes the host bridge, the chest popup and the screen components to the type registry,
 * giving each a name and, where needed, its stored fields and callable operations.
 * RegisterGameTypes runs this behind its once-only guard. The bridge's general operations are
 * listed by hand, and its screen calls are added from kScreenCalls.
 */
#include "game/host/host_types.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/slider.h"
#include "game/host/android_tool.h"
#include "game/host/check_touch.h"
#include "game/host/more.h"
#include "game/host/screen_hooks.h"

namespace mv {

void RegisterHostTypes() {
    // Every operation here is also a host message the host may send to "AndroidObj".
    auto tool = TypeRegistry::Register<AndroidTool>("AndroidTool");
    // The strings are what files and host messages refer to, so renaming a method is harmless but
    // changing its string breaks whoever sends it. Timers, callbacks, the current platform and the
    // channel buttons are run-time state and stay out of the table.
    tool.Field("TestMode", &AndroidTool::TestMode)
        .Field("ShieldAddress", &AndroidTool::ShieldAddress)
        .Field("PinBiAddress", &AndroidTool::PinBiAddress)
        .Field("useZiTanChest", &AndroidTool::useZiTanChest)
        .Field("useZiTanYuanSheng", &AndroidTool::useZiTanYuanSheng)
        .Operation("AdSuccessCallBack", &AndroidTool::AdSuccessCallBack)
        .Operation("SetPlatform", &AndroidTool::SetPlatform)
        .Operation("AdZiTanChestCallBack", &AndroidTool::AdZiTanChestCallBack)
        .Operation("AdZiTanYuanShengCallBack", &AndroidTool::AdZiTanYuanShengCallBack)
        .Operation("AdChestCallBack", &AndroidTool::AdChestCallBack)
        .Operation("SetVersion", &AndroidTool::SetVersion)
        .Operation("YinSiButton", &AndroidTool::YinSiButton)
        .Operation("KeFu", &AndroidTool::KeFu)
        .Operation("MoreGame", &AndroidTool::MoreGame)
        .Operation("QuitGame", &AndroidTool::QuitGame)
        .Operation("ChaPing", &AndroidTool::ChaPing)
        .Operation("ShowBanner", &AndroidTool::ShowBanner)
        .Operation("ShowYS", &AndroidTool::ShowYS)
        .Operation("ShowYuanSheng", &AndroidTool::ShowYuanSheng)
        .Operation("Native", &AndroidTool::Native)
        .Operation("Ad3Func", &AndroidTool::Ad3Func)
        .Operation("ExitCallBack", &AndroidTool::ExitCallBack)
        .Operation("TimerAD", &AndroidTool::TimerAD)
        .Operation("DeleteAllAD", &AndroidTool::DeleteAllAD)
        .Operation("ShowBaoXiang", &AndroidTool::ShowBaoXiang)
        .Operation("IniVersion", &AndroidTool::IniVersion)
        .Operation("AdNumAdd", &AndroidTool::AdNumAdd);
    // Each row adds one operation, so a new screen row needs no change here.
    for (const HostScreenCall& c : AndroidTool::kScreenCalls)
        tool.Operation(c.operation, [screen = c.screen](AndroidTool& t, const std::string&) {
            // The screen is held by value and the message text is ignored: "CallPause" with any
            // text reaches CallScreen(Pause), which calls the host's "OnPause".
            t.CallScreen(screen);
        });

    TypeRegistry::Register<More>("More")
        .Field("yinSi", &More::yinSi)
        .Field("keFu", &More::keFu)
        .Field("zhuXiao", &More::zhuXiao)
        .Field("moreGame", &More::moreGame);

    // The action is left out, so a clone starts without one and Show supplies it. The slider and
    // icon must be listed, or the popup cloned from its template would have no bar to fill and no
    // chest to pulse. The chest button reaches TouchCheck and CheckValue by these names.
    TypeRegistry::Register<CheckTouch>("CheckTouch")
        .Field("slider", &CheckTouch::slider)
        .Field("icon", &CheckTouch::icon)
        .Field("isGet", &CheckTouch::isGet)
        .Field("isAd", &CheckTouch::isAd)
        .Field("touchID", &CheckTouch::touchID)
        .Field("useAd", &CheckTouch::useAd)
        .Field("scale", &CheckTouch::scale)
        .Operation("TouchCheck", &CheckTouch::TouchCheck)
        .Operation("CheckValue", &CheckTouch::CheckValue);

    // Registered by name alone: with no fields listed, a clone of one of these starts from its
    // defaults.
    TypeRegistry::Register<FloatWindow>("FloatWindow");
    TypeRegistry::Register<GameOver>("GameOver");
    TypeRegistry::Register<GameStart>("GameStart");
    TypeRegistry::Register<Pause>("Pause");
    TypeRegistry::Register<SelectLevel>("SelectLevel");
    TypeRegistry::Register<ShowShop>("ShowShop");
    TypeRegistry::Register<BackMain>("BackMain");
    TypeRegistry::Register<ShowBanner>("ShowBanner");
    TypeRegistry::Register<ShowNative>("ShowNative")
        .Field("notShowOnEnable", &ShowNative::notShowOnEnable)
        .Field("firstNotShow", &ShowNative::firstNotShow);
    TypeRegistry::Register<ShowVideo>("ShowVideo");
}

}  // namespace mv
