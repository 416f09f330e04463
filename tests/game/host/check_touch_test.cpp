/*
 * Plays the chest popup, where quick taps fill a bar that drains in real time. Show opens the one
 * shared instance; once a tap lifts the bar far enough, isGet is set, an advert is requested if
 * that option is on, and about a second later the popup hides and runs its callback. The last test
 * is separate and checks the event names and the level name of GameTJ.
 */
#include "game/host/check_touch.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/slider.h"
#include "game/host/game_tj.h"
#include "host_fixture.h"

namespace mv {
namespace {

class ChestPopup : public HostFixture {
protected:
    // TouchCheck raises the bar by 0.1 and CheckValue then judges it. No frame runs between the
    // taps, so nothing drains: five reach 0.5 and do not win, the sixth does.
    void Tap(int times) {
        for (int i = 0; i < times; ++i) {
            CheckTouch::Instance->TouchCheck();
            CheckTouch::Instance->CheckValue();
        }
    }
    bool Showing() const {
        // Tests the instance first, so this works before any popup exists; Tap and Bar use it
        // directly and need an earlier Show.
        return CheckTouch::Instance && CheckTouch::Instance->gameObject()->activeSelf();
    }
    float Bar() const { return CheckTouch::Instance->slider->value(); }
};

TEST_F(ChestPopup, TheSixthQuickTapWinsAndClosesASecondLater) {
    Bridge();
    host->Clear();
    int closed = 0;
    CheckTouch::Show(true, [&] { ++closed; });
    ASSERT_TRUE(Showing());
    ASSERT_TRUE(CheckTouch::Instance->slider);
    Tap(5);
    EXPECT_FALSE(CheckTouch::Instance->isGet);
    Tap(1);
    EXPECT_TRUE(CheckTouch::Instance->isGet);
    ASSERT_EQ(host->Count("GameVideo1"), 1);
    EXPECT_EQ(host->Calls().back().arg, "0");  // the kind None
    Tap(4);                                    // during the closing second
    engine->RunFrames(30);
    Tap(4);
    EXPECT_EQ(host->Count("GameVideo1"), 1);
    EXPECT_TRUE(Showing());
    // 30 + 35 frames are just over a second. The taps made meanwhile neither put off the closing
    // nor ran the callback twice.
    engine->RunFrames(35);
    EXPECT_FALSE(Showing());
    EXPECT_EQ(closed, 1);
}

TEST_F(ChestPopup, WithoutTheAdvertOptionItClosesWithoutARequest) {
    Bridge();
    host->Clear();
    CheckTouch::Show(false);
    Tap(6);
    engine->RunFrames(70);
    EXPECT_FALSE(Showing());
    EXPECT_EQ(host->Count("GameVideo1"), 0);
}

TEST_F(ChestPopup, TheBarDrainsInRealTimeAndAnUntouchedPopupStays) {
    CheckTouch::Show(true);
    engine->Frame();
    Tap(4);
    Time::SetTimeScale(0.f);
    engine->RunFrames(60);  // 1 s of real time
    // Four taps make 0.4 and the bar loses 0.25 a second, which leaves 0.15 although scaled time
    // stands still.
    EXPECT_NEAR(Bar(), 0.15f, 0.01f);
    engine->RunFrames(600);
    EXPECT_EQ(Bar(), 0.f);
    EXPECT_TRUE(Showing());
    EXPECT_FALSE(CheckTouch::Instance->isGet);
}

TEST_F(ChestPopup, OneInstanceKeptAcrossSceneLoadsAndEveryShowingStartsEmpty) {
    CheckTouch::Show(false);
    CheckTouch* first = CheckTouch::Instance.Get();
    Tap(3);
    CheckTouch::Show(true);  // already showing: dropped
    EXPECT_FALSE(first->useAd);
    EXPECT_NEAR(Bar(), 0.3f, 1e-4f);
    engine->LoadScene("Empty");
    engine->Frame();
    ASSERT_TRUE(CheckTouch::Instance);
    EXPECT_EQ(CheckTouch::Instance.Get(), first);
    // Four taps alone make 0.4 and would not win, so closing below proves that the earlier 0.3
    // mostly survived the scene load.
    Tap(4);  // the bar drained a little over the load's frames
    engine->RunFrames(70);
    EXPECT_FALSE(Showing());
    CheckTouch::Show(true);
    EXPECT_EQ(CheckTouch::Instance.Get(), first);
    EXPECT_TRUE(Showing());
    EXPECT_TRUE(first->useAd);
    EXPECT_FALSE(first->isGet);
    EXPECT_EQ(Bar(), 0.f);
    EXPECT_EQ(engine->FindObjectsOfType<CheckTouch>(true).size(), 1u);
}

TEST(GameTJ, EventTableAndLevelName) {
    EXPECT_EQ(GameTJ::videoAdEventId("gold_mfzs"), "mzvt_AD_gold");
    EXPECT_EQ(GameTJ::videoAdEventId("home_mfzs"), "mzvt_AD_home");
    // The lookup takes the whole key; without its suffix it finds nothing and returns an empty
    // text.
    EXPECT_EQ(GameTJ::videoAdEventId("gold"), "");
    EXPECT_EQ(GameTJ::videoAdEvents.size(), 9u);
    GameTJ::Level_Enter(7);
    EXPECT_EQ(GameTJ::currLevelName, "level_7");
}

}  // namespace
}  // namespace mv
