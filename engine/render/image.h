#pragma once
// RGBA images on the CPU: the built-in sprites, PNG files read and written (stb_image).

#include <cstdint>
#include <string>
#include <vector>

namespace mv {

// Not "Image": that is the UI image component, and two classes of one name break the link.
struct PixelImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom, straight alpha
};

// The built-in sprites are white shapes on transparent ground, so a sprite's colour tints them:
// "white", "circle", "roundrect", "ring", "star", "heart", "triangle". False for other names.
bool MakeBuiltinSprite(const std::string& name, int size, PixelImage& out);
bool IsBuiltinSprite(const std::string& name);

// The largest image LoadPng reads: 4096 a side, 16 M pixels (64 MB once decoded).
inline constexpr int kMaxImageSide = 4096;
inline constexpr int kMaxImagePixels = 4096 * 4096;
bool LoadPng(const std::string& path, PixelImage& out, std::string& error);
bool WritePng(const std::string& path, const PixelImage& image, std::string& error);

}  // namespace mv
