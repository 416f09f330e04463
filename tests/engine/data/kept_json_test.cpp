// Scene and instance files are kept parsed between loads, but an edited file must be read again
// (content is edited while the game runs in development).
#include "engine/data/content_file.h"
#include "tests/engine/platform/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace mv {
namespace {

TEST(KeptJsonFile, IsParsedOnceAndReadAgainWhenTheFileChanges) {
    test::TempDir dir;
    const std::string file = dir.File("Scene.json");
    std::ofstream(file) << R"({"objects": []})";
    const auto first = ReadJsonFileKept(file, "Scene.json");
    EXPECT_EQ(ReadJsonFileKept(file, "Scene.json"), first)
        << "an unchanged file is not parsed again";

    std::ofstream(file) << R"({"objects": [{"name": "Level"}]})";
    const auto edited = ReadJsonFileKept(file, "Scene.json");
    ASSERT_EQ(edited->at("objects").size(), 1u);
    EXPECT_TRUE(first->at("objects").empty()) << "a holder of the old text keeps it";

    std::ofstream(file) << "{not json";
    EXPECT_THROW(ReadJsonFileKept(file, "Scene.json"), ContentError);
}

}  // namespace
}  // namespace mv
