// Makes the game's sounds from nothing but arithmetic: the looping music "bgm" and the effects.
// The output is the same to the byte on every run (no clock, one seeded noise generator per
// sound, no library randomness), so the WAVs in assets/Sounds are committed with this tool and
// `make_sounds --check DIR` proves they still come out of it.
//
//   make_sounds DIR          writes DIR/<name>.wav
//   make_sounds --check DIR  exit 1 unless every file in DIR matches what would be written

#include <sndfile.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 22050;  // Hz; mono 16-bit keeps every sound small
constexpr double kTau = 6.283185307179586;

using Buffer = std::vector<double>;

// xorshift32: the same noise on every machine.
class Noise {
public:
    explicit Noise(uint32_t seed) : s_(seed ? seed : 1u) {}
    double Next() {  // -1..1
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<double>(s_) / 2147483647.5 - 1.0;
    }

private:
    uint32_t s_;
};

double Note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// MIDI-style numbers: 60 is middle C.
double Midi(int n) {
    return Note(n - 69);
}

double Triangle(double phase) {
    const double p = phase - std::floor(phase);
    return 4.0 * std::abs(p - 0.5) - 1.0;
}

// A soft square: the first odd harmonics only, so it does not buzz at 22 kHz.
double SoftSquare(double phase) {
    double v = 0.0;
    for (int k = 1; k <= 7; k += 2) v += std::sin(kTau * k * phase) / k;
    return v * 0.9;
}

size_t Samples(double seconds) {
    return static_cast<size_t>(std::llround(seconds * kRate));
}

// Adds a tone of `seconds` at `start` with an attack/decay envelope; the music wraps around so
// tails at the end of the loop sound at its start.
struct Voice {
    std::function<double(double)> wave = [](double p) { return std::sin(kTau * p); };
    double attack = 0.005, release = 0.08, decayRate = 0.0;  // seconds, seconds, 1/s
};

void AddTone(Buffer& out, double start, double seconds, double freq, double gain, const Voice& v,
             bool wrap = false, double vibrato = 0.0) {
    const size_t first = Samples(start);
    const size_t n = Samples(seconds + v.release);
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double env = t < v.attack ? t / v.attack : 1.0;
        if (v.decayRate > 0.0) env *= std::exp(-v.decayRate * t);
        if (t > seconds) env *= std::max(0.0, 1.0 - (t - seconds) / v.release);
        const double f = freq * (1.0 + vibrato * std::sin(kTau * 5.5 * t));
        phase += f / kRate;
        size_t at = first + i;
        if (wrap)
            at %= out.size();
        else if (at >= out.size())
            break;
        out[at] += gain * env * v.wave(phase);
    }
}

// A pitch that glides exponentially from f0 to f1, with an exponential fade.
void AddSweep(Buffer& out, double start, double seconds, double f0, double f1, double gain,
              double decayRate, bool wrap = false) {
    const size_t first = Samples(start), n = Samples(seconds);
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate, k = t / seconds;
        phase += f0 * std::pow(f1 / f0, k) / kRate;
        const double env = std::min(1.0, t / 0.002) * std::exp(-decayRate * t) * (1.0 - k);
        size_t at = first + i;
        if (wrap)
            at %= out.size();
        else if (at >= out.size())
            break;
        out[at] += gain * env * std::sin(kTau * phase);
    }
}

// Noise through a one-pole low-pass (`cutoff` Hz) and optionally a high-pass, fading out.
void AddNoise(Buffer& out, double start, double seconds, double gain, double decayRate,
              double cutoff, Noise& noise, double highPass = 0.0, bool wrap = false) {
    const size_t first = Samples(start), n = Samples(seconds);
    const double a = 1.0 - std::exp(-kTau * cutoff / kRate);
    const double h = highPass > 0.0 ? 1.0 - std::exp(-kTau * highPass / kRate) : 0.0;
    double low = 0.0, lowOfLow = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        low += a * (noise.Next() - low);
        lowOfLow += h * (low - lowOfLow);
        const double env =
            std::min(1.0, t / 0.001) * std::exp(-decayRate * t) * (1.0 - t / seconds);
        size_t at = first + i;
        if (wrap)
            at %= out.size();
        else if (at >= out.size())
            break;
        out[at] += gain * env * (low - lowOfLow);
    }
}

