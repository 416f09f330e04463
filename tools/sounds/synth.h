#pragma once
// The few instruments the game's sounds are made of. Everything is band-limited by construction:
// tones are sums of sine partials, and a partial that would reach past 0.45 of the sample rate is
// faded out before it gets there, so nothing folds back below Nyquist. Every envelope starts and
// ends on a raised cosine, so no note begins or stops with a step.
//
// No clock and no library randomness: the same call makes the same samples on every run.

#include <cstdint>
#include <string>
#include <vector>

namespace sounds {

constexpr double kTau = 6.283185307179586;

// Mono samples at one rate; the music wraps notes that run past its end round to its start.
struct Buffer {
    int rate = 22050;
    std::vector<double> s;
    bool wrap = false;

    Buffer(int rate, double seconds, bool wrap = false);
    size_t At(double seconds) const;  // sample index of a time
    void Add(size_t i, double v);     // wraps or drops past the end
};

// xorshift32: the same noise on every machine.
class Noise {
public:
    explicit Noise(uint32_t seed) : s_(seed ? seed : 1u) {}
    double Next();  // -1..1

private:
    uint32_t s_;
};

// 60 is middle C.
double Midi(double note);

// Loudness over a note: a raised-cosine attack, an exponential decay, a hold of `seconds`, then
// a raised-cosine release. All in seconds (decay in 1/s).
struct Envelope {
    double attack = 0.005;
    double decay = 0.0;
    double release = 0.05;
    double Gain(double t, double seconds) const;
};

// The partials of a tone: frequency ratios to the fundamental and their amplitudes; `damping`
// makes higher partials die faster (extra decay in 1/s per unit of ratio above 1).
struct Timbre {
    std::vector<double> ratio;
    std::vector<double> amp;
    double damping = 0.0;

    // Harmonic series with amplitudes 1/k^power, odd harmonics only when `oddOnly`.
    static Timbre Harmonic(int count, double power, bool oddOnly = false);
    static Timbre Sine() { return {{1.0}, {1.0}, 0.0}; }
};

struct Tone {
    double start = 0.0, seconds = 0.1;  // the hold; the release follows it
    double freq = 440.0, gain = 0.5;
    Timbre timbre = Timbre::Sine();
    Envelope env;
    double vibrato = 0.0;      // relative depth, at 5.2 Hz, reaching full depth after 0.3 s
    double glideTo = 0.0;      // when set, the pitch slides there exponentially over the hold
    double detuneCents = 0.0;  // a second copy this far above, for width (0: none)
};
void AddTone(Buffer& b, const Tone& tone);

// A drum: a sine falling from `from` to `to` Hz with time constant `drop` seconds.
void AddKick(Buffer& b, double start, double gain, double from, double to, double drop,
             double decay);

// Noise through a two-pole band-pass (centre Hz, q), shaped by an envelope; for snares, hats,
// shakers and the crunch of hits.
struct NoiseBurst {
    double start = 0.0, seconds = 0.05;
    double gain = 0.3;
    double centre = 3000.0, q = 0.7;
    Envelope env{0.001, 30.0, 0.02};
};
void AddNoise(Buffer& b, const NoiseBurst& burst, Noise& noise);

double Peak(const Buffer& b);
void Normalize(Buffer& b, double peak);
// A raised-cosine fade over the last `seconds`, so an effect never stops on a step.
void FadeOut(Buffer& b, double seconds);
// A smooth limiter: unchanged below `knee` of full scale, approaching `ceiling` above it.
void SoftLimit(Buffer& b, double knee, double ceiling);

// "c5 2 e5 1 - 2 g#4 3": note names with an octave (c5 = 72) and lengths in steps, "-" a rest.
struct ScoreNote {
    int midi;  // -1 for a rest
    int steps;
};
std::vector<ScoreNote> ParseScore(const std::string& score);

}  // namespace sounds
