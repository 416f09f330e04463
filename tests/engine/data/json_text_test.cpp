// Content text is parsed by a fast parser where the build has one; what it gives must be what
// nlohmann's parser gives, value for value and type for type, and a bad text still gets
// nlohmann's message.
#include "engine/data/content_file.h"
#include "tests/engine/platform/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace mv {
namespace {

using nlohmann::json;

// Equal values of different number types compare equal in nlohmann: compare the types too.
void ExpectSameTree(const json& got, const json& want, const std::string& at) {
    // Adds the path of the current node, such as .x.y[0], to a failure raised further down the
    // recursion.
    SCOPED_TRACE(at);
    // A fatal assertion returns from this call only, so the caller goes on to compare the node's
    // siblings.
    ASSERT_EQ(got.type(), want.type());
    // The dump covers the whole subtree, so a key that only one side has is caught here. The loops
    // below walk only the wanted keys and would miss an extra one; they are there for the types,
    // which the text does not always show.
    ASSERT_EQ(got.dump(), want.dump());
    if (want.is_number_float()) {
        // -0.0 == 0.0 is true, so the sign has to be compared on its own.
        EXPECT_EQ(std::signbit(got.get<double>()), std::signbit(want.get<double>()));
    } else if (want.is_object()) {
        for (auto it = want.begin(); it != want.end(); ++it)
            ExpectSameTree(got.at(it.key()), it.value(), at + "." + it.key());
    } else if (want.is_array()) {
        for (size_t i = 0; i < want.size(); ++i)
            ExpectSameTree(got.at(i), want.at(i), at + "[" + std::to_string(i) + "]");
    }
}

// The integers sit on both sides of the 64-bit limits: 9223372036854775807 is the largest signed
// value and 18446744073709551615 the largest unsigned one, and one more than that becomes a float.
// The object with two "b" keys pins down which of them wins.
TEST(JsonText, ParsesAsNlohmannDoes) {
    const char* texts[] = {
        R"({"hp": 3, "drop": -4, "zero": 0, "negZero": -0, "half": 0.5, "negHalf": -0.0})",
        R"([1e2, 1E-2, 2.5e+3, 0.1, 123456789.123456789, 1.7976931348623157e308, 5e-324])",
        R"([9223372036854775807, 9223372036854775808, 18446744073709551615,
            18446744073709551616, -9223372036854775808, -9223372036854775809,
            100000000000000000000000000000])",
        R"({"b": 1, "a": 2, "b": 3})",
        R"({"s": "caf\u00e9 \ud83d\ude00 \"q\" \\ \/ \n\t", "raw": "怪西瓜", "e": ""})",
        R"([true, false, null, [], {}, [[[]]], {"x": {"y": [null]}}])",
        "\xEF\xBB\xBF{\"bom\": 1}",
        "  \n\t{ \"spaced\" : [ 1 , 2 ] }\n  ",
        "7",
        R"("alone")",
    };
    // The expected tree comes from nlohmann at run time, so a new text needs no hand-written
    // result.
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ExpectSameTree(ParseJsonText(text, "t.json"), json::parse(text), "");
    }
}

TEST(JsonText, BadTextGetsNlohmannsMessageAndPlace) {
    const char* texts[] = {
        "",
        "   ",
        "{not json",
        R"({"a": 1,})",
        R"([1, 2] 3)",
        R"({"a": 01})",
        R"({"a": 1.})",
        R"({"a": -})",
        R"({"a": tru})",
        R"({"objects": [{"name": "x", "hp": "\ud800"}]})",
        R"({"objects": [{"name": "\udc00"}]})",
        "{\"a\": \"tab\there\"}",
        "{\"a\": \"\xff\"}",
        "{\"a\": \"\xc3\"}",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::string want;
        try {
            // Each text has to be one that nlohmann refuses. FAIL ends the test at once, since
            // without a message there is nothing to compare with.
            [[maybe_unused]] const json parsed = json::parse(text);
            FAIL() << "nlohmann takes it";
        } catch (const json::exception& e) {
            want = e.what();
        }
        try {
            [[maybe_unused]] const json parsed = ParseJsonText(text, "t.json");
            ADD_FAILURE() << "taken";
        } catch (const ContentError& e) {
            const std::string got = e.what();
            // rfind with position 0 can match only at the start, so this is a "starts with" check.
            EXPECT_EQ(got.rfind("t.json: not JSON", 0), 0u) << got;
            EXPECT_NE(got.find(want), std::string::npos) << got;
        }
    }
}

TEST(JsonText, AFileIsReadWhole) {
    test::TempDir dir;
    const std::string file = dir.File("Big.json");
    std::string text = "[";
    // Gives 0.25, 1.25 and so on up to 19999.25, about 189 KB of text. A quarter is exact in
    // binary, so rounding plays no part in the comparison.
    for (int i = 0; i < 20000; ++i) text += (i ? ", " : "") + std::to_string(i) + ".25";
    text += "]";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(file, std::ios::binary) << text;
    ExpectSameTree(ReadJsonFile(file, "Big.json"), json::parse(text), "");
    EXPECT_THROW(ReadJsonFile(dir.File("Missing.json"), "Missing.json"), ContentError);
}

}  // namespace
}  // namespace mv