void Normalize(Buffer& b, double peak) {
    double m = 0.0;
    for (double v : b) m = std::max(m, std::abs(v));
    if (m <= 0.0) return;
    for (double& v : b) v *= peak / m;
}

// A short fade at the very end so no effect stops with a click.
Buffer Effect(double seconds, const std::function<void(Buffer&)>& make, double peak = 0.9) {
    Buffer b(Samples(seconds), 0.0);
    make(b);
    const size_t fade = std::min(b.size(), Samples(0.01));
    for (size_t i = 0; i < fade; ++i) b[b.size() - 1 - i] *= static_cast<double>(i) / fade;
    Normalize(b, peak);
    return b;
}

// ---- the music --------------------------------------------------------------------------------

// Eight bars at 150 beats a minute, 4/4: exactly 12.8 s, so the loop lands on a whole sample.
Buffer Music() {
    const double beat = 60.0 / 150.0, bar = 4 * beat;
    Buffer b(Samples(8 * bar), 0.0);
    Noise noise(0xB6A1u);

    // C  G  Am  F  C  G  F  G — root notes (MIDI) and the chord tones above them.
    const int roots[8] = {48, 43, 45, 41, 48, 43, 41, 43};
    const int thirds[8] = {4, 4, 3, 4, 4, 4, 4, 4};

    Voice bass;
    bass.wave = Triangle;
    bass.release = 0.05;
    Voice pad;
    pad.wave = [](double p) { return 0.6 * Triangle(p) + 0.4 * std::sin(kTau * p); };
    pad.attack = 0.01;
    pad.decayRate = 6.0;
    pad.release = 0.1;
    Voice lead;
    lead.wave = SoftSquare;
    lead.attack = 0.008;
    lead.decayRate = 2.5;
    lead.release = 0.06;

    for (int m = 0; m < 8; ++m) {
        const double t0 = m * bar;
        const int root = roots[m];
        // Bass: root and octave bouncing on eighths.
        for (int e = 0; e < 8; ++e)
            AddTone(b, t0 + e * beat / 2, beat / 2 * 0.8, Midi(root + (e % 2 ? 12 : 0)), 0.30, bass,
                    true);
        // Chord arpeggio on sixteenths, an octave and a fifth up.
        const int chord[4] = {root + 12, root + 12 + thirds[m], root + 19, root + 24};
        for (int s = 0; s < 16; ++s)
            AddTone(b, t0 + s * beat / 4, beat / 4, Midi(chord[(s * 3) % 4] + 12), 0.08, pad, true);
        // Drums: kick on 1 and 3, snare on 2 and 4, a hat on every eighth.
        for (int k : {0, 2}) AddSweep(b, t0 + k * beat, 0.18, 140.0, 45.0, 0.55, 14.0, true);
        for (int k : {1, 3}) AddNoise(b, t0 + k * beat, 0.16, 0.35, 22.0, 5000.0, noise, 900, true);
        for (int e = 0; e < 8; ++e)
            AddNoise(b, t0 + e * beat / 2, 0.04, e % 2 ? 0.10 : 0.07, 70.0, 9000.0, noise, 5000,
                     true);
    }

    // The tune: (semitones above C5, length in eighths), one row per bar.
    constexpr int kRest = 99;
    const std::vector<std::vector<std::pair<int, int>>> tune = {
        {{0, 2}, {4, 1}, {7, 1}, {9, 2}, {7, 2}},       // C
        {{7, 1}, {5, 1}, {4, 2}, {2, 2}, {kRest, 2}},   // G
        {{4, 1}, {7, 1}, {9, 2}, {12, 2}, {9, 2}},      // Am
        {{9, 1}, {7, 1}, {5, 2}, {4, 3}, {kRest, 1}},   // F
        {{0, 2}, {4, 1}, {7, 1}, {9, 2}, {12, 2}},      // C
        {{14, 2}, {12, 1}, {11, 1}, {7, 4}},            // G
        {{9, 1}, {12, 1}, {9, 1}, {5, 1}, {4, 4}},      // F
        {{2, 2}, {4, 1}, {2, 1}, {-5, 2}, {kRest, 2}},  // G, leading back to the start
    };
    for (int m = 0; m < 8; ++m) {
        double t = m * bar;
        for (auto [step, eighths] : tune[m]) {
            const double len = eighths * beat / 2;
            if (step != kRest) AddTone(b, t, len * 0.9, Midi(72 + step), 0.22, lead, true, 0.004);
            t += len;
        }
    }
    Normalize(b, 0.7);
    return b;
}

