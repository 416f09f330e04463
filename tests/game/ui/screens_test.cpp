// The screen flow on the real canvas: rank progress, payouts, counters, offers and the back key.
#include "screens_fixture.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "game/effects/payout_counter.h"
#include "game/flow/ab_test_manager.h"
#include "game/host/android_tool.h"
#include "game/ui/audio_manager.h"
#include "game/ui/pause_menu.h"
#include "game/ui/settings_menu.h"
#include "game/ui/switch_btn.h"

namespace mv::test {
namespace {

TEST_F(ScreensTest, FirstFrameShowsTheDrawingScreenOnly) {
    StartLevel(0);
    EXPECT_TRUE(Shown("DrawLayer"));
    for (const char* hidden :
         {"ExitLayer", "GameoverLayer", "GameplayLayer", "WelcomeLayer", "WinLayer",
          "SettingsLayer", "DrawLayer/FightBtn", "DrawLayer/RestartBtn"})
        EXPECT_FALSE(Shown(hidden)) << hidden;
    EXPECT_FALSE(ui->enterFlag);
    // The default passed is the opposite of the expected value, so a flag that was not stored
    // fails the test.
    EXPECT_TRUE(GameData::GetBool("enterFlag", false));

    // The fight button and the upgrade panel take turns: showing one hides the other.
    ui->AllowFight();
    EXPECT_TRUE(Shown("DrawLayer/FightBtn"));
    EXPECT_FALSE(Shown("DrawLayer/UpgradePanel"));
    ui->DisallowFight();
    EXPECT_FALSE(Shown("DrawLayer/FightBtn"));
    EXPECT_TRUE(Shown("DrawLayer/UpgradePanel"));
}

TEST_F(ScreensTest, WinScreenProgressAndRankUpAcrossTheRankEdges) {
    struct Case {
        int wins;
        float slider;
        bool rankUp;
        const char *first, *last, *left, *right, *icon, *rankText;
        int firstColour, lastColour;
    };
    // The labels give the current rank and the next one. At 320 wins they read 320 and 330 while
    // both badges stay at 310, the highest there is. The icon and rankText columns are compared in
    // the rank-up rows alone.
    for (const Case& c : {Case{1, 0.f, false, "0", "10", "0", "10", "", "", 0, 0},
                          Case{10, -1.f, true, "10", "20", "10", "20", "10", "10", 0, 0},
                          Case{20, -1.f, true, "20", "30", "20", "30", "20", "20", 0, 0},
                          Case{315, 4.f, false, "310", "320", "310", "310", "", "", 7, 7},
                          Case{320, -1.f, true, "320", "330", "310", "310", "310", "320", 7, 7}}) {
        SCOPED_TRACE(c.wins);
        // The level starts one win short and the count is raised by hand, so OnWin() sees the
        // state after a win without the rest of Win() running.
        StartLevel(c.wins - 1);
        gc->loadedData.gamesWin = c.wins;  // as Win() counts it
        gc->State = GameController::States::win;
        ui->OnWin();
        // The win screen opens 1 s after OnWin(): still hidden at 0.9 s, shown at 1.1 s.
        Seconds(0.9);
        EXPECT_FALSE(Shown("WinLayer"));
        Seconds(0.2);
        ASSERT_TRUE(Shown("WinLayer"));
        EXPECT_FALSE(Shown("GameplayLayer"));
        // (w mod 10) - 1: -1 on a new rank shows the slider's minimum, and every other win
        // shows progress, the first of a rank included.
        EXPECT_FLOAT_EQ(ui->win_progressBarSlider->value(), c.slider);
        if (c.rankUp)
            EXPECT_FLOAT_EQ(ui->win_progressBarSlider->normalizedValue(), 0.f);
        else
            EXPECT_GT(ui->win_progressBarSlider->normalizedValue(), 0.f);
        EXPECT_EQ(TextAt("WinLayer/ProgressBar/FirstLevel"), c.first);
        EXPECT_EQ(TextAt("WinLayer/ProgressBar/LastLevel"), c.last);
        EXPECT_EQ(At("WinLayer/ProgressBar/FirstLevel")->GetComponent<Text>()->color,
                  kRankColors[c.firstColour]);
        EXPECT_EQ(At("WinLayer/ProgressBar/LastLevel")->GetComponent<Text>()->color,
                  kRankColors[c.lastColour]);
        EXPECT_EQ(ShownBadges("WinLayer/ProgressBar/Ranks/Left"), c.left);
        EXPECT_EQ(ShownBadges("WinLayer/ProgressBar/Ranks/Right"), c.right);
        EXPECT_TRUE(Shown("WinLayer/RvButtons"));
        EXPECT_FALSE(Shown("WinLayer/NextBtn"));
        EXPECT_FALSE(Shown("WinLayer/RankUp"));
        Seconds(0.7);  // the win screen came about 0.1 s ago; the rank-up comes 0.9 s after it
        EXPECT_FALSE(Shown("WinLayer/RankUp"));
        // This is 2.05 s after OnWin(). The rank-up was due at 1.9 s, the 1 s delay of the screen
        // plus 0.9 s.
        Seconds(0.25);
        EXPECT_EQ(Shown("WinLayer/RankUp"), c.rankUp);
        if (c.rankUp) {
            EXPECT_EQ(ShownBadges("WinLayer/RankUp/Icon"), c.icon);
            EXPECT_EQ(TextAt("WinLayer/RankUp/RankText"), c.rankText);
            EXPECT_EQ(At("WinLayer/ProgressBar")->GetComponent<Animator>()->currentClip(), "Popup");
        }
        // The next row makes a new canvas and controller, so the old ones must be gone first; the
        // frame lets the engine finish removing them.
        engine.Destroy(canvas);
        engine.Destroy(gc->gameObject());
        engine.Frame();
    }
}

TEST_F(ScreensTest, FightBadgeAndWinCountInTheRankColour) {
    StartLevel(315);
    EXPECT_EQ(ShownBadges("GameplayLayer/PlayerNickWidget/Rank"), "310");
    EXPECT_EQ(TextAt("GameplayLayer/PlayerNickWidget/RankText"), "315");
    EXPECT_EQ(ui->play_rankText->color, kRankColors[7]);
    // The widget takes the count it is given, not the saved one: 45 wins give badge 40 and colour
    // tier 1.
    ui->UpdatePlayerNickWidget(45);
    EXPECT_EQ(ShownBadges("GameplayLayer/PlayerNickWidget/Rank"), "40");
    EXPECT_EQ(ui->play_rankText->color, kRankColors[1]);
    // Each badge folder needs a child for every step from 0 to 310, named by its number, since a
    // badge is picked by that name.
    for (int b = 0; b <= 310; b += 10)
        for (const char* folder :
             {"GameplayLayer/PlayerNickWidget/Rank/", "WinLayer/ProgressBar/Ranks/Left/",
              "WinLayer/ProgressBar/Ranks/Right/", "WinLayer/RankUp/Icon/"})
            EXPECT_NE(At(folder + std::to_string(b)), nullptr) << folder << b;

    ui->SetEnemyWidget("小明", 2);
    EXPECT_EQ(TextAt("GameplayLayer/EnemyWidget/Nick"), "小明");
    for (const auto& f : ui->play_enemyFlags) EXPECT_FALSE(f->activeSelf());
}

TEST_F(ScreensTest, TripledWinPaysThreeTimesAndOffersNextAfterwards) {
    StartLevel(24, 1000);
    gc->loadedData.gamesWin = 25;
    ui->OnWin();
    Seconds(1.05);
    EXPECT_EQ(TextAt("WinLayer/CoinsPanel/CoinsCaption"), "+150");
    EXPECT_EQ(gc->Coins(), 1150);

    // A placement the host has not paid for changes nothing; a paid one triples.
    AndroidTool::Instance().TestMode = false;
    ui->TripleCoinRV();
    engine.Frame();
    EXPECT_EQ(gc->Coins(), 1150);
    // Drops what the unpaid request left waiting, so the success below belongs to the second
    // request alone.
    AndroidTool::Instance().actions.clear();
    AndroidTool::Instance().TestMode = true;
    ui->TripleCoinRV();
    engine.Frame();  // the bridge may deliver the success as a message
    EXPECT_EQ(TextAt("WinLayer/CoinsPanel/CoinsCaption"), "+450");
    // The triple adds the missing two thirds, not the whole new figure: 1000 + 150 is already
    // paid, and 450 - 150 = 300 more makes 1450.
    EXPECT_EQ(gc->Coins(), 1450);
    EXPECT_TRUE(Shown("WinLayer/TripleCoinParticles"));
    EXPECT_FALSE(Shown("WinLayer/RvButtons"));
    ASSERT_FALSE(analytics.calls.empty());
    EXPECT_EQ(analytics.calls.back(),
              AnalyticsCall::CustomEvent("rvWatched", {{"type", std::string("tripleCoinWin")}}));
    // The next button comes 1.5 s after the triple; the two waits check either side of that
    // moment.
    Seconds(1.45);
    EXPECT_FALSE(Shown("WinLayer/NextBtn"));
    Seconds(0.1);
    EXPECT_TRUE(Shown("WinLayer/NextBtn"));
}

TEST_F(ScreensTest, ThePayoutOnShowCountsUpAndATripleKeepsTheAmountBefore) {
    StartLevel(24, 1000);
    gc->loadedData.gamesWin = 25;
    ui->OnWin();
    Seconds(1.05);
    // CoinsCaption holds the full amount at once, while the Shown label counts up towards it.
    ASSERT_EQ(TextAt("WinLayer/CoinsPanel/CoinsCaption"), "+150");
    Seconds(0.5);
    const int early = PayoutAmount(TextAt("WinLayer/CoinsPanel/Shown"));
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 150) << "counts with the coin counter rather than jumping";
    // Together with the 0.5 s above this passes the 4 s that the count takes.
    Seconds(3.6);
    EXPECT_EQ(TextAt("WinLayer/CoinsPanel/Shown"), "+150");
    EXPECT_FALSE(Shown("WinLayer/CoinsPanel/Before"));

