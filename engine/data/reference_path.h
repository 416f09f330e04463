#pragma once
// Paths of objects inside a file, shared by the loader and the saver: "Seat/Rider:Joint[1]".

#include "engine/core/transform.h"

#include <string>
#include <string_view>
#include <vector>

namespace mv::content {

// One name on a path; `index` picks among siblings (or components) that share the name.
struct Segment {
    std::string name;
    int index = 0;
};

// "Piece[2]" gives {"Piece", 2}; a plain name gives index 0.
Segment ParseSegment(std::string_view text);
std::string FormatSegment(const std::string& name, int index);

// Splits "A/B:Type" at its last ':' (when no '/' follows it) into the path and the type name.
void SplitReference(std::string_view reference, std::string& path, std::string& type);

// The object a segment names in a list of siblings: an exact name first, then the index-th of
// that name.
Transform* FindAmong(const std::vector<Transform*>& list, std::string_view segment);
// Where an object stands among its siblings of the same name (0 for the first).
int SameNameIndex(const Transform& t);

}  // namespace mv::content
