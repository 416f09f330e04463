// Makes the end-of-match faces that float over the opponent's seat. The bubble is the opponent's
// reaction: after the player's win it is beaten (dizzy, crying, sweating), after the player's
// loss it gloats (laughing, tongue out, smirking). Pure arithmetic on a supersampled grid, so the
// PNGs in assets/Sprites come out the same on every run and are committed with this tool;
// `make_faces --check DIR` proves they still do.
//
//   make_faces DIR          writes DIR/<name>.png
//   make_faces --check DIR  exit 1 unless every face in DIR has the pixels this tool makes

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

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

constexpr int kSize = 256;  // pixels; the renderer's mipmaps take it down to the seat's size
constexpr int kSub = 4;     // samples per pixel side, for smooth edges
constexpr double kPi = 3.14159265358979;

struct Rgba {
    double r, g, b, a;
};

Rgba Hex(uint32_t rgb, double a = 1.0) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
}

// Shapes are tests on the unit square, x right and y up, the face centred at (0.5, 0.5).
using Shape = std::function<bool(double x, double y)>;

Shape Disc(double cx, double cy, double r) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Shape Ellipse(double cx, double cy, double rx, double ry) {
    return [=](double x, double y) {
        const double u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v <= 1.0;
    };
}

// A thick line with round ends.
Shape Stroke(double ax, double ay, double bx, double by, double width) {
    return [=](double x, double y) {
        const double dx = bx - ax, dy = by - ay;
        const double t =
            std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        const double px = ax + t * dx - x, py = ay + t * dy - y;
        return px * px + py * py <= width * width * 0.25;
    };
}

// A thick arc of the circle (cx, cy, r) from angle a0 to a1 (degrees, counter-clockwise from +x).
Shape Arc(double cx, double cy, double r, double a0, double a1, double width) {
    const double ra0 = a0 * kPi / 180.0, ra1 = a1 * kPi / 180.0;
    const Shape end0 = Stroke(cx + r * std::cos(ra0), cy + r * std::sin(ra0),
                              cx + r * std::cos(ra0), cy + r * std::sin(ra0), width);
    const Shape end1 = Stroke(cx + r * std::cos(ra1), cy + r * std::sin(ra1),
                              cx + r * std::cos(ra1), cy + r * std::sin(ra1), width);
    return [=](double x, double y) {
        const double d = std::hypot(x - cx, y - cy);
        if (std::abs(d - r) <= width * 0.5) {
            double a = std::atan2(y - cy, x - cx);
            while (a < ra0) a += 2.0 * kPi;
            if (a <= ra1) return true;
        }
        return end0(x, y) || end1(x, y);
    };
}

// The lower half of a disc: open mouths.
Shape LowerHalfDisc(double cx, double cy, double rx, double ry) {
    const Shape e = Ellipse(cx, cy, rx, ry);
    return [=](double x, double y) { return y <= cy && e(x, y); };
}

Shape Both(Shape a, Shape b) {
    return [=](double x, double y) { return a(x, y) && b(x, y); };
}

// A drop hanging from (cx, cy + tip) down into a disc of radius r at (cx, cy).
Shape Drop(double cx, double cy, double r) {
    const Shape disc = Disc(cx, cy, r);
    return [=](double x, double y) {
        if (disc(x, y)) return true;
        const double h = 1.9 * r;  // tip height above the centre
        if (y < cy || y > cy + h) return false;
        return std::abs(x - cx) <= r * (1.0 - (y - cy) / h);
    };
}

class Canvas {
public:
    Canvas() : px_(static_cast<size_t>(kSize) * kSize, Rgba{0, 0, 0, 0}) {}

    void Paint(const Shape& shape, Rgba c) {
        for (int py = 0; py < kSize; ++py)
            for (int pxl = 0; pxl < kSize; ++pxl) {
                int hits = 0;
                for (int sy = 0; sy < kSub; ++sy)
                    for (int sx = 0; sx < kSub; ++sx) {
                        const double x = (pxl + (sx + 0.5) / kSub) / kSize;
                        const double y = 1.0 - (py + (sy + 0.5) / kSub) / kSize;
                        hits += shape(x, y) ? 1 : 0;
                    }
                if (!hits) continue;
                const double a = c.a * hits / (kSub * kSub);
                Rgba& d = px_[static_cast<size_t>(py) * kSize + pxl];
                const double out = a + d.a * (1.0 - a);
                auto mix = [&](double s, double t) { return (s * a + t * d.a * (1.0 - a)) / out; };
                d = {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), out};
            }
    }

    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> b;
        b.reserve(px_.size() * 4);
        for (const Rgba& p : px_)
            for (double v : {p.r, p.g, p.b, p.a})
                b.push_back(static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)));
        return b;
    }

private:
    std::vector<Rgba> px_;
};

const Rgba kInk = Hex(0x4E342E);
const Rgba kMouth = Hex(0x8E2424);
const Rgba kTongue = Hex(0xF48FB1);
const Rgba kTear = Hex(0x4FC3F7, 0.95);
constexpr double kLine = 0.045;

// A speech bubble with its tail down towards the seat, and the yellow face in it.
void Bubble(Canvas& c) {
    const Rgba white = Hex(0xFFFFFF, 0.96);
    c.Paint(Disc(0.5, 0.54, 0.45), Hex(0x37474F, 0.55));  // rim, so the bubble reads on the sky
    c.Paint([](double x,
               double y) { return y < 0.2 && y > 0.02 && std::abs(x - 0.5) < (y - 0.02) * 0.6; },
            Hex(0x37474F, 0.55));
    c.Paint(Disc(0.5, 0.54, 0.43), white);
    c.Paint([](double x,
               double y) { return y < 0.2 && y > 0.045 && std::abs(x - 0.5) < (y - 0.045) * 0.5; },
            white);
    c.Paint(Disc(0.5, 0.55, 0.35), Hex(0xF9A825));
    c.Paint(Disc(0.5, 0.555, 0.33), Hex(0xFFD54F));
    c.Paint(Ellipse(0.4, 0.72, 0.09, 0.05), Hex(0xFFFFFF, 0.35));  // shine
}