// ---- the effects ------------------------------------------------------------------------------

struct Sound {
    const char* name;
    std::function<Buffer()> make;
};

std::vector<Sound> AllSounds() {
    Voice bell;
    bell.decayRate = 7.0;
    bell.release = 0.05;
    Voice square;
    square.wave = SoftSquare;
    square.decayRate = 4.0;
    square.release = 0.04;
    Voice tri;
    tri.wave = Triangle;
    tri.release = 0.12;

    return {
        {"bgm", Music},
        {"click",
         [] {
             return Effect(0.04, [](Buffer& b) {
                 Noise n(11);
                 AddSweep(b, 0, 0.03, 2200, 1400, 0.8, 120);
                 AddNoise(b, 0, 0.01, 0.3, 300, 8000, n);
             });
         }},
        {"hit",
         [] {
             return Effect(0.2, [](Buffer& b) {
                 Noise n(21);
                 AddSweep(b, 0, 0.18, 190, 60, 0.9, 18);
                 AddNoise(b, 0, 0.07, 0.6, 45, 3000, n);
             });
         }},
        {"strongHit",
         [] {
             return Effect(0.38, [](Buffer& b) {
                 Noise n(31);
                 AddSweep(b, 0, 0.36, 150, 38, 1.0, 9);
                 AddNoise(b, 0, 0.18, 0.8, 20, 2200, n);
                 for (double& v : b) v = std::tanh(1.8 * v);
             });
         }},
        {"crit",
         [bell] {
             return Effect(0.5, [&](Buffer& b) {
                 Noise n(41);
                 AddSweep(b, 0, 0.3, 170, 45, 0.9, 12);
                 AddNoise(b, 0, 0.12, 0.6, 28, 2600, n);
                 AddTone(b, 0.02, 0.3, 1320, 0.35, bell);
                 AddTone(b, 0.02, 0.3, 1980, 0.25, bell);
             });
         }},
        {"coin",
         [square] {
             return Effect(0.4, [&](Buffer& b) {
                 AddTone(b, 0, 0.07, Midi(83), 0.5, square);     // B5
                 AddTone(b, 0.07, 0.25, Midi(88), 0.5, square);  // E6
             });
         }},
        {"win",
         [square, tri] {
             return Effect(1.5, [&](Buffer& b) {
                 const int up[4] = {72, 76, 79, 84};
                 for (int i = 0; i < 4; ++i) AddTone(b, i * 0.11, 0.1, Midi(up[i]), 0.4, square);
                 Voice hold = tri;
                 hold.decayRate = 1.8;
                 for (int n : {79, 84, 88}) AddTone(b, 0.46, 0.8, Midi(n), 0.3, hold, false, 0.006);
             });
         }},
        {"lose",
         [tri] {
             return Effect(1.5, [&](Buffer& b) {
                 const int down[4] = {67, 66, 65, 64};
                 for (int i = 0; i < 3; ++i) AddTone(b, i * 0.28, 0.24, Midi(down[i]), 0.5, tri);
                 Voice last = tri;
                 last.decayRate = 1.2;
                 AddTone(b, 0.84, 0.5, Midi(down[3]), 0.5, last, false, 0.02);
             });
         }},
        {"upgrade",
         [bell] {
             return Effect(0.75, [&](Buffer& b) {
                 Voice rise;
                 rise.wave = Triangle;
                 rise.decayRate = 2.0;
                 const int steps[6] = {60, 64, 67, 72, 76, 79};
                 for (int i = 0; i < 6; ++i)
                     AddTone(b, i * 0.06, 0.12, Midi(steps[i] + 12), 0.3, rise);
                 AddTone(b, 0.36, 0.3, Midi(96), 0.25, bell);
             });
         }},
        {"draw",
         [] {
             return Effect(
                 0.25,
                 [](Buffer& b) {
                     Noise n(61);
                     AddNoise(b, 0, 0.25, 0.5, 6, 4000, n, 1500);
                 },
                 0.5);
         }},
        {"break",
         [] {
             return Effect(0.55, [](Buffer& b) {
                 Noise n(71), when(72);
                 AddSweep(b, 0, 0.2, 120, 50, 0.7, 15);
                 for (int i = 0; i < 7; ++i) {
                     const double at = 0.01 + 0.3 * (when.Next() * 0.5 + 0.5);
                     AddNoise(b, at, 0.06, 0.6, 60, 6000, n, 800);
                 }
             });
         }},
        {"cannon",
         [] {
             return Effect(0.95, [](Buffer& b) {
                 Noise n(81);
                 AddSweep(b, 0, 0.9, 95, 32, 1.0, 4);
                 AddNoise(b, 0, 0.6, 0.9, 7, 900, n);
                 AddNoise(b, 0, 0.05, 0.5, 60, 7000, n);
                 for (double& v : b) v = std::tanh(1.5 * v);
             });
         }},
        {"chest",
         [] {
             return Effect(1.0, [](Buffer& b) {
                 Voice chime;
                 chime.decayRate = 4.5;
                 chime.release = 0.05;
                 chime.wave = [](double p) {
                     return std::sin(kTau * p) + 0.3 * std::sin(kTau * 2.76 * p);
                 };
                 const int notes[4] = {79, 84, 88, 91};
                 for (int i = 0; i < 4; ++i) AddTone(b, i * 0.07, 0.5, Midi(notes[i]), 0.3, chime);
             });
         }},
    };
}

