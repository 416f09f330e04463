/*
 * Checks the typed settings that GameData keeps in the preferences under a prefix, and the
 * in-memory cache beside them. Each test writes through one side and reads through the other, with
 * a memory store standing under PlayerPrefs. The cache is static and takes the stored options when
 * it is first filled, so it has to be reset after the store is replaced.
 */
#include "game/flow/game_data.h"
#include "engine/platform/preferences.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace mv {
namespace {

class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto store = MakeMemoryPreferences();
        // Taken before the move: PlayerPrefs then owns the store, and this pointer stays good
        // while that store is installed.
        prefs = store.get();
        PlayerPrefs::Install(std::move(store));
        GameData::ResetCache();
    }
    PreferencesStore* prefs = nullptr;
};

TEST_F(GameDataTest, BoolIsTrueOnlyForAStoredOne) {
    struct Case {
        const char* what;
        bool stored;
        int value;
        bool defaultValue, expected;
    };
    // A stored value overrides the default even when it is neither 0 nor 1: 2 and -1 read as false
    // although the default is true.
    const Case cases[] = {
        {"absent, default true", false, 0, true, true},
        {"absent, default false", false, 0, false, false},
        {"stored 1", true, 1, false, true},
        {"stored 0", true, 0, true, false},
        {"stored 2", true, 2, true, false},
        {"stored -1", true, -1, true, false},
    };
    for (const Case& c : cases) {
        // Clears the previous row's value, so that the absent rows stay absent in any order.
        prefs->DeleteAll();
        if (c.stored) prefs->SetInt("MOSSVALE_sound", c.value);
        EXPECT_EQ(GameData::GetBool("sound", c.defaultValue), c.expected) << c.what;
    }
}

TEST_F(GameDataTest, TypedValuesLiveUnderThePrefixWithoutFlushing) {
    GameData::SetBool("sound", false);
    GameData::SetInt("n", 7);
    GameData::SetFloat("f", 0.5f);
    GameData::SetString("s", "x");
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(prefs->GetInt("MOSSVALE_sound", -1), 0);
    EXPECT_EQ(prefs->GetInt("MOSSVALE_n", -1), 7);
    EXPECT_EQ(prefs->GetFloat("MOSSVALE_f", -1.f), 0.5f);
    EXPECT_EQ(prefs->GetString("MOSSVALE_s", ""), "x");
    EXPECT_FALSE(prefs->HasKey("n"));
    EXPECT_EQ(GameData::GetInt("missing", 3), 3);
    EXPECT_EQ(GameData::GetString("missing", "d"), "d");
}

TEST_F(GameDataTest, EnterFlagIsFalseOnlyOnTheVeryFirstLaunch) {
    EXPECT_FALSE(GameData::ReadAndSetEnterFlag());
    EXPECT_TRUE(GameData::ReadAndSetEnterFlag());
    EXPECT_TRUE(GameData::ReadAndSetEnterFlag());
    EXPECT_EQ(prefs->GetInt("MOSSVALE_enterFlag", 0), 1);
}

TEST_F(GameDataTest, CacheStartsWithTheTwoOptionsAndIgnoresEmptyEntries) {
    // Written before the first datas() call, because the cache picks the option up as it fills.
    prefs->SetInt("MOSSVALE_opt_sound", 0);
    auto& d = GameData::datas();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(GameData::GetData<bool>(GameData::OPT_SHAKE), true);
    EXPECT_EQ(GameData::GetData<bool>(GameData::OPT_SOUND), false);

    GameData::SetData("", 1);
    GameData::SetData("empty", std::any());
    EXPECT_EQ(d.size(), 2u);
    GameData::SetData("level", 4);
    EXPECT_EQ(GameData::GetData<int>("level"), 4);
    // Asking for another type gives no value; the int isn't converted to text.
    EXPECT_EQ(GameData::GetData<std::string>("level"), std::nullopt);
}

}  // namespace
}  // namespace mv
