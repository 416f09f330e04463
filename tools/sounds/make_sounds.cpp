// Makes the game's sounds from nothing but arithmetic: the looping music "bgm" (Ogg Vorbis,
// 44.1 kHz, streamed by the game) and the effects (16-bit WAV, 22.05 kHz). The output is the same
// to the byte on every run: no clock, one seeded noise generator per sound, no library
// randomness, and the Ogg stream's serial number fixed (libvorbis itself is deterministic). The
// files in assets/Sounds are committed with this tool and `make_sounds --check DIR` proves they
// still come out of it.
//
//   make_sounds DIR          writes DIR/<name>.wav and DIR/bgm.ogg
//   make_sounds --check DIR  exit 1 unless every sound in DIR is what would be written, and DIR
//                            holds nothing else

#include "effects.h"
#include "music.h"
#include "sound_files.h"
#include "tools/generator_args.h"

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace sounds;

// Vorbis quality for the music: about 40 kbit/s for mono, and its spectrum still clean to 15 kHz.
constexpr double kMusicQuality = 0.0;

// For a music file whose bytes differ: how far its decoded samples are from ours, which tells a
// changed score (large) from another libvorbis build (within the codec's noise).
std::string DecodedDifference(const fs::path& made, const fs::path& kept) {
    const std::vector<float> a = ReadSamples(made), b = ReadSamples(kept);
    if (a.empty() || a.size() != b.size()) return "its length differs";
    double worst = 0.0, error = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = double(a[i]) - b[i];
        worst = std::max(worst, std::abs(d));
        error += d * d;
    }
    char text[160];
    std::snprintf(text, sizeof text,
                  "it decodes up to %.4f (rms %.5f) away from what this tool makes", worst,
                  std::sqrt(error / static_cast<double>(a.size())));
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const auto args = mv::tools::ParseGeneratorArgs("make_sounds", argc, argv);
    if (!args) return 2;
    const bool check = args->check;
    const fs::path target = args->dir;
    const fs::path out =
        check ? fs::temp_directory_path() / ("make_sounds_" + std::to_string(getpid())) : target;
    fs::create_directories(out);

    std::vector<Sound> all = Effects();
    all.insert(all.begin(), Sound{"bgm", Music});
    int failures = 0;
    std::set<std::string> made;
    for (const Sound& s : all) {
        const bool music = std::string(s.name) == "bgm";
        const std::string name = std::string(s.name) + (music ? ".ogg" : ".wav");
        made.insert(name);
        const fs::path file = out / name;
        const Buffer b = s.make();
        if (!(music ? WriteOgg(file, b, kMusicQuality) : WriteWav(file, b))) {
            ++failures;
            continue;
        }
        if (!check || Bytes(file) == Bytes(target / name)) continue;
        const std::string why =
            music ? DecodedDifference(file, target / name) : "it differs from what this tool makes";
        std::fprintf(stderr, "make_sounds: %s: %s\n", (target / name).c_str(), why.c_str());
        ++failures;
    }
    if (check) {
        fs::remove_all(out);
        // A file left from an older version would be loaded in place of the new one.
        for (const auto& entry : fs::directory_iterator(target))
            if (!made.count(entry.path().filename().string())) {
                std::fprintf(stderr, "make_sounds: %s is not made by this tool\n",
                             entry.path().c_str());
                ++failures;
            }
    }
    return failures ? 1 : 0;
}
