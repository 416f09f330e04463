// Records as the game stored them before the record's members became a table: each line of
// data/save_records.jsonl holds a stored text and what reading it, its clamped levels and two
// saves made from it gave then. The bytes must not change, or players' records would.

#include "game/flow/save_game.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace mv {
namespace {

TEST(SaveRecordBytes, ReadAndWrittenExactlyAsBefore) {
    std::ifstream in(std::string(MOSSVALE_TEST_DATA) + "/save_records.jsonl");
    ASSERT_TRUE(in) << "no fixture";
    int cases = 0;
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json c = nlohmann::json::parse(line);
        const std::string name = c["case"];
        SCOPED_TRACE(name);
        ++cases;
        const auto record = SaveGame::FromJsonText(c["stored"].get<std::string>());
        if (c["read"].is_null()) {
            EXPECT_FALSE(record);
            continue;
        }
        ASSERT_TRUE(record);
        EXPECT_EQ(record->ToJsonText(), c["read"].get<std::string>());
        const UpgradeLevels levels = record->Levels();
        EXPECT_EQ(
            nlohmann::json({levels.lvlInk, levels.lvlSpeed, levels.lvlHealth, levels.lvlOffline}),
            c["levels"]);
        EXPECT_EQ(MakeSaveRecord(777, *record, levels).ToJsonText(), c["saved"].get<std::string>());
        const PairPlayerEnemy* pairing = record->enemyData ? &*record->enemyData : nullptr;
        EXPECT_EQ(MakeSaveRecord(1234, *record, UpgradeLevels{2, 3, 4, 5}, pairing).ToJsonText(),
                  c["savedWithPairing"].get<std::string>());
        // What was written reads back to the same record.
        EXPECT_EQ(SaveGame::FromJsonText(record->ToJsonText()), record);
    }
    EXPECT_GT(cases, 0);
}

}  // namespace
}  // namespace mv
