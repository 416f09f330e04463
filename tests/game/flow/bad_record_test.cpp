// Stored records the game never wrote (edited by hand, damaged, or planted): whatever they hold,
// the game scene reads sane values or treats the record as damaged, and keeps its log lines
// short.
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/ui/slider.h"
#include "game/drawing/draw.h"
#include "game/economy/offline_earnings_view.h"
#include "game/flow/game_controller.h"
#include "game/flow/save_game.h"
#include "tests/support/game_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

namespace mv {
namespace {

using testing::GameWorld;

// A record as the game writes it, with one member set to `value`.
std::string Record(const char* member, const nlohmann::ordered_json& value) {
    nlohmann::ordered_json j = SaveGame{}.ToJson();
    j["Coins"] = 5;
    j[member] = value;
    return j.dump();
}

nlohmann::ordered_json Pairing(const std::string& name) {
    PairPlayerEnemy p;
    p.playerIndex = 0;
    p.enemyName = name;
    p.enemyIndex = 3;
    p.flag = 1;
    return p.ToJson();
}

size_t Utf8Chars(const std::string& s) {
    return static_cast<size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Repeat(const std::string& piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(BadRecord, EveryUseReadsSaneValuesOrTheRecordCountsAsDamaged) {
    struct Case {
        const char* what;
        std::string text;
        int coins;         // the balance after loading: 5 when read, 0 when damaged
        int inkLevel;      // the level the drawing's budget is made from
        int offlineLevel;  // what the offline earnings count with
        size_t nameChars;  // of the pairing's name as read; 0: no record
    } cases[] = {
        {"ink level at the int limit", Record("lvlInk", 2147483647), 5, 10000, 1, 0},
        {"negative ink level", Record("lvlInk", -100), 5, 1, 1, 0},
        {"ink level at the int minimum", Record("lvlInk", INT_MIN), 5, 1, 1, 0},
        {"offline level at the int limit", Record("lvlOffline", INT_MAX), 5, 1, 10000, 0},
        {"a name of 20,000 characters", Record("enemyData", Pairing(Repeat("名", 20000))), 5, 1, 1,
         kMaxEnemyNameChars},
        {"a name of 5 million characters",
         Record("enemyData", Pairing(std::string(5'000'000, 'x'))), 0, 1, 1, 0},
        {"a 50 MB record", Record("enemyData", Pairing(std::string(50'000'000, 'y'))), 0, 1, 1, 0},
        {"50 MB of [", std::string(50'000'000, '['), 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameWorld::keepPrefs = false;
        log::Capture lines;
        GameWorld world;
        PlayerPrefs::SetString(kSaveKey, c.text);
        std::string error;
        ASSERT_TRUE(world.Load("Game", 3, error)) << error;
        GameController* gc = GameController::Instance();
        ASSERT_NE(gc, nullptr);
        EXPECT_EQ(gc->Coins(), c.coins);
        ASSERT_TRUE(gc->drawSystem && gc->drawSystem->inkPot);
        const Draw& draw = *gc->drawSystem;
        EXPECT_FLOAT_EQ(draw.inkPot->maxValue,
                        draw.inkStart + draw.inkStep * static_cast<float>(c.inkLevel - 1));
        ASSERT_NE(OfflineEarningsView::inst.Get(), nullptr);
        EXPECT_EQ(OfflineEarningsView::inst->earningsLvl, c.offlineLevel);
        const std::optional<SaveGame> read = SaveGame::FromJsonText(c.text);
        EXPECT_EQ(read && read->HasPairing() ? Utf8Chars(read->enemyData->enemyName) : 0,
                  c.nameChars);
        size_t longest = 0;
        for (const std::string& line : lines.Lines()) longest = std::max(longest, line.size());
        EXPECT_LE(longest, log::kMaxLineBytes + 64);
    }
}

}  // namespace
}  // namespace mv