    AndroidTool::Instance().TestMode = true;
    ui->TripleCoinRV();
    engine.Frame();
    ASSERT_EQ(TextAt("WinLayer/CoinsPanel/CoinsCaption"), "+450");
    // The first frame delivers the success and changes the caption; the second lets the counter
    // notice the change and show the earlier amount.
    engine.Frame();
    ASSERT_TRUE(Shown("WinLayer/CoinsPanel/Before"));
    EXPECT_EQ(TextAt("WinLayer/CoinsPanel/Before/Amount"), "+150");
    EXPECT_EQ(TextAt("WinLayer/CoinsPanel/Before/Times"), "×3");
    Seconds(4.1);
    EXPECT_EQ(TextAt("WinLayer/CoinsPanel/Shown"), "+450");
    EXPECT_EQ(TextAt("WinLayer/CoinsPanel/CoinsCaption"), "+450") << "the paid figure stays";
}

TEST(PayoutAmount, ReadsTheCaptionsFigure) {
    // One leading plus is allowed and the rest must be digits throughout, so "+12x" gives 0 and
    // not 12. Empty text gives 0 as well.
    for (const auto& [caption, amount] : std::vector<std::pair<std::string, int>>{
             {"+50", 50}, {"+0", 0}, {"450", 450}, {"", 0}, {"+", 0}, {"+12x", 0}, {"+-5", 0}})
        EXPECT_EQ(PayoutAmount(caption), amount) << caption;
}

TEST_F(ScreensTest, RepeatedSuccessMessagesPayTheTripleOnce) {
    StartLevel(0);
    gc->loadedData.gamesWin = 1;
    ui->OnWin();
    Seconds(1.05);
    ASSERT_EQ(gc->Coins(), 50);
    AndroidTool& bridge = AndroidTool::Instance();
    bridge.TestMode = false;
    ui->TripleCoinRV();
    // The first win pays 50 and the triple adds 100, which makes 150. Were each of the ten
    // messages paid, the balance would be 1050.
    for (int i = 0; i < 10; ++i) bridge.AdSuccessCallBack("4");
    EXPECT_EQ(gc->Coins(), 150);
    ui->TripleCoinRV();  // a second request on the same screen is not a new offer
    bridge.AdSuccessCallBack("4");
    EXPECT_EQ(gc->Coins(), 150);
}

TEST_F(ScreensTest, CoinCountersFollowEveryChangeAndTheWinCounterCountsUpBigRises) {
    StartLevel(3, 100);
    EXPECT_EQ(TextAt("DrawLayer/CoinsPanel/CoinsCaption"), "100");
    EXPECT_EQ(TextAt("GameplayLayer/CoinsPanel/CoinsCaption"), "100");
    Seconds(4.1);  // loading the balance from 0 counts the win counter up too
    const std::string before = TextAt("WinLayer/MoneyPanel/MoneyCaption");
    EXPECT_EQ(before, "100");

    gc->Coins(110);  // a rise of 10: counted straight, not animated
    gc->Coins(90);   // a fall
    EXPECT_EQ(TextAt("DrawLayer/CoinsPanel/CoinsCaption"), "90");
    EXPECT_EQ(TextAt("GameplayLayer/CoinsPanel/CoinsCaption"), "90");
    Seconds(4.1);
    // The win counter still reads 100 although the balance is 90: neither the small rise nor the
    // fall moved it. The other two counters follow at once.
    EXPECT_EQ(TextAt("WinLayer/MoneyPanel/MoneyCaption"), before);

    gc->Coins(490);  // a rise of 400 counts up over 4 s
    EXPECT_EQ(TextAt("DrawLayer/CoinsPanel/CoinsCaption"), "490");
    Seconds(2.0);
    // The bounds are loose on purpose of the check: any value between start and end shows a count
    // in progress, whatever its easing.
    const int halfway = std::stoi(TextAt("WinLayer/MoneyPanel/MoneyCaption"));
    EXPECT_GT(halfway, 90);
    EXPECT_LT(halfway, 490);
    Seconds(2.1);
    EXPECT_EQ(TextAt("WinLayer/MoneyPanel/MoneyCaption"), "490");
}

TEST_F(ScreensTest, CannonPromotionOnEveryThirdWinFromSix) {
    // The promotion needs a win count that is divisible by three and at least 6. So 0 and 3 fail
    // on the minimum and 7 on the division.
    for (auto [wins, shown] :
         {std::pair{0, false}, {3, false}, {6, true}, {7, false}, {9, true}, {12, true}}) {
        StartLevel(wins);
        EXPECT_EQ(Shown("DrawLayer/CannonPromo"), shown) << wins;
        EXPECT_FALSE(Shown("DrawLayer/BossBanner")) << wins;  // not in the bosses cohort
        if (shown) {
            EXPECT_EQ(At("DrawLayer/CannonPromo")->GetComponent<Animator>()->currentClip(), "Show");
            ui->HideCannonPromo();
            EXPECT_FALSE(Shown("DrawLayer/CannonPromo"));
        }
        engine.Destroy(canvas);
        engine.Destroy(gc->gameObject());
        engine.Frame();
    }
}

TEST_F(ScreensTest, LoseScreenAfterTwoSecondsWithOneRestartButton) {
    StartLevel(2);
    ui->OnLose();
    // 1.9 s and then 2.05 s lie on either side of the 2 s delay.
    Seconds(1.9);
    EXPECT_FALSE(Shown("GameoverLayer"));
    Seconds(0.15);
    EXPECT_TRUE(Shown("GameoverLayer"));
    EXPECT_TRUE(Shown("GameoverLayer/RestartBtn"));
    // The layer holds other arrangements of its restart buttons; showing one of these beside
    // RestartBtn would offer the restart twice.
    for (const char* hidden :
         {"GameoverLayer/RewardedRestartBtn", "GameoverLayer/CenteredRestartBtn",
          "GameoverLayer/CenteredRewardedRestartBtn"})
        EXPECT_FALSE(Shown(hidden)) << hidden;
}

TEST_F(ScreensTest, FightRestartButtonAfterFifteenSecondsOnlyWhileTheFightShows) {
    StartLevel(2);
    ui->OnStartFight();
    EXPECT_FALSE(Shown("DrawLayer"));
    EXPECT_TRUE(Shown("GameplayLayer"));
    EXPECT_TRUE(Shown("WelcomeLayer"));
    // The button is due 15 s after the fight starts, so it is checked at 14.9 s and again at 15.1
    // s.
    Seconds(14.9);
    EXPECT_FALSE(Shown("GameplayLayer/RestartBtn"));
    Seconds(0.2);
    EXPECT_TRUE(Shown("GameplayLayer/RestartBtn"));

    // Reloaded before the call fires: it finds its objects gone and does nothing.
    ui->OnStartFight();
    engine.Destroy(canvas);
    // Long enough to run past the moment when the second call's delay ends, with the canvas
    // already destroyed.
    Seconds(16);
    EXPECT_EQ(engine.Find("Canvas"), nullptr);
}

// The release gets its own frame so that the next press counts as a new one. A press therefore
// takes two frames, which add slightly to the waits between presses.
void PressBack(Engine& engine) {
    InputFeed::KeyDown("Escape");
    engine.Frame();
    InputFeed::KeyUp("Escape");
    engine.Frame();
}

TEST_F(ScreensTest, BackKeyPausesAtMostOnceASecondAndResumesAtOnce) {
    StartLevel(0);
    PressBack(engine);  // within the first second after the load
    EXPECT_FALSE(Shown("PauseLayer"));
    Seconds(1.0);
    PressBack(engine);
    EXPECT_TRUE(Shown("PauseLayer"));
    EXPECT_EQ(engine.time().timeScale, 0.f);
    EXPECT_TRUE(AudioListener::pause());
    PressBack(engine);  // closing is never held back
    EXPECT_FALSE(Shown("PauseLayer"));
    EXPECT_EQ(engine.time().timeScale, 1.f);
    EXPECT_FALSE(AudioListener::pause());
    Seconds(0.3);
    PressBack(engine);  // a second opening within a second: nothing
    EXPECT_FALSE(Shown("PauseLayer"));
    // With the 0.3 s before, this makes just over 1 s since the last opening. It also shows that
    // the press which was held back did not restart the wait.
    Seconds(0.7);
    PressBack(engine);
    EXPECT_TRUE(Shown("PauseLayer"));
    // The overlay's quit button leads to the exit confirmation, which Escape closes first.
    ui->GetComponent<PauseMenu>()->Quit();
    EXPECT_TRUE(Shown("ExitLayer"));
    PressBack(engine);
    EXPECT_FALSE(Shown("ExitLayer"));
    EXPECT_TRUE(Shown("PauseLayer"));
}

TEST_F(ScreensTest, BackKeyClosesTheTopDialogFirst) {
    StartLevel(0);
    Seconds(1.0);
    ui->ShowSettings();
    ui->GetComponent<SettingsMenu>()->OpenCredits();
    EXPECT_TRUE(Shown("CreditsLayer"));
    EXPECT_NE(TextAt("CreditsLayer/Panel/Body").find("MIT"), std::string::npos);
    // One press closes one layer: the credits lie over the settings, so the settings need a second
    // press.
    PressBack(engine);
    EXPECT_FALSE(Shown("CreditsLayer"));
    EXPECT_TRUE(Shown("SettingsLayer"));
    PressBack(engine);
    EXPECT_FALSE(Shown("SettingsLayer"));
    EXPECT_FALSE(Shown("PauseLayer")) << "closing settings does not pause";
    EXPECT_EQ(engine.time().timeScale, 1.f);
}

TEST_F(ScreensTest, LosingFocusPausesUnlessSwitchedOff) {
    StartLevel(0);
    // Muting and pausing both act on the listener's pause, so a resume has to respect the sound
    // setting instead of simply clearing it.
    AudioManager::soundEnable(false);
    PauseMenu::OnFocusLost();
    EXPECT_TRUE(Shown("PauseLayer"));
    ui->GetComponent<PauseMenu>()->Resume();
    EXPECT_TRUE(AudioListener::pause()) << "sound switched off stays off after a resume";
    AudioManager::soundEnable(true);

    // Pausing on lost focus is on by default, so a single toggle turns it off and stores false.
    ui->GetComponent<SettingsMenu>()->TogglePauseOnFocusLoss();
    EXPECT_FALSE(GameData::GetBool(GameData::OPT_PAUSE_ON_FOCUS_LOSS, true));
    PauseMenu::OnFocusLost();
    EXPECT_FALSE(Shown("PauseLayer"));
}

TEST_F(ScreensTest, VolumesAreStoredAndReachTheMixer) {
    StartLevel(0);
    SettingsMenu* settings = ui->GetComponent<SettingsMenu>();
    // Setting a slider is enough: its change handler passes the volume on and stores it, with no
    // separate apply step.
    settings->masterSlider->SetValue(0.5f);
    settings->musicSlider->SetValue(0.25f);
    settings->effectsSlider->SetValue(2.f);  // a slider keeps to its range
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);
    EXPECT_FLOAT_EQ(AudioMixer::GainOf(SettingsMenu::kMusicGroup), 0.25f);
    EXPECT_FLOAT_EQ(AudioMixer::GainOf(SettingsMenu::kEffectsGroup), 1.f);
    // The default of 1 differs from 0.25, so this passes only if the volume was really stored.
    EXPECT_FLOAT_EQ(GameData::GetFloat(GameData::OPT_VOLUME_MUSIC, 1.f), 0.25f);
}

