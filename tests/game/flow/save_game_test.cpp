/*
 * Checks the save record on its way from the live game to stored JSON text and back.
 * MakeSaveRecord gathers the balance, counters, levels and an optional pairing, StoreSaveRecord
 * writes the text under kSaveKey, and LoadSaveRecord parses it or reports a first launch. The log
 * lines are checked as well, so their wording counts as behaviour here. An in-memory store is
 * installed before each test, so no record carries over to the next.
 */
#include "game/flow/save_game.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace mv {
namespace {

class SaveGameTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::Install(MakeMemoryPreferences()); }
};

// The name holds quotes and non-ASCII text to exercise escaping and UTF-8. muted, lvlSpeed and
// lvlOffline are left alone, so the tests also see their defaults: false, 1 and 1.
SaveGame Sample() {
    SaveGame s;
    s.Coins = 120;
    s.gamesWin = 2;
    s.gamesPlayed = 3;
    s.lvlInk = 2;
    s.lvlHealth = 3;
    PairPlayerEnemy p;
    p.playerIndex = 4;
    p.enemyName = "Kai \"the\" 小明";
    p.enemyIndex = 17;
    p.flag = 2;
    s.enemyData = p;
    return s;
}

TEST_F(SaveGameTest, StoredTextHasTheMemberNamesInOrderAndReadsBackEqual) {
    const SaveGame s = Sample();
    // The text is compared byte for byte, so the member order and the null written for player and
    // enemy belong to the format.
    EXPECT_EQ(s.ToJsonText(),
              R"({"Coins":120,"muted":false,"gamesWin":2,"gamesPlayed":3,"lvlInk":2,"lvlSpeed":1,)"
              R"("lvlHealth":3,"lvlOffline":1,"enemyData":{"player":null,"playerIndex":4,)"
              R"("enemy":null,"enemyName":"Kai \"the\" 小明","enemyIndex":17,"flag":2}})");
    EXPECT_EQ(SaveGame::FromJsonText(s.ToJsonText()), s);

    SaveGame none;
    none.muted = true;
    EXPECT_EQ(none.ToJsonText(),
              R"({"Coins":0,"muted":true,"gamesWin":0,"gamesPlayed":0,"lvlInk":1,"lvlSpeed":1,)"
              R"("lvlHealth":1,"lvlOffline":1,"enemyData":null})");
    EXPECT_EQ(SaveGame::FromJsonText(none.ToJsonText()), none);
}

TEST_F(SaveGameTest, UnreadableTextGivesNoRecord) {
    // Valid JSON is not enough: an array, a number, null and even a string holding {} are refused,
    // since a record must be an object.
    for (const char* text : {"", "not json", "{\"Coins\":", "[1,2]", "42", "null", "\"{}\""})
        EXPECT_FALSE(SaveGame::FromJsonText(text).has_value()) << text;
}

TEST_F(SaveGameTest, MissingOrMistypedMembersTakeTheNewRecordValues) {
    EXPECT_EQ(SaveGame::FromJsonText("{}"), SaveGame());

    // Each bad member falls back alone: text for Coins, 1.5 for a level and 1 for a flag are not
    // converted, while gamesWin 7 is still read. An incomplete enemyData still makes a pairing,
    // with defaults for what it lacks.
    const auto s = SaveGame::FromJsonText(
        R"({"Coins":"lots","gamesWin":7,"lvlInk":1.5,"muted":1,"enemyData":{"enemyIndex":9}})");
    ASSERT_TRUE(s);
    SaveGame expected;
    expected.gamesWin = 7;
    expected.enemyData = PairPlayerEnemy();
    expected.enemyData->enemyIndex = 9;
    EXPECT_EQ(*s, expected);
    EXPECT_EQ(s->enemyData->playerIndex, -1);
    EXPECT_EQ(s->enemyData->flag, 0);
}

TEST_F(SaveGameTest, OutOfRangeNumbersAreClampedAndCountsNeverNegative) {
    // The enemy index here is 2^64 - 1. Narrowed by a plain cast it would become -1, which means
    // no pairing, so it has to be clamped to the int maximum instead.
    const auto s = SaveGame::FromJsonText(
        R"({"Coins":99999999999,"gamesWin":-4,"gamesPlayed":-1,"lvlSpeed":-3,)"
        R"("enemyData":{"enemyIndex":18446744073709551615}})");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Coins, std::numeric_limits<int>::max());
    EXPECT_EQ(s->gamesWin, 0);
    EXPECT_EQ(s->gamesPlayed, 0);
    EXPECT_EQ(s->lvlSpeed, -3);  // the upgrade table clamps levels itself
    EXPECT_EQ(s->enemyData->enemyIndex, std::numeric_limits<int>::max());
}

