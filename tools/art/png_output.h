#pragma once
// Writing a generated picture, or checking that the committed one is still what the generator
// makes. Include it after stb_image.h and stb_image_write.h: the tool's .cpp compiles their
// implementation, and Debian's headers cannot be included twice with it switched on.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace sprites {

inline bool SamePixels(const std::filesystem::path& file, int w, int h,
                       const std::vector<uint8_t>& want) {
    int fw = 0, fh = 0, n = 0;
    stbi_uc* data = stbi_load(file.c_str(), &fw, &fh, &n, 4);
    if (!data) return false;
    const bool same = fw == w && fh == h && std::equal(want.begin(), want.end(), data);
    stbi_image_free(data);
    return same;
}

// `px` is RGBA, w × h. With `check`, compares instead of writing; false (and a line on stderr
// naming `tool`) when the file differs or cannot be written.
inline bool WriteOrCheckPng(const char* tool, const std::filesystem::path& file, int w, int h,
                            const std::vector<uint8_t>& px, bool check) {
    if (check) {
        if (SamePixels(file, w, h, px)) return true;
        std::fprintf(stderr, "%s: %s differs from what this tool makes\n", tool, file.c_str());
        return false;
    }
    if (stbi_write_png(file.c_str(), w, h, 4, px.data(), w * 4)) return true;
    std::fprintf(stderr, "%s: cannot write %s\n", tool, file.c_str());
    return false;
}

}  // namespace sprites
