// Content anyone can edit, gone wrong: numbers no field can hold, trees that would never end,
// physics settings that would stall every frame, an image too large to decode. Each is refused
// with a message that says which file and what in it, and the game goes on.
#include "engine/core/engine.h"
#include "engine/data/content_file.h"
#include "engine/data/resources.h"
#include "engine/physics/physics_settings.h"
#include "engine/render/image.h"
#include "game/game_setup.h"
#include "tests/engine/platform/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace mv {
namespace {

// Binary mode keeps the bytes as given, which the PNG below depends on. The stream is a temporary
// that closes at the end of the statement, so the file is complete before anything loads it.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A PNG that is only its signature, header and end: it declares a size and holds no pixels.
std::string PngDeclaring(uint32_t width, uint32_t height) {
    // PNG stores its numbers with the high byte first: 16384 is 0x4000 and becomes 00 00 40 00.
    const auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    // The CRC-32 that PNG asks for, worked out bit by bit. `0u - (c & 1u)` is all ones when the
    // low bit is set and zero otherwise, so the polynomial is mixed in without a branch.
    const auto crc = [](const std::string& bytes) {
        uint32_t c = 0xFFFFFFFFu;
        for (unsigned char b : bytes) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return c ^ 0xFFFFFFFFu;
    };
    // The length counts the data alone, while the checksum covers the type and the data. The empty
    // IEND chunk therefore has length 0 but still carries a checksum.
    const auto chunk = [&](const std::string& type, const std::string& data) {
        return be32(static_cast<uint32_t>(data.size())) + type + data + be32(crc(type + data));
    };
    // The explicit length 5 keeps the zero bytes, which would otherwise end the string early. With
    // the two sizes this makes the 13 bytes an IHDR must have.
    const std::string header = be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IEND", "");
}

// A tree whose file places eight copies of the next file, ten files down: a billion objects.
void WriteFanOut(const test::TempDir& dir) {
    // The last file places nothing, so the tree is finite and has no cycle: only a limit on the
    // number of objects can refuse it. Five files down there would already be 8^5 = 32768 copies,
    // past the limit of 20000.
    for (int level = 0; level < 10; ++level) {
        std::string children;
        for (int i = 0; level < 9 && i < 8; ++i)
            children += std::string(i ? "," : "") + R"({"instance":"Fan)" +
                        std::to_string(level + 1) + R"("})";
        WriteFile(
            dir.File("Fan" + std::to_string(level) + ".json"),
            R"({"name":"Fan)" + std::to_string(level) + R"(","children":[)" + children + "]}");
    }
}

// `depth` objects around one leaf; Nested(1) is one object "n" with the leaf as its child. It is
// built in loops, so a great depth costs no stack here.
std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"name":"n","children":[)";
    text += R"({"name":"leaf"})";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text;
}

TEST(BadContent, IsRefusedWithAMessageNamingTheFileAndWhatInIt) {
    RegisterGameTypes();
    test::TempDir dir;
    // The fan files name each other without a path, so the resource root must be the directory
    // they are written to.
    Resources::SetRoot(dir.path());
    Engine engine;
    // The error of loading a template file, empty when it loaded.
    const auto loadError = [&](const std::string& name) {
        // Only ContentError counts as a refusal; another exception would escape and fail the test.
        try {
            LoadTemplateFile(engine, dir.File(name + ".json"), name + ".json");
            return std::string();
        } catch (const ContentError& e) {
            return std::string(e.what());
        }
    };
    const auto templateError = [&](const std::string& name, const std::string& text) {
        WriteFile(dir.File(name + ".json"), text);
        return loadError(name);
    };
    const auto physicsError = [](const std::string& text) {
        std::string error;
        Physics2D::LoadSettingsText(text, error);
        return error;
    };
    // Each case makes its bad content only when the loop calls `error`, and an empty result means
    // the content was accepted.
    struct Case {
        const char* what;
        std::function<std::string()> error;
        std::vector<std::string> expected;  // all in the message
    } cases[] = {
        {"a number too large for a double",
         [&] {
             // 1e400 is beyond the largest double, about 1.8e308, so the number fails before any
             // field is considered.
             return templateError("Huge", R"({"name":"Cart","components":[{"type":"Rigidbody2D",)"
                                          R"("fields":{"mass":1e400}}]})");
         },
         {"Huge.json", "components[0].fields.mass", "number overflow"}},
        {"a number too large for a float field",
         [&] {
             // 1e300 fits a double but not a float, which ends near 3.4e38, so this refusal comes
             // from the field.
             return templateError("Big", R"({"name":"Cart","components":[{"type":"Rigidbody2D",)"
                                         R"("fields":{"mass":1e300}}]})");
         },
         {"Big.json", "Rigidbody2D.mass", "out of range"}},
        {"a whole number too large for an int field",
         [&] {
             // Five billion is past 2147483647, the most a 32-bit int holds.
             return templateError("Wide",
                                  R"({"name":"Cart","components":[{"type":"UpgradeManager",)"
                                  R"("fields":{"lvlInk":5000000000}}]})");
         },
         {"Wide.json", "UpgradeManager.lvlInk", "out of range"}},
        {"templates placing each other eight times, ten deep",
         [&] {
             WriteFanOut(dir);
             return loadError("Fan0");
         },
         {"Fan", "more than 20000 objects"}},
        {"objects nested 5000 deep",
         [&] { return templateError("Deep", Nested(5000)); },
         {"Deep.json", "nested more than 100 deep"}},
        {"a physics step of a nanosecond",
         [&] { return physicsError(R"({"fixedStep":1e-9})"); },
         {"fixedStep"}},
        {"two billion velocity iterations",
         [&] { return physicsError(R"({"velocityIterations":2000000000})"); },
         {"velocityIterations", "from 1 to 100"}},
        {"gravity too large for a float",
         [&] { return physicsError(R"({"gravity":[0,-1e300]})"); },
         {"gravity"}},
        {"a PNG declaring 16384 x 16384",
         [&] {
             // At four bytes a pixel this size would need 1 GiB. The file has no pixels, so the
             // expected message must come from the declared size.
             WriteFile(dir.File("huge.png"), PngDeclaring(16384, 16384));
             PixelImage image;
             std::string error;
             LoadPng(dir.File("huge.png"), image, error);
             return error;
         },
         {"huge.png", "16384x16384", "too large"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = c.error();
        ASSERT_FALSE(error.empty()) << "accepted";
        for (const std::string& part : c.expected)
            EXPECT_NE(error.find(part), std::string::npos) << part << " not in: " << error;
    }
    // The root is shared by the whole process, so it is set back for the tests that follow.
    Resources::SetRoot(MOSSVALE_SOURCE_ASSETS);
}

}  // namespace
}  // namespace mv
