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

#include "tools/art/png_output.h"
#include "tools/art/sprite_canvas.h"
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
using namespace sprites;

constexpr int kSize = 256;  // pixels; the renderer's mipmaps take it down to the seat's size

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

}  // namespace

int main(int argc, char** argv) {
    const auto args = mv::tools::ParseGeneratorArgs("make_faces", argc, argv);
    if (!args) return 2;
    const bool check = args->check;
    const fs::path dir = args->dir;
    if (!check) fs::create_directories(dir);
    int failures = 0;
    for (const Face& f : kFaces) {
        Canvas canvas(kSize);
        f.draw(canvas);
        const std::vector<uint8_t> px = canvas.Bytes();
        const fs::path file = dir / (std::string(f.name) + ".png");
        if (!sprites::WriteOrCheckPng("make_faces", file, kSize, kSize, px, check)) ++failures;
    }
    return failures ? 1 : 0;
}
