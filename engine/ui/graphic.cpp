/*
 * Converts text alignments for saved fields: they are written as names and read as names or
 * numbers, both through one table.
 */
#include "engine/ui/graphic.h"

#include "engine/core/field_traits.h"

#include <array>

namespace mv {

namespace {
// Indexed by the enum's value, so the order must match TextAnchor; moving an entry also changes
// which name a number stands for.
constexpr std::array<const char*, 9> kAnchorNames = {
    "UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
    "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight",
};
}

const char* TextAnchorName(TextAnchor a) {
    const auto i = static_cast<size_t>(a);
    return i < kAnchorNames.size() ? kAnchorNames[i] : "MiddleCenter";
}

nlohmann::json FieldTraits<TextAnchor>::Save(const TextAnchor& a, FieldSaveContext&) {
    return TextAnchorName(a);
}

void FieldTraits<TextAnchor>::Load(TextAnchor& a, const nlohmann::json& j, FieldLoadContext&) {
    if (j.is_number_integer()) {
        const int64_t i = j.get<int64_t>();
        // Checked at 64 bits before the cast, so -1 or 9 throws and never becomes an alignment.
        if (i < 0 || i >= static_cast<int64_t>(kAnchorNames.size()))
            throw ContentError("alignment out of range: " + std::to_string(i));
        a = static_cast<TextAnchor>(i);
        return;
    }
    if (!j.is_string()) throw ContentError("expected an alignment name, got " + JsonTypeName(j));
    const std::string name = j.get<std::string>();
    for (size_t i = 0; i < kAnchorNames.size(); ++i)
        if (name == kAnchorNames[i]) {
            a = static_cast<TextAnchor>(i);
            return;
        }
    throw ContentError("unknown alignment \"" + name + "\"");
}

}  // namespace mv
