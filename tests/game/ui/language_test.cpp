// The screens in English beside Chinese: the choice of language and a catalogue that leaves no
// on-screen text untranslated.
#include "game/ui/language.h"
#include "engine/data/resources.h"
#include "engine/data/text_catalogue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace mv {
namespace {

namespace fs = std::filesystem;

bool HasChinese(const std::string& s) {
    // Every CJK ideograph and full-width sign is three bytes in UTF-8, led by 0xE3..0xEF.
    for (unsigned char c : s)
        if (c >= 0xE3 && c <= 0xEF) return true;
    return false;
}

void CollectJson(const nlohmann::json& j, const std::string& where,
                 std::map<std::string, std::string>& out) {
    if (j.is_string()) {
        if (HasChinese(j.get<std::string>())) out.emplace(j.get<std::string>(), where);
    } else if (j.is_structured()) {
        for (const auto& v : j) CollectJson(v, where, out);
    }
}

// Every Chinese text the screens may show: the scenes' and templates' texts, the opponents'
// names, and the literals the code puts on screen (log lines and errors are not shown).
std::map<std::string, std::string> ScreenTexts() {
    std::map<std::string, std::string> out;
    const fs::path assets = MOSSVALE_SOURCE_ASSETS;
    for (const auto& e : fs::recursive_directory_iterator(assets))
        if (e.path().extension() == ".json")
            CollectJson(nlohmann::json::parse(std::ifstream(e.path())),
                        fs::relative(e.path(), assets), out);
    std::ifstream names(assets / "names.txt");
    for (std::string line; std::getline(names, line);)
        if (!line.empty()) out.emplace(line, "names.txt");
    const std::regex literal("\"([^\"\\\\]*)\"");
    for (const char* dir : {"game", "services", "app"})
        for (const auto& e :
             fs::recursive_directory_iterator(fs::path(MOSSVALE_SOURCE_ASSETS) / ".." / dir)) {
            if (e.path().extension() != ".cpp" ||
                e.path().filename().string().rfind("android_tool", 0) == 0)
                continue;  // the host bridge's Chinese is province names and errors
            std::ifstream in(e.path());
            int n = 0;
            for (std::string line; std::getline(in, line);) {
                ++n;
                if (line.find("log::") != std::string::npos ||
                    line.find("throw") != std::string::npos ||
                    line.find("//") == line.find_first_not_of(' '))
                    continue;
                for (std::sregex_iterator m(line.begin(), line.end(), literal), end; m != end; ++m)
                    if (HasChinese((*m)[1]))
                        out.emplace((*m)[1],
                                    e.path().filename().string() + ":" + std::to_string(n));
            }
        }
    return out;
}

TEST(Language, EveryScreenTextHasAnEnglishTranslation) {
    Resources::SetRoot(MOSSVALE_SOURCE_ASSETS);
    ASSERT_TRUE(ApplyLanguage("en"));
    const auto texts = ScreenTexts();
    EXPECT_GT(texts.size(), 150u) << "the scan found the texts";
    for (const auto& [text, where] : texts) {
        const std::string& shown = TextCatalogue::Translate(text);
        EXPECT_FALSE(HasChinese(shown)) << "no English for \"" << text << "\" (" << where << ")";
    }
    // Composed texts go through their pattern; a Chinese run in the hole is not a number.
    EXPECT_EQ(TextCatalogue::Translate("等级 12"), "Level 12");
    EXPECT_EQ(TextCatalogue::Translate("等级 十二"), "等级 十二");
    ApplyLanguage("zh");
    EXPECT_EQ(TextCatalogue::Translate("设置"), "设置");
}

TEST(Language, FollowsTheLocaleUnlessTheSettingsChose) {
    struct Case {
        const char *all, *messages, *lang, *expected;
    } cases[] = {
        {nullptr, nullptr, "zh_CN.UTF-8", "zh"},
        {nullptr, nullptr, "zh_TW.UTF-8", "zh"},
        {nullptr, nullptr, "en_US.UTF-8", "en"},
        {nullptr, "zh_CN.UTF-8", "en_US.UTF-8", "zh"},
        {"de_DE.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", "en"},
        {"", "", "C", "en"},
        {nullptr, nullptr, nullptr, "en"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageForLocale(c.all, c.messages, c.lang), c.expected)
            << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " "
            << (c.lang ? c.lang : "-");
}

TEST(Language, AMalformedCatalogueIsReportedWithItsLine) {
    const fs::path file = fs::temp_directory_path() / "mossvale-bad.po";
    std::ofstream(file) << "msgid \"设置\"\nmsgstr \"Settings\"\n\nnonsense here\n";
    try {
        ReadPoFile(file.string());
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("mossvale-bad.po:4"), std::string::npos) << e.what();
    }
    fs::remove(file);
}

}  // namespace
}  // namespace mv