TEST_F(ScreensTest, SettingsSwitchReadsAndStoresTheSoundFlag) {
    StartLevel(0);
    ui->ShowSettings();
    EXPECT_TRUE(Shown("SettingsLayer"));
    EXPECT_TRUE(ui->btnSwitchSound->isOn());
    ui->SetSoundSwitch();
    EXPECT_FALSE(ui->btnSwitchSound->isOn());
    EXPECT_FALSE(GameData::GetBool("sound", true));
    // The switch's pictures must follow its state: with the sound off, the off mark is shown and
    // the on background hidden.
    EXPECT_TRUE(Shown("SettingsLayer/Panel/SoundRow/SoundSwitch/markOff"));
    EXPECT_FALSE(Shown("SettingsLayer/Panel/SoundRow/SoundSwitch/bgOn"));
    ui->SetSoundSwitch();
    EXPECT_TRUE(GameData::GetBool("sound", false));
    ui->HideSettings();
    EXPECT_FALSE(Shown("SettingsLayer"));
}

class BossCohortTest : public ScreensTest {
protected:
    // The cohort goes through the base constructor because the analytics are installed there,
    // before a test can create the manager that depends on them.
    BossCohortTest() : ScreensTest("bosses") {}
};

TEST_F(BossCohortTest, BossBannersBeforeEveryTenthLevel) {
    // Created once and kept for all rows; the clean-up below removes just the canvas and the
    // controller.
    GameObject* ab = engine.CreateGameObject("ABTestManager");
    ab->AddComponent<ABTestManager>();
    // The banner announces the level about to be played, which is wins + 1. So 9, 19 and 29 wins
    // show it for levels 10, 20 and 30, while 10 wins lead to level 11 and show none.
    for (auto [wins, shown] :
         {std::pair{9, true}, {19, true}, {29, true}, {10, false}, {0, false}}) {
        StartLevel(wins);
        EXPECT_EQ(Shown("DrawLayer/BossBanner"), shown) << wins;
        EXPECT_EQ(Shown("GameplayLayer/BossBanner"), shown) << wins;
        engine.Destroy(canvas);
        engine.Destroy(gc->gameObject());
        engine.Frame();
    }
}

}  // namespace
}  // namespace mv::test
