/*
 * Drives the bridge between the game and its Android host in both directions: calls on AndroidTool
 * are checked against a recording host, and host messages are sent in by operation name with a
 * text argument. Each test creates the tool with Bridge(), then acts, and runs engine frames where
 * a result waits for a frame or a timer. Outcomes are read from the host's calls, the log, the
 * tool's fields and PlayerPrefs, which keeps AdNum and the version. Several tests clear the host's
 * calls after Bridge() so that start-up calls do not enter the counts.
 */
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/host/check_touch.h"
#include "game/host/more.h"
#include "game/host/screen_hooks.h"
#include "host_fixture.h"

#include <string>

namespace mv {
namespace {

using HostBridge = HostFixture;

TEST_F(HostBridge, ARequestReplacesTheKindsCallbackAndEachSuccessRunsIt) {
    AndroidTool& tool = Bridge();
    int first = 0, second = 0;
    tool.CallAdEvent(AndroidToolEnum::Triple, [&] { ++first; });
    // One callback is kept per kind, so this replaces the first, although the host is still asked
    // twice. A success does not use the callback up: the two messages below both run the second
    // one.
    tool.CallAdEvent(AndroidToolEnum::Triple, [&] { ++second; });
    ASSERT_EQ(host->Count("GameVideo1"), 2);
    EXPECT_EQ(host->Calls().back().arg, "4");
    EXPECT_TRUE(logs.Contains("视频广告Triple"));

    Send("AdSuccessCallBack", "4");
    Send("AdSuccessCallBack", "Triple");  // by kind name too
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
}

TEST_F(HostBridge, TestModePaysAtOnceAndAsksTheHostForNothing) {
    AndroidTool& tool = Bridge(/*testMode=*/true);
    int paid = 0;
    tool.CallAdEvent(AndroidToolEnum::Cannon, [&] { ++paid; });
    tool.ChaPing();
    tool.ShowBanner();
    // Gives anything deferred, such as the start-up check, a chance to appear in the calls or the
    // log before their absence is tested.
    engine->RunFrames(5);
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(host->Calls().empty());
    // No start-up geolocation check either.
    EXPECT_FALSE(logs.Contains("下载失败"));
    EXPECT_FALSE(logs.Contains("当前是否白包"));
}

TEST_F(HostBridge, ACallbackFromBeforeASceneLoadIsSkipped) {
    AndroidTool& tool = Bridge();
    int paid = 0;
    tool.CallAdEvent(AndroidToolEnum::Refresh, [&] { ++paid; });
    // A callback can refer to objects of the scene being unloaded, so a success that arrives after
    // the load must not run it, even though the tool itself lives on.
    engine->LoadScene("Empty");
    engine->Frame();
    ASSERT_TRUE(AndroidTool::single) << "the bridge survives scene loads";
    Send("AdSuccessCallBack", "2");
    EXPECT_EQ(paid, 0);
    // A fresh request in the new scene pays again.
    tool.CallAdEvent(AndroidToolEnum::Refresh, [&] { ++paid; });
    Send("AdSuccessCallBack", "2");
    EXPECT_EQ(paid, 1);
}

TEST_F(HostBridge, BadSuccessMessagesAreLoggedErrors) {
    Bridge();
    struct Case {
        const char* arg;
        const char* error;
    };
    // Two kinds of failure: text that is neither an int nor a kind name is a bad argument, which
    // covers "4.0" and the number too long for an int. A kind without a callback is reported by
    // name, so 5 becomes NBWeapon, and a number that matches no kind is reported as it came.
    const Case cases[] = {
        {"abc", "传入参数有误"},         {"", "传入参数有误"},
        {"4.0", "传入参数有误"},         {"99999999999999999999", "传入参数有误"},
        {"5", "此委托没有数据NBWeapon"}, {"Cannon", "此委托没有数据Cannon"},
        {"99", "此委托没有数据99"},      {"-1", "此委托没有数据-1"},
    };
    for (const Case& c : cases) {
        // Without this, a message logged for an earlier case could satisfy a later one.
        logs.Clear();
        Send("AdSuccessCallBack", c.arg);
        EXPECT_TRUE(logs.Contains(c.error)) << c.arg;
    }
}

TEST_F(HostBridge, MalformedHostMessagesChangeNothing) {
    AndroidTool& tool = Bridge();
    tool.SetPlatform("OPPO");
    // Start-up and SetPlatform each begin a location check. Waiting for two of its log lines lets
    // them settle, or a late one could change ShieldAddress after it is read below.
    RunUntil([&] { return logs.Count("当前是否白包") >= 2; });
    const bool shield = tool.ShieldAddress;
    PlayerPrefs::SetString("VersionNum", "Oppo");
    // Several of these are near misses: 2147483648 is one more than an int holds, and "1 " and "
    // 0" show that spaces are not trimmed away.
    const std::string junk[] = {
        "", std::string(100000, '7'), "\xff\xfe\x80", "-1", "2", "2147483648", "1 ", " 0", "True"};
    for (const char* op : {"AdZiTanChestCallBack", "AdZiTanYuanShengCallBack", "AdChestCallBack",
                           "SetPlatform", "SetVersion"}) {
        for (const std::string& arg : junk) {
            if (std::string(op) == "SetPlatform" && arg == "2") continue;       // VIVO, a real one
            if (std::string(op) == "SetPlatform" && arg == "-1") continue;      // a number: NONE
            if (std::string(op) == "SetVersion" && arg.size() < 300) continue;  // any text is one
            Send(op, arg);
        }
    }
    // The condition never holds, so this only lets time pass: checks started by the SetPlatform
    // messages can finish before the fields are compared.
    RunUntil([&] { return false; }, 0.2);
    EXPECT_FALSE(tool.useZiTanChest);
    EXPECT_FALSE(tool.useZiTanYuanSheng);
    // No chest popup may have been created, not even by "2" or "-1", which are numbers but not
    // valid switches.
    EXPECT_FALSE(CheckTouch::Instance);
    EXPECT_EQ(tool.currentPlatform, AndroidTool::Platform::OPPO);
    EXPECT_EQ(AndroidTool::GetVersion(), "Oppo");
    EXPECT_EQ(tool.ShieldAddress, shield);
}

TEST_F(HostBridge, ChannelsShowTheirButtons) {
    AndroidTool& tool = Bridge();
    GameObject* buttons[4];
    const char* names[4] = {"Hide", "More", "Quit", "KeFu"};
    for (int i = 0; i < 4; ++i) buttons[i] = engine->CreateGameObject(names[i]);
    // The order of the arguments matters; the shown array below follows the same one: Hide, More,
    // Quit, KeFu.
    tool.AddBtn(buttons[0], buttons[1], buttons[2], buttons[3]);
    EXPECT_EQ(host->Count("JudgeChannel"), 1);

    struct Case {
        const char* channel;
        AndroidTool::Platform platform;
        bool hide, more, quit, kefu;
    };
    using P = AndroidTool::Platform;
    // The rows run in turn on one tool, so each must also undo the one before: OPPO after XIAOMI
    // brings buttons back, and NONE hides all four. Platforms are accepted by number too, so "4"
    // is HONOR, while 42 matches none and falls back to NONE.
    const Case cases[] = {
        {"OPPO", P::OPPO, true, true, false, true},
        {"VIVO", P::VIVO, true, false, false, true},
        {"HUAWEI", P::HUAWEI, true, false, true, false},
        {"4", P::HONOR, true, false, false, false},
        {"XIAOMI", P::XIAOMI, true, false, false, false},
        {"OPPO", P::OPPO, true, true, false, true},
        {"NONE", P::NONE, false, false, false, false},
        {"HUAWEI", P::HUAWEI, true, false, true, false},
        {"42", P::NONE, false, false, false, false},
    };
    for (const Case& c : cases) {
        tool.SetPlatform(c.channel);
        EXPECT_EQ(tool.currentPlatform, c.platform) << c.channel;
        const bool shown[4] = {c.hide, c.more, c.quit, c.kefu};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(buttons[i]->activeSelf(), shown[i]) << c.channel << i;
    }
    // Unknown text (case counts) changes nothing, yet checks the location again.
    tool.SetPlatform("HUAWEI");
    // Earlier platform changes have logged this line already, so only the growth is compared: one
    // check for each of the three texts.
    const int checks = logs.Count("下载失败");
    for (const char* text : {"huawei", "Huawei", "ONEPLUS"}) {
        tool.SetPlatform(text);
        engine->Frame();
        EXPECT_EQ(tool.currentPlatform, AndroidTool::Platform::HUAWEI) << text;
        EXPECT_TRUE(buttons[0]->activeSelf() && buttons[2]->activeSelf());
        EXPECT_FALSE(buttons[1]->activeSelf() || buttons[3]->activeSelf());
    }
    EXPECT_TRUE(logs.Contains("当前平台是: ONEPLUS"));
    EXPECT_EQ(logs.Count("下载失败"), checks + 3);
}

TEST_F(HostBridge, MorePanelAsksForTheChannelOnItsFirstFrame) {
    // The answer is set up before the panel exists, because the panel asks during its first frame
    // and the host then replies with SetPlatform.
    host->AnswerWith("JudgeChannel", {"SetPlatform", "VIVO"});
    Bridge();
    GameObject* panel = engine->CreateGameObject("More");
    More* more = panel->AddComponent<More>();
    GameObject* b[4];
    for (int i = 0; i < 4; ++i) b[i] = engine->CreateGameObject("B", &panel->transform());
    // The buttons are assigned between AddComponent and the first frame, so they are in place when
    // the reply decides which of them to show.
    more->yinSi = b[0];
    more->keFu = b[1];
    more->zhuXiao = b[2];
    more->moreGame = b[3];
    engine->RunFrames(3);
    EXPECT_EQ(AndroidTool::single->currentPlatform, AndroidTool::Platform::VIVO);
    EXPECT_TRUE(b[0]->activeSelf());
    EXPECT_TRUE(b[1]->activeSelf());
    EXPECT_FALSE(b[2]->activeSelf());
    EXPECT_FALSE(b[3]->activeSelf());
}

TEST_F(HostBridge, AdNumCyclesThroughThreeValues) {
    AndroidTool& tool = Bridge();
    // Counting starts at 0 when nothing is stored and goes up modulo 3: 1, 2, 0, 1. The default of
    // -1 in GetInt would reveal a value that was never written.
    for (int expected : {1, 2, 0, 1}) {
        tool.AdNumAdd();
        EXPECT_EQ(PlayerPrefs::GetInt("AdNum", -1), expected);
    }
}

TEST_F(HostBridge, EachScreenMessageCallsItsOwnHostMethodAndAdvancesAdNum) {
    Bridge();
    const std::pair<const char*, const char*> calls[] = {
        {"CallSelectLevel", "OnSelectLevel"}, {"CallPause", "OnPause"},
        {"CallGameOver", "OnGameOver"},       {"CallOpenShop", "OnOpenShop"},
        {"CallBackMain", "OnBackMain"},       {"CallGameStart", "OnGameStart"},
        {"CallFloatWindow", "OnFloatWindow"}};
    // Read after Bridge(), so the expected values follow on from whatever start-up left there.
    int adNum = PlayerPrefs::GetInt("AdNum", 0);
    for (const auto& [message, method] : calls) {
        SCOPED_TRACE(message);
        host->Clear();
        Send(message, "");
        EXPECT_EQ(host->Count(method), 1);
        // One call in total, so a screen message brings no advert request along with its own
        // method.
        EXPECT_EQ(host->Calls().size(), 1u);
        adNum = (adNum + 1) % 3;
        EXPECT_EQ(PlayerPrefs::GetInt("AdNum", -1), adNum);
    }
}

TEST_F(HostBridge, AutomaticOffersCountRealTimeEvenAtTimeScaleZero) {
    AndroidTool& tool = Bridge(/*testMode=*/false);
    Send("AdZiTanChestCallBack", "1");
    Send("AdZiTanYuanShengCallBack", "1");
    ASSERT_TRUE(tool.useZiTanChest && tool.useZiTanYuanSheng);
    // Scaled time stands still from here on, as in a paused game, so the offers can come only if
    // their timers count real time.
    Time::SetTimeScale(0.f);
    host->Clear();
    // Both timers restart here so that the frame counts are exact. At 60 frames a second, 1794
    // frames make 29.9 s and 12 more reach 30.1 s, which puts the first offer between the two
    // checks.
    tool.baoXiangTime = tool.yuanShengTime = 0.f;
    engine->RunFrames(30 * 60 - 6);  // 29.9 s
    EXPECT_EQ(host->Count("ChaPing"), 0);
    engine->RunFrames(12);
    EXPECT_EQ(host->Count("ChaPing"), 1);  // the native advert at 30 s
    EXPECT_TRUE(logs.Contains("执行") && logs.Contains("zt"));
    // 1794 + 12 + 1788 frames make 3594, or 59.9 s, still short of the chest.
    engine->RunFrames(30 * 60 - 12);  // 59.9 s
    EXPECT_FALSE(CheckTouch::Instance);
    engine->RunFrames(12);
    ASSERT_TRUE(CheckTouch::Instance);  // the chest at 60 s, with its advert option
    EXPECT_TRUE(CheckTouch::Instance->gameObject()->activeSelf());
    EXPECT_TRUE(CheckTouch::Instance->useAd);
    // The 30 s timer starts over after each offer, so its second advert falls due at 60 s together
    // with the chest.
    EXPECT_EQ(host->Count("ChaPing"), 2);

    // "isGetNotAD" stops both offers; the timers still run.
    PlayerPrefs::SetInt("isGetNotAD", 1);
    // The popup stays open until it is won, so it is hidden by hand; otherwise the last check
    // could not tell an old showing from a new one.
    CheckTouch::Instance->gameObject()->SetActive(false);
    // 61 s is longer than both periods, so each offer would have come again without the switch.
    engine->RunFrames(61 * 60);
    EXPECT_EQ(host->Count("ChaPing"), 2);
    EXPECT_FALSE(CheckTouch::Instance->gameObject()->activeSelf());
}

TEST_F(HostBridge, ChestMessagesAndSwitchesReadOnlyZeroAndOne) {
    AndroidTool& tool = Bridge();
    Send("AdChestCallBack", "0");
    ASSERT_TRUE(CheckTouch::Instance);
    EXPECT_FALSE(CheckTouch::Instance->useAd);
    // A request made while the popup is showing is dropped, so without this useAd would stay
    // false.
    CheckTouch::Instance->gameObject()->SetActive(false);
    Send("AdChestCallBack", "1");
    EXPECT_TRUE(CheckTouch::Instance->useAd);
    Send("AdZiTanChestCallBack", "1");
    // Sent while the switch is on, so that ignoring the text can be told apart from reading it as
    // 0.
    Send("AdZiTanChestCallBack", "yes");
    EXPECT_TRUE(tool.useZiTanChest);
    Send("AdZiTanChestCallBack", "0");
    EXPECT_FALSE(tool.useZiTanChest);
}

TEST_F(HostBridge, InterstitialsAddABannerOutsideShieldMode) {
    AndroidTool& tool = Bridge();
    tool.ShieldAddress = false;
    host->Clear();
    tool.ChaPing();
    EXPECT_EQ(host->Count("ChaPing"), 1);
    EXPECT_EQ(host->Count("ShowBanner"), 1);
    tool.ShieldAddress = true;
    // Native() reaches the host through ChaPing as well, which makes the count 2; with
    // ShieldAddress set it adds no banner.
    tool.Native();
    EXPECT_EQ(host->Count("ChaPing"), 2);
    EXPECT_EQ(host->Count("ShowBanner"), 1);
}

TEST_F(HostBridge, ScreenHooksCallTheHostWhenEnabled) {
    Bridge();
    host->Clear();
    GameObject* screen = engine->CreateGameObject("Screen");
    // Kept inactive while the components are added, so that firstNotShow is set before the one
    // activation that enables all three.
    screen->SetActive(false);
    screen->AddComponent<GameStart>();
    screen->AddComponent<Pause>();
    ShowNative* native = screen->AddComponent<ShowNative>();
    native->firstNotShow = true;
    screen->SetActive(true);
    EXPECT_EQ(host->Count("OnGameStart"), 1);
    EXPECT_EQ(host->Count("OnPause"), 1);
    EXPECT_EQ(host->Count("ChaPing"), 0);  // the first showing is skipped
    // GameStart and Pause advance AdNum by one each; the skipped native showing adds nothing.
    EXPECT_EQ(PlayerPrefs::GetInt("AdNum", 0), 2);
    screen->SetActive(false);
    screen->SetActive(true);
    EXPECT_EQ(host->Count("ChaPing"), 1);
    // firstNotShow affected only the first showing, as the call just counted proves, so it is this
    // flag that keeps the next one quiet.
    native->notShowOnEnable = true;
    screen->SetActive(false);
    screen->SetActive(true);
    EXPECT_EQ(host->Count("ChaPing"), 1);
    EXPECT_TRUE(logs.Contains("游戏开始") && logs.Contains("暂停"));
}

TEST_F(HostBridge, VersionExchange) {
    host->AnswerWith("Version", {"SetVersion", "Oppo"});
    AndroidTool& tool = Bridge();
    tool.IniVersion();
    // The version comes back as a SetVersion message, so a frame is run before it is read.
    engine->Frame();
    EXPECT_EQ(AndroidTool::GetVersion(), "Oppo");
    GameObject* kefu = engine->CreateGameObject("KeFu");
    GameObject* more = engine->CreateGameObject("More");
    // Both start hidden, so that finding them active afterwards can only be the work of
    // UpdateVersion.
    kefu->SetActive(false);
    more->SetActive(false);
    tool.UpdateVersion(kefu, more);
    EXPECT_TRUE(kefu->activeSelf() && more->activeSelf());
}

}  // namespace
}  // namespace mv
