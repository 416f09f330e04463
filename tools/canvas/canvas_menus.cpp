// The settings, credits, pause and exit menus, and the canvas that holds every layer with the
// components that bind them.

#include "canvas_layers.h"

namespace canvas {
namespace {

// The leading dot stands for the canvas itself: CanvasTree() puts the SettingsMenu and PauseMenu
// components on the root, and these two strings only resolve while they stay there.
const std::string kSettingsMenu = ".:SettingsMenu";
const std::string kPauseMenu = ".:PauseMenu";
// Prefix for the bindings in SettingsMenu(). It has to match the layer and panel names used in
// SettingsLayer().
const std::string kRowsPath = "SettingsLayer/Panel/";
// Distance from one row to the next. A row is 130 tall, so 20 stays free between two of them.
constexpr int kRowHeight = 150;

// Anchored to the top centre of its panel, so a caller's y is negative and measures down from the
// top edge.
J Title(const std::string& caption, const J& pos, const J& size, int font) {
    return Label("Title", caption, {.anchor = Xy(0.5, 1), .pos = pos, .size = size, .font = font});
}

// A two-state switch (SwitchBtn): its button flips it through the bound calls.
J Switch(const std::string& name, J calls) {
    // Draws one whole face of the switch. The knob and the text take opposite ends, and the
    // offset's sign follows the anchor: a knob 90 wide at 55 from its end leaves a margin of 55 -
    // 45 = 10.
    auto side = [](const std::string& name, const std::string& color, int knobAnchor, int knobX,
                   int textAnchor, int textX, const std::string& caption, bool active) {
        return Node(name, List({Stretched(), Image(color, "roundrect", false)}),
                    List({Node("Knob", List({Rect(Xy(knobAnchor, 0.5), Xy(knobX, 0), Xy(90, 90)),
                                             Image(kWhite, "circle", false)})),
                          Label("Text", caption,
                                {.anchor = Xy(textAnchor, 0.5),
                                 .pos = Xy(textX, 0),
                                 .size = Xy(90, 90),
                                 .font = 48})}),
                    active);
    };
    // The root image is fully transparent, yet it is what catches the click over the whole 220 x
    // 110, since both faces pass the pointer through. The faces cover the same area and only one
    // starts active: "markOff", so the switch starts as off.
    return Node(name,
                List({Rect(Xy(1, 0.5), Xy(-150, 0), Xy(220, 110)), Image("#00000000"),
                      J{{"type", "Button"}, {"fields", J{{"onClick", std::move(calls)}}}},
                      J{{"type", "SwitchBtn"}}}),
                List({side("markOff", "#9E9E9E", 0, 55, 1, -55, "关", true),
                      side("bgOn", kGreen, 1, -55, 0, 55, "开", false)}));
}

// The widget becomes a direct child of the row, which gives the bindings their "row/widget" paths.
// The label ends at 40 + 380 = 420 of the row's 800; the widest widget, the volume slider, begins
// at 470. The y is measured from the top of the panel.
J SettingsRow(const std::string& name, const std::string& caption, int y, J widget) {
    return Node(
        name,
        List({Rect(Xy(0.5, 1), Xy(0, y), Xy(800, 130)), Image("#FFFFFF14", "roundrect", false)}),
        List({Label("Label", caption,
                    {.anchor = Xy(0, 0.5),
                     .pos = Xy(40, 0),
                     .size = Xy(380, 100),
                     .font = 56,
                     .align = "MiddleLeft",
                     .pivot = Xy(0, 0.5)}),
              std::move(widget)}));
}

// A slider the player drags, 0 to 1; each change is passed to the operation.
J VolumeSlider(const std::string& operation) {
    // Leaves "wholeNumbers" out: with it, a range of 0 to 1 would only allow silent or full.
    J fields = J::object();
    fields["minValue"] = 0;
    fields["maxValue"] = 1;
    fields["value"] = 1;
    fields["interactable"] = true;
    fields["onValueChanged"] = List({UiCall(operation, kSettingsMenu)});
    // Every volume slider has the same node name; the row above it tells them apart, as in
    // "MusicRow/Slider".
    return Node("Slider",
                List({Rect(Xy(1, 0.5), Xy(-180, 0), Xy(300, 56)),
                      J{{"type", "Slider"}, {"fields", fields}}}),
                List({Node("Background", List({Stretched(), Image("#00000080", "roundrect")})),
                      Node("Fill Area", List({Stretched()}),
                           List({Node("Fill", List({Stretched(),
                                                    Image("#4FC3F7", "roundrect", false)}))}))}));
}

// The channel's own pages; the host's answer to "JudgeChannel" shows the ones it has.
J ChannelButtons() {
    // The row is a child of the layer, not of the panel, because More() in canvas_match.cpp binds
    // these buttons under "SettingsLayer/ChannelButtons/". Names changed here must be changed
    // there too.
    struct Page {
        const char *name, *caption;
        int x;
        const char* operation;
    };
    // Centres are 252 apart and buttons 236 wide, which leaves gaps of 16. The outer edges reach
    // 378 + 118 = 496, just inside the row's half width of 500, so a fifth button would need a new
    // layout.
    const Page pages[] = {{"PrivacyBtn", "隐私政策", -378, "YinSiButton"},
                          {"ServiceBtn", "联系客服", -126, "KeFu"},
                          {"MoreGamesBtn", "更多游戏", 126, "MoreGame"},
                          {"QuitBtn", "退出游戏", 378, "QuitGame"}};
    J buttons = J::array();
    // All four start inactive, so a page the channel lacks never shows up.
    for (const Page& p : pages)
        buttons.push_back(Button(p.name, p.caption, Xy(0.5, 0.5), Xy(p.x, 0), Xy(236, 150),
                                 "#546E7A", List({UiCallType(p.operation, "AndroidTool")}),
                                 {.font = 48, .active = false}));
    return Node("ChannelButtons", List({Rect(Xy(0.5, 0), Xy(0, 200), Xy(1000, 150))}), buttons);
}

// The node is just a small marker for the place of the tips. It holds no tip itself: the manager
// refers to the template that FloatTipTemplate() describes.
J FloatTips() {
    J manager = J::object();
    manager["prefabTip"] = J{{"template", "UI/FloatTip"}};
    return Node("FloatTips", List({Rect({.pos = Xy(0, 260), .size = Xy(10, 10)}),
                                   J{{"type", "FloatTipManager"}, {"fields", manager}}}));
}

// Binds the manager's fields to nodes by path from the canvas. A path alone means the node; a
// suffix such as ":Text" or ":Slider" means that component on it. The paths are plain strings that
// the compiler cannot check, so renaming a node in either source file means searching for it here.
J UiManager() {
    J f = J::object();
    // For these layers the field name and the node name are the same string. "OfflineEarnLayer" is
    // the name CanvasTree() gives to an instance. The pause and credits layers are absent because
    // PauseMenu() and SettingsMenu() bind them.
    for (const char* layer : {"GameoverLayer", "GameplayLayer", "WelcomeLayer", "WinLayer",
                              "DrawLayer", "SettingsLayer", "OfflineEarnLayer", "ExitLayer"})
        f[layer] = layer;
    f["scoreText"] = kPlay + "ScoreText:Text";
    f["progressBar"] = kWin + "ProgressBar";
    f["draw_fightBtn"] = kDraw + "FightBtn";
    f["draw_restartBtn"] = kDraw + "RestartBtn";
    f["draw_RVButtons"] = List({kDraw + "RVButtons/RerollBtn", kDraw + "RVButtons/CannonBtn"});
    f["draw_moneyCaption"] = kDraw + "CoinsPanel/CoinsCaption:Text";
    f["upgradePanel"] = kDraw + "UpgradePanel";
    f["draw_bossBanner"] = kDraw + "BossBanner";
    f["draw_cannonPromo"] = kDraw + "CannonPromo";
    f["win_tripleCoinParticles"] = kWin + "TripleCoinParticles";
    f["win_NextButton"] = kWin + "NextBtn";
    f["win_RvButtons"] = kWin + "RvButtons";
    f["win_progressBarSlider"] = kWin + "ProgressBar/Slider:Slider";
    f["win_rankUp"] = kWin + "RankUp";
    f["win_rankText"] = kWin + "RankUp/RankText:Text";
    f["win_moneyCaption"] = kWin + "MoneyPanel/MoneyCaption:Text";
    f["play_restartBtn"] = kPlay + "RestartBtn";
    f["play_rankText"] = kPlay + "PlayerNickWidget/RankText:Text";
    f["play_enemyNick"] = kPlay + "EnemyWidget/Nick:Text";
    J flags = J::array();
    // The same count and order as the flags EnemyWidget() builds: entry i is "Flag" + i.
    for (int i = 0; i < 5; ++i)
        flags.push_back(kPlay + "EnemyWidget/Flags/Flag" + std::to_string(i));
    f["play_enemyFlags"] = flags;
    f["play_moneyCaption"] = kPlay + "CoinsPanel/CoinsCaption:Text";
    f["play_bossBanner"] = kPlay + "BossBanner";
    f["over_rewardedRestartBtn"] = kOver + "RewardedRestartBtn";
    f["over_restartBtn"] = kOver + "RestartBtn";
    f["over_centeredRestartBtn"] = kOver + "CenteredRestartBtn";
    f["over_centeredRewardedRestartBtn"] = kOver + "CenteredRewardedRestartBtn";
    // The sound switch is bound here and not in SettingsMenu(), in line with its button, which
    // calls "SetSoundSwitch" on the UIManager.
    f["btnSwitchSound"] = "SettingsLayer/Panel/SoundRow/SoundSwitch:SwitchBtn";
    return J{{"type", "UIManager"}, {"fields", f}};
}

J PauseMenu() {
    return J{{"type", "PauseMenu"}, {"fields", J{{"pauseLayer", "PauseLayer"}}}};
}

// Binds the controls of the settings rows except the sound switch. "languageCaption" is the text
// on the language button itself, so the button can show the current language. The last two fields
// lead to the separate credits layer.
J SettingsMenu() {
    J f = J::object();
    f["masterSlider"] = kRowsPath + "MasterRow/Slider:Slider";
    f["musicSlider"] = kRowsPath + "MusicRow/Slider:Slider";
    f["effectsSlider"] = kRowsPath + "EffectsRow/Slider:Slider";
    f["fullscreenSwitch"] = kRowsPath + "FullscreenRow/FullscreenSwitch:SwitchBtn";
    f["focusPauseSwitch"] = kRowsPath + "FocusRow/FocusSwitch:SwitchBtn";
    f["languageCaption"] = kRowsPath + "LanguageRow/LanguageBtn/Text:Text";
    f["creditsLayer"] = "CreditsLayer";
    f["creditsText"] = "CreditsLayer/Panel/Body:Text";
    return J{{"type", "SettingsMenu"}, {"fields", f}};
}

}  // namespace

J SettingsLayer() {
    // Row 0 is at -230 and each further row 150 lower, so row 6 is at -230 - 900 = -1130. An added
    // row takes the next index and pushes the privacy button, now placed by row(7), down with it.
    auto row = [](int i) { return -230 - i * kRowHeight; };
    // The height of 1560 is nearly used up. The privacy button is centred at -1280 - 10 = -1290
    // and ends at 1355 from the top, while the close button, anchored to the bottom, begins at
    // 1560 - 175 = 1385. One more row of 150 needs a taller panel. The privacy button makes two
    // calls, one to the UIManager and one to the settings menu.
    J panel = Panel(
        "Panel", Xy(900, 1560),
        List({Title("设置", Xy(0, -90), Xy(600, 110), 80),
              SettingsRow("SoundRow", "声音", row(0),
                          Switch("SoundSwitch", List({UiCall("SetSoundSwitch", kUiManager)}))),
              SettingsRow("MasterRow", "总音量", row(1), VolumeSlider("SetMasterVolume")),
              SettingsRow("MusicRow", "音乐", row(2), VolumeSlider("SetMusicVolume")),
              SettingsRow("EffectsRow", "音效", row(3), VolumeSlider("SetEffectsVolume")),
              SettingsRow(
                  "FullscreenRow", "全屏", row(4),
                  Switch("FullscreenSwitch", List({UiCall("ToggleFullscreen", kSettingsMenu)}))),
              SettingsRow(
                  "FocusRow", "失去焦点时暂停", row(5),
                  Switch("FocusSwitch", List({UiCall("TogglePauseOnFocusLoss", kSettingsMenu)}))),
              SettingsRow(
                  "LanguageRow", "语言", row(6),
                  Button("LanguageBtn", "中文", Xy(1, 0.5), Xy(-150, 0), Xy(260, 110), "#546E7A",
                         List({UiCall("NextLanguage", kSettingsMenu)}), {.font = 52})),
              Button(
                  "PrivacyBtn", "隐私政策", Xy(0.5, 1), Xy(0, row(7) - 10), Xy(460, 130), "#546E7A",
                  List({UiCall("OpenPrivacy", kUiManager), UiCall("OpenCredits", kSettingsMenu)}),
                  {.font = 52}),
              Button("CloseBtn", "关闭", Xy(0.5, 0), Xy(0, 100), Xy(460, 150), kBlue,
                     List({UiCall("HideSettings", kUiManager)}), {.font = 64})}));
    return DimLayer("SettingsLayer", List({panel, ChannelButtons()}), false,
                    List({J{{"type", "Pause"}}}));
}

// The body is a Text component written out by hand, since it needs wrapping and top-left alignment
// for long text at a small size. SettingsMenu() binds it as "creditsText" through "Panel/Body".
J CreditsLayer() {
    J body = J::object();
    body["text"] = "";
    body["fontSize"] = 32;
    body["color"] = "#FFFFFFDD";
    body["alignment"] = "UpperLeft";
    body["wrap"] = true;
    // The body's box is 1300 tall and centred 20 above the middle of 1780. It begins 220 from the
    // top, below the title's end at 145, and stops 260 from the bottom, above the close button's
    // top at 175.
    return DimLayer(
        "CreditsLayer",
        List({Panel("Panel", Xy(960, 1780),
                    List({Title("隐私政策", Xy(0, -90), Xy(700, 110), 72),
                          Node("Body", List({Rect(Xy(0.5, 0.5), Xy(0, 20), Xy(860, 1300)),
                                             J{{"type", "Text"}, {"fields", body}}})),
                          Button("CloseBtn", "关闭", Xy(0.5, 0), Xy(0, 100), Xy(460, 150), kBlue,
                                 List({UiCall("HideCredits", kSettingsMenu)}), {.font = 64})}))}));
}

// The three buttons have different heights, so their centres are not evenly spaced, but the gaps
// are: resume ends at 385 and settings begins at 425, settings ends at 575 and quit begins at 615,
// 40 each time.
J PauseLayer() {
    return DimLayer(
        "PauseLayer",
        List({Panel(
            "Panel", Xy(840, 900),
            List({Title("暂停", Xy(0, -100), Xy(600, 120), 88),
                  Button("ResumeBtn", "继续", Xy(0.5, 1), Xy(0, -300), Xy(560, 170), kGreen,
                         List({UiCall("Resume", kPauseMenu)}), {.font = 68}),
                  Button("SettingsBtn", "设置", Xy(0.5, 1), Xy(0, -500), Xy(560, 150), "#546E7A",
                         List({UiCall("OpenSettings", kPauseMenu)}), {.font = 60}),
                  Button("QuitBtn", "退出游戏", Xy(0.5, 1), Xy(0, -690), Xy(560, 150), kRed,
                         List({UiCall("Quit", kPauseMenu)}), {.font = 60})}))}));
}

// The ExitPanel component sits on this layer, not on the canvas root like the other menus, so its
// path starts with the layer's name. Cancelling makes two calls, to the panel and to the
// UIManager; confirming makes only one. Operation names are strings and must keep the exact
// spelling of their targets.
J ExitLayer() {
    const std::string panel = "ExitLayer:ExitPanel";
    return DimLayer(
        "ExitLayer",
        List(
            {Panel("Panel", Xy(840, 560),
                   List({Title("退出游戏", Xy(0, -90), Xy(600, 110), 76),
                         Label("Question", "确定要退出游戏吗？",
                               {.anchor = Xy(0.5, 1),
                                .pos = Xy(0, -220),
                                .size = Xy(760, 90),
                                .font = 58,
                                .color = "#FFFFFFDD"}),
                         Button("SureBtn", "退出", Xy(0.5, 0), Xy(-190, 120), Xy(320, 170), kRed,
                                List({UiCall("SureClick", panel)}), {.font = 66}),
                         Button("CancelBtn", "取消", Xy(0.5, 0), Xy(190, 120), Xy(320, 170), kGreen,
                                List({UiCall("CancleClick", panel),
                                      UiCall("onCancelExitGameBtn", kUiManager)}),
                                {.font = 66})}))}),
        false, List({J{{"type", "ExitPanel"}}}));
}

// Puts the whole tree together. The three managers are components of the root because every ".:"
// path in the bindings refers to it, and the layers are its direct children because the other
// paths begin with a layer's name.
J CanvasTree() {
    J offline = J::object();
    offline["instance"] = "UI/OfflineEarnLayer";
    offline["name"] = "OfflineEarnLayer";
    J c = J::object();
    c["name"] = "Canvas";
    c["components"] = List({J{{"type", "Canvas"}}, UiManager(), PauseMenu(), SettingsMenu()});
    // Later children are drawn over earlier ones, so the order matters: feedback covers the fight
    // and win screens, settings cover the pause menu that can open them, credits cover the
    // settings, and floating tips come last, above everything.
    c["children"] = List({DrawLayer(), WelcomeLayer(), GameplayLayer(), WinLayer(), GameoverLayer(),
                          FeedbackLayer(), offline, PauseLayer(), SettingsLayer(), CreditsLayer(),
                          ExitLayer(), FloatTips()});
    return c;
}

// A tree of its own, not part of CanvasTree(). The text box is 20 smaller than the background both
// ways, a margin of 10 on each side, and the background lets the pointer through, so a tip does
// not block what lies under it.
J FloatTipTemplate() {
    return Node("FloatTip",
                List({Rect({.size = Xy(600, 130)}), Image("#000000C0", "roundrect", false)}),
                List({Label("Text", "", {.size = Xy(580, 110), .font = 58})}));
}

}  // namespace canvas