TEST_F(SaveGameTest, PairingWithEnemyIndexMinusOneCountsAsNone) {
    SaveGame s;
    EXPECT_FALSE(s.HasPairing());
    // A default pairing has enemyIndex -1, so enemyData holding a value does not prove there is an
    // opponent; index 0 already does.
    s.enemyData = PairPlayerEnemy();
    EXPECT_FALSE(s.HasPairing());
    s.enemyData->enemyIndex = 0;
    EXPECT_TRUE(s.HasPairing());
}

TEST_F(SaveGameTest, FirstLaunchThenSecondLaunch) {
    log::Capture capture;
    EXPECT_FALSE(LoadSaveRecord().has_value());
    EXPECT_TRUE(capture.Contains("first launch, gamesPlayed: 0, gamesWin: 0"));
    EXPECT_FALSE(capture.Contains("loaded; gamesPlayed: 0"));

    // A save copies balance and counters from the live record, the levels from the upgrades,
    // and a pairing only when one is handed over.
    SaveGame live = Sample();
    live.Coins = 1;  // the balance passed in wins
    // These differ from each other and, member by member, from the levels in Sample(), so a
    // swapped level or one copied from the live record would show.
    const UpgradeLevels levels{3, 4, 5, 6};
    // Drops the lines of the first launch, so the checks below see only what the save logs.
    capture.Clear();
    const std::string text = StoreSaveRecord(MakeSaveRecord(250, live, levels));
    EXPECT_EQ(PlayerPrefs::GetString(kSaveKey), text);
    EXPECT_TRUE(capture.Contains("save gamesPlayed: 3, gamesWin: 2"));
    EXPECT_TRUE(capture.Contains("============ Save; gamesPlayed: " + text));
    EXPECT_FALSE(capture.Contains("saving oppenent"));

    capture.Clear();
    const auto loaded = LoadSaveRecord();
    ASSERT_TRUE(loaded);
    SaveGame expected;
    expected.Coins = 250;
    expected.gamesWin = 2;
    expected.gamesPlayed = 3;
    expected.lvlInk = 3;
    expected.lvlSpeed = 4;
    expected.lvlHealth = 5;
    expected.lvlOffline = 6;
    EXPECT_EQ(*loaded, expected);
    EXPECT_TRUE(capture.Contains("=============loaded; gamesPlayed: " + text));
    EXPECT_TRUE(capture.Contains("loaded; gamesPlayed: 3, gamesWin: 2"));
    EXPECT_FALSE(capture.Contains("first launch"));
}

TEST_F(SaveGameTest, RewardedRestartPairingIsStoredAndLoggedUntilTheNextSave) {
    const SaveGame live = Sample();
    log::Capture capture;
    StoreSaveRecord(MakeSaveRecord(10, live, {}, &*live.enemyData));
    EXPECT_TRUE(capture.Contains("saving oppenent: 17, Kai \"the\" 小明, 2"));

    capture.Clear();
    auto loaded = LoadSaveRecord();
    ASSERT_TRUE(loaded && loaded->HasPairing());
    EXPECT_EQ(*loaded->enemyData, *live.enemyData);
    EXPECT_TRUE(capture.Contains("loading saved oppenent: 17, Kai \"the\" 小明, 2"));

    // The next ordinary save (a coin picked up) drops it.
    StoreSaveRecord(MakeSaveRecord(11, *loaded, {}));
    // The record passed as live still held the pairing, but no pointer was given to
    // MakeSaveRecord, so the stored one must come back without it.
    loaded = LoadSaveRecord();
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->HasPairing());
}

TEST_F(SaveGameTest, EmptyOrGarbledStoredTextIsAFirstLaunch) {
    // The last text is cut off before its closing brace; its readable Coins value is not salvaged.
    for (const char* text : {"", "}{", "{\"Coins\":12"}) {
        PlayerPrefs::SetString(kSaveKey, text);
        log::Capture capture;
        EXPECT_FALSE(LoadSaveRecord().has_value()) << text;
        EXPECT_TRUE(capture.Contains("first launch")) << text;
    }
}

TEST_F(SaveGameTest, NameThatIsNotUtf8DoesNotBreakTheSave) {
    SaveGame s = Sample();
    // The byte 0xff cannot occur in UTF-8, and a strict JSON writer would throw on it, losing the
    // whole save over one name. The name may come back altered, so only the record's readability
    // and its Coins are checked.
    s.enemyData->enemyName = "bad\xff";
    std::string text;
    ASSERT_NO_THROW(text = StoreSaveRecord(s));
    const auto back = SaveGame::FromJsonText(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Coins, 120);
}

}  // namespace
}  // namespace mv
