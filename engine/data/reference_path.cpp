/*
 * Turns places in an object tree into text and back. A segment is a name with an optional sibling
 * index, which FormatSegment writes and ParseSegment reads; FindAmong resolves one against a list
 * of siblings, and SameNameIndex counts the index to write. SplitReference cuts the component type
 * off the end.
 */
#include "engine/data/reference_path.h"

#include "engine/core/game_object.h"

#include <charconv>

namespace mv::content {

Segment ParseSegment(std::string_view text) {
    if (text.size() >= 3 && text.back() == ']') {
        const size_t open = text.rfind('[');
        // Needs a name before '[' and at least one character inside the brackets: "[2]" and "A[]"
        // are taken whole as plain names.
        if (open != std::string_view::npos && open > 0 && open + 2 < text.size()) {
            int index = 0;
            const char* first = text.data() + open + 1;
            const char* last = text.data() + text.size() - 1;
            auto [end, ec] = std::from_chars(first, last, index);
            // The number must fill the brackets, so "A[2x]" stays a plain name.
            if (ec == std::errc() && end == last && index >= 0)
                return {std::string(text.substr(0, open)), index};
        }
    }
    return {std::string(text), 0};
}

std::string FormatSegment(const std::string& name, int index) {
    return index == 0 ? name : name + "[" + std::to_string(index) + "]";
}

void SplitReference(std::string_view reference, std::string& path, std::string& type) {
    const size_t colon = reference.rfind(':');
    // In "A:B/C" the colon belongs to a name on the path, so there is no type.
    if (colon == std::string_view::npos || reference.find('/', colon) != std::string_view::npos) {
        path = reference;
        type.clear();
        return;
    }
    path = reference.substr(0, colon);
    type = reference.substr(colon + 1);
}

Transform* FindAmong(const std::vector<Transform*>& list, std::string_view segment) {
    // Lets an object really named "Piece[2]" be found before the brackets are read as an index.
    for (Transform* c : list)
        if (c->gameObject()->name == segment) return c;
    const Segment s = ParseSegment(segment);
    if (s.index == 0) return nullptr;
    int seen = 0;
    // seen counts only objects with the right name, since && skips the increment for the others.
    for (Transform* c : list)
        if (c->gameObject()->name == s.name && seen++ == s.index) return c;
    return nullptr;
}

int SameNameIndex(const Transform& t) {
    if (!t.parent()) return 0;
    int index = 0;
    for (Transform* c : t.parent()->children()) {
        if (c == &t) return index;
        if (c->gameObject()->name == t.gameObject()->name) ++index;
    }
    return index;
}

}  // namespace mv::content