bool Write(const fs::path& file, const Buffer& b) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "make_sounds: cannot write %s: %s\n", file.c_str(),
                     sf_strerror(nullptr));
        return false;
    }
    // Rounded here, not by libsndfile, so the bytes depend on nothing but this code.
    std::vector<short> pcm(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(std::clamp(b[i], -1.0, 1.0) * 32767.0));
    const sf_count_t wrote = sf_write_short(f, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    sf_close(f);
    return wrote == static_cast<sf_count_t>(pcm.size());
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: make_sounds DIR | make_sounds --check DIR\n");
        return 2;
    }
    const fs::path target = argv[argc - 1];
    const fs::path out =
        check ? fs::temp_directory_path() / ("make_sounds_" + std::to_string(getpid())) : target;
    fs::create_directories(out);
    int failures = 0;
    for (const Sound& s : AllSounds()) {
        const fs::path file = out / (std::string(s.name) + ".wav");
        if (!Write(file, s.make())) {
            ++failures;
            continue;
        }
        if (check && Bytes(file) != Bytes(target / file.filename())) {
            std::fprintf(stderr, "make_sounds: %s differs from what this tool makes\n",
                         (target / file.filename()).c_str());
            ++failures;
        }
    }
    if (check) fs::remove_all(out);
    return failures ? 1 : 0;
}