void Dizzy(Canvas& c) {
    Bubble(c);
    for (double ex : {0.39, 0.61}) {
        c.Paint(Stroke(ex - 0.05, 0.67, ex + 0.05, 0.57, kLine), kInk);
        c.Paint(Stroke(ex - 0.05, 0.57, ex + 0.05, 0.67, kLine), kInk);
    }
    c.Paint(Ellipse(0.5, 0.41, 0.065, 0.075), kMouth);
    c.Paint(Arc(0.5, 0.86, 0.1, 200, 340, 0.035), Hex(0x7E57C2));  // stars circling
    c.Paint(Disc(0.41, 0.84, 0.025), Hex(0xFFB300));
    c.Paint(Disc(0.6, 0.85, 0.025), Hex(0xFFB300));
}

void Cry(Canvas& c) {
    Bubble(c);
    for (double ex : {0.39, 0.61}) c.Paint(Arc(ex, 0.6, 0.05, 20, 160, kLine), kInk);
    c.Paint(Drop(0.36, 0.43, 0.04), kTear);
    c.Paint(Drop(0.64, 0.45, 0.035), kTear);
    c.Paint(Arc(0.5, 0.33, 0.1, 40, 140, kLine), kInk);  // frown
}

void Sweat(Canvas& c) {
    Bubble(c);
    c.Paint(Ellipse(0.4, 0.6, 0.03, 0.045), kInk);
    c.Paint(Ellipse(0.6, 0.6, 0.03, 0.045), kInk);
    c.Paint(Stroke(0.33, 0.67, 0.44, 0.71, 0.03), kInk);  // worried brows
    c.Paint(Stroke(0.56, 0.71, 0.67, 0.67, 0.03), kInk);
    c.Paint(Stroke(0.42, 0.42, 0.58, 0.42, kLine), kInk);
    c.Paint(Drop(0.75, 0.63, 0.045), kTear);
}

void Laugh(Canvas& c) {
    Bubble(c);
    for (double ex : {0.39, 0.61}) c.Paint(Arc(ex, 0.58, 0.055, 20, 160, kLine), kInk);
    const Shape mouth = LowerHalfDisc(0.5, 0.48, 0.15, 0.14);
    c.Paint(mouth, kMouth);
    c.Paint(Both(mouth, Disc(0.5, 0.3, 0.08)), kTongue);
    c.Paint(Both(mouth, [](double, double y) { return y > 0.445; }), Hex(0xFFFFFF));  // teeth
}

void Tongue(Canvas& c) {
    Bubble(c);
    c.Paint(Ellipse(0.4, 0.61, 0.035, 0.05), kInk);
    c.Paint(Arc(0.61, 0.58, 0.05, 20, 160, kLine), kInk);  // wink
    c.Paint(Arc(0.5, 0.5, 0.12, 205, 335, kLine), kInk);
    c.Paint(Both(Ellipse(0.55, 0.37, 0.055, 0.07), [](double, double y) { return y < 0.43; }),
            kTongue);
    c.Paint(Stroke(0.55, 0.42, 0.55, 0.36, 0.012), Hex(0xD81B60));
}

void Smirk(Canvas& c) {
    Bubble(c);
    for (double ex : {0.39, 0.61}) {
        c.Paint(Both(Disc(ex, 0.6, 0.055), [](double, double y) { return y < 0.61; }), kInk);
        c.Paint(Stroke(ex - 0.06, 0.615, ex + 0.06, 0.615, 0.025), kInk);  // heavy lids
    }
    c.Paint(Arc(0.56, 0.5, 0.1, 230, 320, kLine), kInk);
    c.Paint(Stroke(0.4, 0.43, 0.5, 0.42, kLine), kInk);
}

struct Face {
    const char* name;
    void (*draw)(Canvas&);
};

const Face kFaces[] = {
    {"Emoji_Win_Dizzy", Dizzy},  {"Emoji_Win_Cry", Cry},        {"Emoji_Win_Sweat", Sweat},
    {"Emoji_Lose_Laugh", Laugh}, {"Emoji_Lose_Tongue", Tongue}, {"Emoji_Lose_Smirk", Smirk},
};

bool SamePixels(const fs::path& file, const std::vector<uint8_t>& want) {
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!data) return false;
    const bool same = w == kSize && h == kSize && std::equal(want.begin(), want.end(), data);
    stbi_image_free(data);
    return same;
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: make_faces DIR | make_faces --check DIR\n");
        return 2;
    }
    const fs::path dir = argv[argc - 1];
    if (!check) fs::create_directories(dir);
    int failures = 0;
    for (const Face& f : kFaces) {
        Canvas canvas;
        f.draw(canvas);
        const std::vector<uint8_t> px = canvas.Bytes();
        const fs::path file = dir / (std::string(f.name) + ".png");
        if (check) {
            if (!SamePixels(file, px)) {
                std::fprintf(stderr, "make_faces: %s differs from what this tool makes\n",
                             file.c_str());
                ++failures;
            }
        } else if (!stbi_write_png(file.c_str(), kSize, kSize, 4, px.data(), kSize * 4)) {
            std::fprintf(stderr, "make_faces: cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
