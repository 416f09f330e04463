// Makes the game's drawn sprites: the ink stroke and its caps, the link ring, cart shadows, the
// riders' faces, the four upgrade icons, the rank badges and the coin. Pure arithmetic on a
// supersampled grid (see sprite_canvas.h), so the PNGs in assets/Sprites come out the same on
// every run and are committed with this tool; `make_art --check DIR` proves they still do.
//
//   make_art DIR          writes DIR/<name>.png
//   make_art --check DIR  exit 1 unless every sprite in DIR has the pixels this tool makes

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "tools/art/png_output.h"
#include "tools/art/sprite_canvas.h"
#include "tools/generator_args.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace sprites;

double Smooth(double e0, double e1, double v) {
    const double t = std::clamp((v - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// A repeatable grain in 0..1 from a lattice hash, so crayon edges never come out the same twice
// along a stroke but do on every run.
double Grain(double x, double y, double scale) {
    auto hash = [](int i, int j) {
        uint32_t h = static_cast<uint32_t>(i) * 374761393u + static_cast<uint32_t>(j) * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
    };
    const double fx = x * scale, fy = y * scale;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const double tx = fx - ix, ty = fy - iy;
    const double a = hash(ix, iy), b = hash(ix + 1, iy), c = hash(ix, iy + 1),
                 d = hash(ix + 1, iy + 1);
    return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
}

// The shape widened by `d` in every direction (eight probes): outlines around any shape.
Shape Grow(Shape s, double d) {
    return [=](double x, double y) {
        if (s(x, y)) return true;
        for (int k = 0; k < 8; ++k) {
            const double a = k * kPi / 4.0;
            if (s(x + d * std::cos(a), y + d * std::sin(a))) return true;
        }
        return false;
    };
}

// A shape with a dark rim and a soft light from the top left.
void Filled(Canvas& c, const Shape& s, Rgba fill, Rgba rim, double rimWidth) {
    c.Paint(Grow(s, rimWidth), rim);
    c.Paint(s, fill);
    c.Field([&](double x,
                double y) { return s(x, y) ? 0.35 * Smooth(0.35, 0.95, y - 0.3 * x + 0.15) : 0.0; },
            Hex(0xFFFFFF));
}

const Rgba kOutline = Hex(0x2B2118);

// Stroke and marks -------------------------------------------------------------------------------

// Across the stroke (x) a solid core with soft, grainy edges; along it (y) the grain repeats.
double InkCoverage(double across, double x, double y) {
    const double edge = Smooth(0.0, 0.32, across);
    const double grain = 0.82 + 0.18 * Grain(x, y, 9.0);
    return edge * (across > 0.55 ? 1.0 : grain);
}

void StrokeStrip(Canvas& c) {
    c.Field([](double x, double y) { return InkCoverage(1.0 - std::abs(2.0 * x - 1.0), x, y); },
            Hex(0xFFFFFF));
}

void StrokeCap(Canvas& c) {
    c.Field(
        [](double x, double y) {
            const double r = 2.0 * std::hypot(x - 0.5, y - 0.5);
            return r > 1.0 ? 0.0 : InkCoverage(1.0 - r, x, y);
        },
        Hex(0xFFFFFF));
}

// Where a stroke may start on a built-in part: a quiet dashed ring, tinted by the game.
void LinkRing(Canvas& c) {
    const Shape ring = Ring(0.5, 0.5, 0.43, 0.05);
    c.Paint(
        [ring](double x, double y) {
            const double a = std::atan2(y - 0.5, x - 0.5) + kPi;
            return ring(x, y) && std::fmod(a, 2.0 * kPi / 16.0) < 2.0 * kPi / 16.0 * 0.62;
        },
        Hex(0xFFFFFF, 0.9));
}

void Shadow(Canvas& c) {
    c.Field(
        [](double x, double y) {
            const double u = (x - 0.5) / 0.5, v = (y - 0.5) / 0.5;
            return 1.0 - Smooth(0.15, 1.0, std::sqrt(u * u + v * v));
        },
        Hex(0x000000, 0.5));
}

// Faces (drawn on the rider's head, transparent around them) -------------------------------------

const Rgba kFaceInk = Hex(0x3B2A20);
const Rgba kMouthRed = Hex(0x9C2F2F);
const Rgba kCheek = Hex(0xFF8A80, 0.45);

void Eyes(Canvas& c, double y, double r) {
    for (double ex : {0.36, 0.64}) {
        c.Paint(Disc(ex, y, r), kFaceInk);
        c.Paint(Disc(ex - r * 0.35, y + r * 0.35, r * 0.35), Hex(0xFFFFFF));
    }
}

void Cheeks(Canvas& c) {
    c.Paint(Ellipse(0.24, 0.4, 0.07, 0.045), kCheek);
    c.Paint(Ellipse(0.76, 0.4, 0.07, 0.045), kCheek);
}

void CalmFace(Canvas& c) {
    Eyes(c, 0.55, 0.055);
    Cheeks(c);
    c.Paint(Arc(0.5, 0.42, 0.12, 215, 325, 0.045), kFaceInk);
}

void StrainFace(Canvas& c) {
    // Squeezed eyes, brows down, teeth clenched: pushing with everything.
    c.Paint(Stroke(0.28, 0.6, 0.42, 0.54, 0.045), kFaceInk);
    c.Paint(Stroke(0.28, 0.5, 0.42, 0.54, 0.045), kFaceInk);
    c.Paint(Stroke(0.72, 0.6, 0.58, 0.54, 0.045), kFaceInk);
    c.Paint(Stroke(0.72, 0.5, 0.58, 0.54, 0.045), kFaceInk);
    c.Paint(Stroke(0.26, 0.7, 0.42, 0.64, 0.04), kFaceInk);
    c.Paint(Stroke(0.74, 0.7, 0.58, 0.64, 0.04), kFaceInk);
    const Shape mouth = Ellipse(0.5, 0.33, 0.15, 0.065);
    c.Paint(Grow(mouth, 0.02), kFaceInk);
    c.Paint(mouth, Hex(0xFFFFFF));
    c.Paint(Both(mouth, Stroke(0.3, 0.33, 0.7, 0.33, 0.018)), kFaceInk);
    c.Paint(Drop(0.82, 0.62, 0.045), Hex(0x4FC3F7, 0.95));  // sweat
}

void DizzyFace(Canvas& c) {
    for (double ex : {0.36, 0.64}) {
        c.Paint(Arc(ex, 0.55, 0.06, 0, 300, 0.03), kFaceInk);
        c.Paint(Arc(ex, 0.55, 0.025, 60, 330, 0.025), kFaceInk);
    }
    c.Paint(Ellipse(0.5, 0.33, 0.07, 0.08), kMouthRed);
    c.Paint(Star(0.2, 0.82, 0.08, 0.035, 5), Hex(0xFFCA28));
    c.Paint(Star(0.8, 0.86, 0.07, 0.03, 5), Hex(0xFFCA28));
}

// The opponent's riders: heavy brows and a moustache, so they never read as the player's.
void Moustache(Canvas& c) {
    c.Paint(Either(Ellipse(0.4, 0.44, 0.11, 0.045), Ellipse(0.6, 0.44, 0.11, 0.045)),
            Hex(0x2A1A12));
}

void FoeCalm(Canvas& c) {
    Eyes(c, 0.55, 0.05);
    c.Paint(Stroke(0.26, 0.7, 0.44, 0.63, 0.05), Hex(0x2A1A12));
    c.Paint(Stroke(0.74, 0.7, 0.56, 0.63, 0.05), Hex(0x2A1A12));
    Moustache(c);
    c.Paint(Arc(0.56, 0.36, 0.08, 220, 320, 0.035), kFaceInk);  // smirk
}

void FoeStrain(Canvas& c) {
    Eyes(c, 0.54, 0.045);
    c.Paint(Stroke(0.24, 0.68, 0.45, 0.6, 0.06), Hex(0x2A1A12));
    c.Paint(Stroke(0.76, 0.68, 0.55, 0.6, 0.06), Hex(0x2A1A12));
    const Shape mouth = Ellipse(0.5, 0.3, 0.14, 0.06);
    c.Paint(Grow(mouth, 0.02), kFaceInk);
    c.Paint(mouth, Hex(0xFFFFFF));
    c.Paint(Both(mouth, Stroke(0.3, 0.3, 0.7, 0.3, 0.016)), kFaceInk);
    Moustache(c);
}

void FoeDizzy(Canvas& c) {
    for (double ex : {0.36, 0.64}) {
        c.Paint(Stroke(ex - 0.06, 0.6, ex + 0.06, 0.5, 0.04), kFaceInk);
        c.Paint(Stroke(ex - 0.06, 0.5, ex + 0.06, 0.6, 0.04), kFaceInk);
    }
    Moustache(c);
    c.Paint(Ellipse(0.5, 0.3, 0.06, 0.07), kMouthRed);
    c.Paint(Star(0.2, 0.84, 0.08, 0.035, 5), Hex(0xFFCA28));
    c.Paint(Star(0.82, 0.82, 0.07, 0.03, 5), Hex(0xFFCA28));
}

// Upgrade icons ----------------------------------------------------------------------------------

void InkIcon(Canvas& c) {
    const Shape drop = Drop(0.5, 0.38, 0.26);
    Filled(c, drop, Hex(0x1E88E5), kOutline, 0.035);
    c.Paint(Ellipse(0.4, 0.42, 0.05, 0.09), Hex(0xFFFFFF, 0.7));
    c.Paint(Stroke(0.62, 0.28, 0.66, 0.4, 0.03), Hex(0x0D47A1, 0.6));
}

void SpeedIcon(Canvas& c) {
    for (double y : {0.34, 0.5, 0.66})
        c.Paint(Stroke(0.06, y, 0.3 - std::abs(y - 0.5) * 0.6, y, 0.05), Hex(0xFFFFFF, 0.85));
    const Shape tyre = Disc(0.6, 0.5, 0.33);
    Filled(c, tyre, Hex(0x37474F), kOutline, 0.03);
    c.Paint(Disc(0.6, 0.5, 0.2), Hex(0xFFA726));
    for (int k = 0; k < 5; ++k) {
        const double a = k * 2 * kPi / 5 + 0.3;
        c.Paint(Stroke(0.6, 0.5, 0.6 + 0.17 * std::cos(a), 0.5 + 0.17 * std::sin(a), 0.045),
                Hex(0xE65100));
    }
    c.Paint(Disc(0.6, 0.5, 0.06), Hex(0xFFE0B2));
}

void HealthIcon(Canvas& c) {
    const Shape heart = Either(Either(Disc(0.35, 0.6, 0.18), Disc(0.65, 0.6, 0.18)),
                               Polygon({{0.18, 0.54}, {0.5, 0.14}, {0.82, 0.54}, {0.5, 0.62}}));
    Filled(c, heart, Hex(0xE53935), kOutline, 0.035);
    c.Paint(Stroke(0.5, 0.36, 0.5, 0.62, 0.08), Hex(0xFFFFFF));
    c.Paint(Stroke(0.37, 0.49, 0.63, 0.49, 0.08), Hex(0xFFFFFF));
}

void OfflineIcon(Canvas& c) {
    const Shape moon = Without(Disc(0.44, 0.5, 0.3), Disc(0.6, 0.6, 0.25));
    Filled(c, moon, Hex(0xFFD54F), kOutline, 0.035);
    auto zed = [&](double x, double y, double s) {
        c.Paint(Stroke(x, y, x + s, y, 0.035), Hex(0xFFFFFF));
        c.Paint(Stroke(x + s, y, x, y - s, 0.035), Hex(0xFFFFFF));
        c.Paint(Stroke(x, y - s, x + s, y - s, 0.035), Hex(0xFFFFFF));
    };
    zed(0.62, 0.82, 0.1);
    zed(0.78, 0.64, 0.07);
}

// Rank badges: each tier a metal and more ornament than the one below ----------------------------

struct Tier {
    uint32_t metal, dark;
};
const Tier kTiers[] = {
    {0xCD7F32, 0x7A4416},  // bronze
    {0xC9D1D9, 0x6B7783},  // silver
    {0xFFC83D, 0x9A6A00},  // gold
    {0xE3F1FA, 0x6E8CA8},  // platinum
    {0x34D17B, 0x146B3C},  // emerald
    {0xF0506A, 0x8A1430},  // ruby
    {0x7FDBFF, 0x1F6F9A},  // diamond
    {0xC07BFF, 0x5A1F99},  // legend
};

Shape Wings() {
    Shape w = [](double, double) { return false; };
    for (int side : {-1, 1})
        for (int k = 0; k < 3; ++k) {
            const double y = 0.6 - k * 0.1, len = 0.2 - k * 0.03;
            const double x0 = 0.5 + side * 0.28;
            w = Either(w, Ellipse(x0 + side * len * 0.5, y, len * 0.6, 0.045));
        }
    return w;
}

Shape Crown() {
    return Either(
        Polygon({{0.36, 0.8}, {0.64, 0.8}, {0.64, 0.86}, {0.36, 0.86}}),
        Either(Star(0.5, 0.9, 0.07, 0.07, 3, 90),
               Either(Star(0.38, 0.88, 0.05, 0.05, 3, 90), Star(0.62, 0.88, 0.05, 0.05, 3, 90))));
}

void Badge(Canvas& c, int tier) {
    const Rgba metal = Hex(kTiers[tier].metal), dark = Hex(kTiers[tier].dark);
    const Rgba gold = Hex(0xFFC83D);
    if (tier >= 3) {  // rays behind
        c.Paint(Star(0.5, 0.5, 0.48, 0.34, tier >= 7 ? 16 : 12, 0), Hex(kTiers[tier].metal, 0.55));
    }
    if (tier >= 4) Filled(c, Wings(), tier >= 6 ? Hex(0xFFFFFF) : gold, kOutline, 0.02);
    if (tier >= 1) {  // ribbon tails
        const Rgba ribbon = Hex(tier >= 2 ? 0xD32F2F : 0x1E88E5);
        c.Paint(Grow(Polygon({{0.3, 0.1}, {0.38, 0.04}, {0.42, 0.3}, {0.32, 0.3}}), 0.015),
                kOutline);
        c.Paint(Grow(Polygon({{0.62, 0.04}, {0.7, 0.1}, {0.68, 0.3}, {0.58, 0.3}}), 0.015),
                kOutline);
        c.Paint(Polygon({{0.3, 0.1}, {0.38, 0.04}, {0.42, 0.3}, {0.32, 0.3}}), ribbon);
        c.Paint(Polygon({{0.62, 0.04}, {0.7, 0.1}, {0.68, 0.3}, {0.58, 0.3}}), ribbon);
    }
    Shape body = Disc(0.5, 0.52, 0.3);
    if (tier == 4)
        body = Either(Disc(0.5, 0.58, 0.26), Polygon({{0.24, 0.58}, {0.5, 0.2}, {0.76, 0.58}}));
    if (tier == 5 || tier == 7) body = Star(0.5, 0.52, 0.36, 0.22, 5);
    if (tier == 6) body = Star(0.5, 0.52, 0.33, 0.33, 6, 0);
    Filled(c, body, metal, kOutline, 0.03);
    c.Paint(Without(Grow(Disc(0.5, 0.52, 0.19), 0.03), Disc(0.5, 0.52, 0.19)), dark);
    c.Paint(Disc(0.5, 0.52, 0.19), Hex(kTiers[tier].dark, 0.85));  // the rank number sits here
    if (tier >= 2) c.Paint(Star(0.5, 0.8, 0.07, 0.03, 5), tier == 2 ? Hex(0xFFFFFF) : gold);
    if (tier >= 6) Filled(c, Crown(), gold, kOutline, 0.015);
}

// The coin: gold with a raised rim and a dollar mark, the same on the counter and on prices.
void Coin(Canvas& c) {
    Filled(c, Disc(0.5, 0.5, 0.44), Hex(0xFFC107), Hex(0x8D6E00), 0.04);
    c.Paint(Ring(0.5, 0.5, 0.34, 0.035), Hex(0xE0A000));
    const Rgba mark = Hex(0x8D6E00);
    c.Paint(Arc(0.5, 0.6, 0.095, 20, 270, 0.06), mark);
    c.Paint(Arc(0.5, 0.41, 0.095, 200, 450, 0.06), mark);
    c.Paint(Stroke(0.5, 0.24, 0.5, 0.77, 0.045), mark);
}

struct Sprite {
    std::string name;
    int width, height;
    std::function<void(Canvas&)> draw;
};

std::vector<Sprite> AllSprites() {
    std::vector<Sprite> s = {
        {"Stroke", 32, 64, StrokeStrip},
        {"StrokeCap", 64, 64, StrokeCap},
        {"LinkRing", 128, 128, LinkRing},
        {"Shadow", 128, 64, Shadow},
        {"Face_Calm", 128, 128, CalmFace},
        {"Face_Strain", 128, 128, StrainFace},
        {"Face_Dizzy", 128, 128, DizzyFace},
        {"Foe_Calm", 128, 128, FoeCalm},
        {"Foe_Strain", 128, 128, FoeStrain},
        {"Foe_Dizzy", 128, 128, FoeDizzy},
        {"Icon_Ink", 192, 192, InkIcon},
        {"Icon_Speed", 192, 192, SpeedIcon},
        {"Icon_Health", 192, 192, HealthIcon},
        {"Icon_Offline", 192, 192, OfflineIcon},
        {"Coin", 128, 128, Coin},
    };
    for (int t = 0; t < 8; ++t)
        s.push_back({"Badge_" + std::to_string(t), 192, 192, [t](Canvas& c) { Badge(c, t); }});
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const auto args = mv::tools::ParseGeneratorArgs("make_art", argc, argv);
    if (!args) return 2;
    const bool check = args->check;
    const fs::path dir = args->dir;
    if (!check) fs::create_directories(dir);
    int failures = 0;
    for (const Sprite& s : AllSprites()) {
        Canvas canvas(s.width, s.height, 3);
        s.draw(canvas);
        const std::vector<uint8_t> px = canvas.Bytes();
        const fs::path file = dir / (s.name + ".png");
        if (!sprites::WriteOrCheckPng("make_art", file, s.width, s.height, px, check)) ++failures;
    }
    return failures ? 1 : 0;
}
