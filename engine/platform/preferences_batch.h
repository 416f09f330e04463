#pragma once
// What the SQLite store's Saves hand to its writer thread: the values of the changed keys.

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace mv::prefs {

using Value = std::variant<int, float, std::string>;

// What Saves hand to the writer: the changed keys (none: deleted), whether the whole table was
// cleared first, and the last Save folded in.
struct Batch {
    bool clearAll = false;
    std::map<std::string, std::optional<Value>> changes;
    uint64_t id = 0;

    bool empty() const { return !clearAll && changes.empty(); }
    // `later` on top of this one.
    void Absorb(Batch&& later) {
        if (later.clearAll) {
            clearAll = true;
            changes.clear();
        }
        for (auto& [key, value] : later.changes) changes[key] = std::move(value);
        id = std::max(id, later.id);
    }
};

}  // namespace mv::prefs
