// The stored record is text from disk the player can edit: any text reads as a record or as
// none, and a record read back from its own text is the same record.
#include "game/flow/save_game.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<mv::SaveGame> record = mv::SaveGame::FromJsonText(text);
    if (!record) return 0;
    const std::optional<mv::SaveGame> again = mv::SaveGame::FromJsonText(record->ToJsonText());
    if (!again || !(*again == *record)) std::abort();
    return 0;
}
