// What reaches the log of text from outside: a reply, a host message or a record may hold
// characters that rewrite a terminal line, reverse the text around them, or are not UTF-8.
#include "engine/platform/log.h"

#include <gtest/gtest.h>

#include <string>

namespace mv {
namespace {

TEST(Log, ControlAndBidiCharactersAndBadUtf8AreWrittenAsEscapes) {
    struct Case {
        const char* what;
        std::string text, logged;
    } cases[] = {
        {"plain text and Chinese stay", "当前城市 Hangzhou\tok", "当前城市 Hangzhou\tok"},
        {"C1 control (CSI)",
         "city\xC2\x9B"
         "2J",
         "city\\u{9b}2J"},
        {"right-to-left override",
         "city\xE2\x80\xAE"
         "gnp.exe",
         "city\\u{202e}gnp.exe"},
        {"a line feed forging a line", "a\n[error] forged", "a\\u{a}[error] forged"},
        {"escape and delete", "\x1b[31mred\x7f", "\\u{1b}[31mred\\u{7f}"},
        {"bytes that are not UTF-8", "ok\xFF\xC3(", "ok\\x{ff}\\x{c3}("},
        {"an overlong slash", "\xC0\xAF", "\\x{c0}\\x{af}"},
        {"a surrogate", "\xED\xA0\x80", "\\x{ed}\\x{a0}\\x{80}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log::Capture lines;
        log::Info("reply: {0}", c.text);
        ASSERT_EQ(lines.Lines().size(), 1u);
        EXPECT_EQ(lines.Lines()[0], "reply: " + c.logged);
    }
}

TEST(Log, AHugeLineIsCutAndSaysHowLongItWas) {
    log::Capture lines;
    log::Info("loaded: {0}", std::string(50'000'000, 'x'));
    ASSERT_EQ(lines.Lines().size(), 1u);
    const std::string line = lines.Lines()[0];
    EXPECT_LE(line.size(), log::kMaxLineBytes + 64);
    EXPECT_NE(line.find("(50000008 bytes in all)"), std::string::npos) << line.substr(4000);
}

}  // namespace
}  // namespace mv
