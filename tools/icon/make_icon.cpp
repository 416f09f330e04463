// Makes the application icon: a drawn cart, wheels and a lance on a moss-green tile. Pure
// arithmetic on a supersampled grid, so the PNGs come out the same on every run and are
// committed with this tool; `make_icon --check ROOT` proves they still do.
//
//   make_icon ROOT          writes ROOT/dist/icons/hicolor/NxN/apps/org.mossvale.Mossvale.png
//                           and the window icon ROOT/assets/Sprites/AppIcon.png
//   make_icon --check ROOT  exit 1 unless every file has the pixels this tool makes

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "tools/art/png_output.h"
#include "tools/generator_args.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSub = 4;  // samples per pixel side, for smooth edges
constexpr int kSizes[] = {16, 32, 48, 64, 128, 256, 512};
constexpr int kWindowIconSize = 128;

struct Rgba {
    double r, g, b, a;
};

Rgba Hex(uint32_t rgb) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, 1.0};
}

// Shapes are tests on the unit square, x right and y up.
using Shape = std::function<bool(double x, double y)>;

Shape Disc(double cx, double cy, double r) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Shape Ring(double cx, double cy, double inner, double outer) {
    return [=](double x, double y) {
        const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d <= outer * outer && d >= inner * inner;
    };
}

// A thick line with round ends.
Shape Stroke(double ax, double ay, double bx, double by, double width) {
    return [=](double x, double y) {
        const double dx = bx - ax, dy = by - ay;
        const double t =
            std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        const double px = ax + t * dx - x, py = ay + t * dy - y;
        return px * px + py * py <= width * width / 4;
    };
}

Shape RoundSquare(double margin, double radius) {
    return [=](double x, double y) {
        const double lo = margin + radius, hi = 1 - margin - radius;
        const double cx = std::clamp(x, lo, hi), cy = std::clamp(y, lo, hi);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

struct Layer {
    Shape shape;
    Rgba colour;
};

// Back to front; every sample takes the colour of the frontmost layer that covers it.
std::vector<Layer> Icon() {
    const Rgba moss = Hex(0x7CB342), sky = Hex(0xB3E5FC), ink = Hex(0x1A237E), tyre = Hex(0x263238),
               hub = Hex(0xFFFFFF), lance = Hex(0xFFC107), rider = Hex(0xFF7043),
               ground = Hex(0x558B2F);
    const Shape tile = RoundSquare(0.04, 0.18);
    std::vector<Layer> l;
    l.push_back({tile, sky});
    l.push_back({[tile](double x, double y) { return tile(x, y) && y < 0.3; }, ground});
    l.push_back({[tile](double x, double y) { return tile(x, y) && y < 0.3 && y > 0.26; }, moss});
    // The drawn frame: a V from wheel to seat to wheel and a bar, as a player draws it.
    l.push_back({Stroke(0.27, 0.36, 0.48, 0.56, 0.075), ink});
    l.push_back({Stroke(0.48, 0.56, 0.72, 0.36, 0.075), ink});
    l.push_back({Stroke(0.25, 0.37, 0.74, 0.37, 0.075), ink});
    l.push_back({Stroke(0.54, 0.58, 0.9, 0.72, 0.06), lance});
    l.push_back({Disc(0.46, 0.66, 0.085), rider});
    l.push_back({Disc(0.27, 0.32, 0.11), tyre});
    l.push_back({Disc(0.72, 0.32, 0.11), tyre});
    l.push_back({Ring(0.27, 0.32, 0.0, 0.04), hub});
    l.push_back({Ring(0.72, 0.32, 0.0, 0.04), hub});
    return l;
}

std::vector<uint8_t> Render(int size) {
    const std::vector<Layer> layers = Icon();
    std::vector<uint8_t> px(size_t(size) * size * 4);
    for (int py = 0; py < size; ++py)
        for (int px_ = 0; px_ < size; ++px_) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const double x = (px_ + (sx + 0.5) / kSub) / size;
                    const double y = 1.0 - (py + (sy + 0.5) / kSub) / size;
                    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
                        if (it->shape(x, y)) {
                            r += it->colour.r;
                            g += it->colour.g;
                            b += it->colour.b;
                            a += 1;
                            break;
                        }
                }
            uint8_t* out = &px[(size_t(py) * size + px_) * 4];
            const double n = kSub * kSub;
            // Colour is averaged over the covered samples only, so edges do not darken.
            const double c = a > 0 ? a : 1;
            out[0] = uint8_t(std::lround(255 * r / c));
            out[1] = uint8_t(std::lround(255 * g / c));
            out[2] = uint8_t(std::lround(255 * b / c));
            out[3] = uint8_t(std::lround(255 * a / n));
        }
    return px;
}

}  // namespace

int main(int argc, char** argv) {
    const auto args = mv::tools::ParseGeneratorArgs("make_icon", argc, argv, "ROOT");
    if (!args) return 2;
    const bool check = args->check;
    const fs::path root = args->dir;
    std::vector<std::pair<fs::path, int>> files;
    for (int size : kSizes) {
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        files.emplace_back(root / "dist/icons/hicolor" / dim / "apps/org.mossvale.Mossvale.png",
                           size);
    }
    files.emplace_back(root / "assets/Sprites/AppIcon.png", kWindowIconSize);
    int failures = 0;
    for (const auto& [file, size] : files) {
        const std::vector<uint8_t> px = Render(size);
        if (!check) fs::create_directories(file.parent_path());
        if (!sprites::WriteOrCheckPng("make_icon", file, size, size, px, check)) ++failures;
    }
    return failures ? 1 : 0;
}
