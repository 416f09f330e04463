/*
 * Draws the built-in sprites from formulas and moves PNG files to and from PixelImage. ShapeFor
 * maps a name to a test for whether a point lies inside the shape; MakeBuiltinSprite runs that
 * test at sixteen points a pixel and stores the share of hits as alpha. LoadPng and WritePng wrap
 * stb, whose implementation is compiled here, so no other source file of the program may define
 * its two IMPLEMENTATION macros.
 */
#include "engine/render/image.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace mv {

namespace {

using Shape = std::function<bool(float x, float y)>;  // x, y in -1..1, y up

// Counts the edges crossed by a ray going right from the point; an odd count means inside. An edge
// counts only when its ends lie on different sides of y, which also keeps yj - yi from being zero.
bool InsidePolygon(const std::vector<std::pair<float, float>>& pts, float x, float y) {
    bool in = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const auto [xi, yi] = pts[i];
        const auto [xj, yj] = pts[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

std::vector<std::pair<float, float>> StarPoints() {
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < 10; ++i) {
        // Tips and notches alternate 36 degrees apart, starting straight up. The shift down by
        // 0.05 evens the margins: the star reaches 0.93 up and about 0.84 down.
        const float r = i % 2 == 0 ? 0.98f : 0.4f;
        const float a = 1.5707963f + i * 3.14159265f / 5.f;
        pts.emplace_back(r * std::cos(a), r * std::sin(a) - 0.05f);
    }
    return pts;
}

bool ShapeFor(const std::string& name, Shape& shape) {
    if (name == "white") {
        shape = [](float, float) { return true; };
    } else if (name == "circle") {
        shape = [](float x, float y) { return x * x + y * y <= 1.f; };
    } else if (name == "ring") {
        shape = [](float x, float y) {
            const float d = x * x + y * y;
            return d <= 1.f && d >= 0.72f * 0.72f;
        };
    } else if (name == "roundrect") {
        shape = [](float x, float y) {
            // cx and cy are how far the point lies beyond an inner square of half side 0.65. At
            // (0.95, 0.95) both are 0.3, and 0.18 exceeds 0.1225, so it is outside; at (0.95, 0)
            // the sum is 0.09, inside.
            const float r = 0.35f, cx = std::max(std::abs(x) - (1.f - r), 0.f),
                        cy = std::max(std::abs(y) - (1.f - r), 0.f);
            return cx * cx + cy * cy <= r * r;
        };
    } else if (name == "star") {
        shape = [pts = StarPoints()](float x, float y) { return InsidePolygon(pts, x, y); };
    } else if (name == "triangle") {
        shape = [](float x, float y) {
            return InsidePolygon({{-1.f, -0.85f}, {1.f, -0.85f}, {0.f, 0.95f}}, x, y);
        };
    } else if (name == "heart") {
        shape = [](float x, float y) {
            const float hx = x * 1.2f, hy = y * 1.2f + 0.15f;
            const float a = hx * hx + hy * hy - 1.f;
            return a * a * a - hx * hx * hy * hy * hy <= 0.f;
        };
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool IsBuiltinSprite(const std::string& name) {
    Shape s;
    return ShapeFor(name, s);
}

bool MakeBuiltinSprite(const std::string& name, int size, PixelImage& out) {
    Shape shape;
    if (!ShapeFor(name, shape) || size <= 0) return false;
    out.width = out.height = size;
    // Colour stays white even where alpha ends up 0, so filtering at the edges brings in no dark
    // fringe.
    out.rgba.assign(static_cast<size_t>(size) * size * 4, 255);
    // 4×4 samples a pixel for smooth edges.
    constexpr int kSub = 4;
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            int hits = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    // Samples sit at the centres of their cells: at size 4 the first has x = 0.125
                    // / 4 * 2 - 1 = -0.9375 and y = 0.9375, as row 0 is the top.
                    const float x = ((px + (sx + 0.5f) / kSub) / size) * 2.f - 1.f;
                    const float y = 1.f - ((py + (sy + 0.5f) / kSub) / size) * 2.f;
                    hits += shape(x, y) ? 1 : 0;
                }
            // Eight hits of sixteen give 127, all sixteen 255.
            out.rgba[(static_cast<size_t>(py) * size + px) * 4 + 3] =
                static_cast<uint8_t>(hits * 255 / (kSub * kSub));
        }
    return true;
}

bool LoadPng(const std::string& path, PixelImage& out, std::string& error) {
    int w = 0, h = 0, n = 0;
    // The header is read first: a file may declare a size whose pixels would not fit in memory.
    if (stbi_info(path.c_str(), &w, &h, &n) &&
        (w > kMaxImageSide || h > kMaxImageSide ||
         static_cast<int64_t>(w) * h > int64_t{kMaxImagePixels})) {
        error = path + ": " + std::to_string(w) + "x" + std::to_string(h) +
                " is too large (at most " + std::to_string(kMaxImageSide) + " a side and " +
                std::to_string(kMaxImagePixels) + " pixels)";
        return false;
    }
    // A file whose header stbi_info cannot read gets here too, and stbi_load supplies the reason.
    // The 4 asks for RGBA whatever channels the file holds.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        error = std::string("cannot read ") + path + ": " + stbi_failure_reason();
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

bool WritePng(const std::string& path, const PixelImage& image, std::string& error) {
    // stb goes by the width and height it is given, so a shorter rgba would be read past its end.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        error = "empty image";
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace mv
