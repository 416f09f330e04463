/*
 * Adds tones, drums and filtered noise into a Buffer, reworks the finished mix, and turns note
 * text into pitches and lengths. Each generator counts time from its own start, shapes its signal
 * with Envelope::Gain and hands it to Buffer::Add, which sums, so sounds may overlap and the mix
 * may pass full scale. Normalize, FadeOut and SoftLimit change what is already in the buffer, so
 * they belong after the last sound is added. Bursts sharing one Noise continue its sequence, so
 * their order affects the samples.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace sounds {
namespace {

constexpr double kPi = kTau / 2.0;

// The slope is zero at both ends, so a fade joins its surroundings without a kink; the clamps let
// callers pass times outside the fade.
double RaisedCosine(double x) {  // 0 at x <= 0, 1 at x >= 1, smooth between
    if (x <= 0.0) return 0.0;
    if (x >= 1.0) return 1.0;
    return 0.5 - 0.5 * std::cos(kPi * x);
}

// How much of a partial at `freq` is kept: all of it well below Nyquist, none from 0.45 of the
// rate up, a smooth fade between so a gliding note never switches a partial on or off.
double BandWeight(double freq, int rate) {
    // At 44100 Hz the fade runs from 15435 to 19845 Hz, and a partial at 17640 keeps half.
    const double top = 0.45 * rate, fadeFrom = 0.35 * rate;
    return 1.0 - RaisedCosine((freq - fadeFrom) / (top - fadeFrom));
}

void AddOneTone(Buffer& b, const Tone& tone, double freq, double gain) {
    const Timbre& tb = tone.timbre;
    const size_t parts = std::min(tb.ratio.size(), tb.amp.size());
    // The highest pitch that glide and vibrato can reach, with a hair of margin. Weights are set
    // once from it, so they hold for the whole note: 440 gliding to 880 with vibrato 0.01 is
    // judged at about 889.
    const double highest = std::max(freq, tone.glideTo) * (1.0 + std::abs(tone.vibrato)) * 1.0001;
    std::vector<double> amp(parts), fall(parts);
    std::vector<int> harmonic(parts, 0);
    int maxHarmonic = 0;
    for (size_t i = 0; i < parts; ++i) {
        amp[i] = tb.amp[i] * BandWeight(tb.ratio[i] * highest, b.rate);
        // A factor per sample: with damping 2, the partial at ratio 3 falls by exp(-4) in a
        // second. The max keeps ratios below 1 from growing.
        fall[i] = std::exp(-tb.damping * std::max(0.0, tb.ratio[i] - 1.0) / b.rate);
        const double r = std::round(tb.ratio[i]);
        // Whole ratios up to 64 share the sine recurrence; a 0 left in harmonic marks a partial
        // that needs its own oscillator.
        if (std::abs(r - tb.ratio[i]) < 1e-9 && r >= 1.0 && r <= 64.0) {
            harmonic[i] = static_cast<int>(r);
            maxHarmonic = std::max(maxHarmonic, harmonic[i]);
        }
    }
    std::vector<double> sinK(static_cast<size_t>(maxHarmonic) + 1, 0.0);
    // A partial that is no whole multiple has a phase of its own: taken from the fundamental's
    // wrapped phase it would jump at every wrap, and buzz.
    std::vector<double> ownPhase(parts, 0.0);

    const size_t first = b.At(tone.start);
    const size_t n = static_cast<size_t>(std::ceil((tone.seconds + tone.env.release) * b.rate));
    const double glide = tone.glideTo > 0.0 ? tone.glideTo / freq : 1.0;
    double phase = 0.0;
    for (size_t j = 0; j < n; ++j) {
        const double t = static_cast<double>(j) / b.rate;
        // Halfway through a glide from 440 to 880 the pitch is 440 * sqrt(2), about 622. The min
        // holds the final pitch through the release.
        double f = freq * (glide == 1.0 ? 1.0 : std::pow(glide, std::min(t / tone.seconds, 1.0)));
        if (tone.vibrato != 0.0)
            f *= 1.0 + tone.vibrato * RaisedCosine(t / 0.3) * std::sin(kTau * 5.2 * t);
        phase += f / b.rate;
        // Dropping whole cycles keeps the phase precise and does not disturb harmonic k, which
        // loses k whole cycles.
        phase -= std::floor(phase);
        // sin(kθ) for the whole series from one sin and cos: sin((k+1)θ) = 2cosθ sin kθ −
        // sin(k−1)θ.
        const double theta = kTau * phase, s1 = std::sin(theta), c2 = 2.0 * std::cos(theta);
        if (maxHarmonic >= 1) sinK[1] = s1;
        for (int k = 2; k <= maxHarmonic; ++k)
            sinK[k] = c2 * sinK[k - 1] - (k >= 3 ? sinK[k - 2] : 0.0);
        double v = 0.0;
        for (size_t i = 0; i < parts; ++i) {
            if (harmonic[i]) {
                v += amp[i] * sinK[harmonic[i]];
            } else {
                ownPhase[i] += tb.ratio[i] * f / b.rate;
                ownPhase[i] -= std::floor(ownPhase[i]);
                v += amp[i] * std::sin(kTau * ownPhase[i]);
            }
            amp[i] *= fall[i];
        }
        b.Add(first + j, gain * tone.env.Gain(t, tone.seconds) * v);
    }
}

}  // namespace

Buffer::Buffer(int rate_, double seconds, bool wrap_)
    : rate(rate_), s(static_cast<size_t>(std::llround(seconds * rate_)), 0.0), wrap(wrap_) {}

// The index may lie past the end; Add deals with that. The time must not be negative, as the
// result is unsigned.
size_t Buffer::At(double seconds) const {
    return static_cast<size_t>(std::llround(seconds * rate));
}

void Buffer::Add(size_t i, double v) {
    // Must come first: the wrap below would divide by zero. In a wrapping buffer of 100 samples,
    // index 103 lands on 3.
    if (s.empty()) return;
    if (wrap)
        s[i % s.size()] += v;
    else if (i < s.size())
        s[i] += v;
}

// The state is never zero, since the constructor replaces a zero seed and these steps map only
// zero to zero; a zero state would stay there for good.
double Noise::Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return static_cast<double>(s_) / 2147483647.5 - 1.0;
}

double Midi(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// The three factors multiply, so the decay runs from time 0, through attack and release too. Past
// the release the gain is 0.
double Envelope::Gain(double t, double seconds) const {
    if (t < 0.0) return 0.0;
    const double a = attack > 0.0 ? RaisedCosine(t / attack) : 1.0;
    const double d = decay > 0.0 ? std::exp(-decay * t) : 1.0;
    double r = 1.0;
    if (t > seconds) r = release > 0.0 ? 1.0 - RaisedCosine((t - seconds) / release) : 0.0;
    return a * d * r;
}

Timbre Timbre::Harmonic(int count, double power, bool oddOnly) {
    Timbre t;
    // k is the harmonic number and n counts those kept: three odd ones at power 1 are 1, 3, 5 with
    // amplitudes 1, 1/3, 1/5.
    for (int k = 1, n = 0; n < count; ++k) {
        if (oddOnly && k % 2 == 0) continue;
        t.ratio.push_back(k);
        t.amp.push_back(1.0 / std::pow(k, power));
        ++n;
    }
    return t;
}

void AddTone(Buffer& b, const Tone& tone) {
    if (tone.detuneCents == 0.0) {
        AddOneTone(b, tone, tone.freq, tone.gain);
        return;
    }
    // The glide target moves by the same ratio as the start, so the interval holds throughout;
    // each copy gets half the gain, so together they peak no higher than one.
    Tone upper = tone;
    upper.glideTo = tone.glideTo > 0.0 ? tone.glideTo * std::pow(2.0, tone.detuneCents / 1200) : 0;
    AddOneTone(b, tone, tone.freq, tone.gain * 0.5);
    AddOneTone(b, upper, tone.freq * std::pow(2.0, tone.detuneCents / 1200.0), tone.gain * 0.5);
}

void AddKick(Buffer& b, double start, double gain, double from, double to, double drop,
             double decay) {
    // Long enough to fall 80 dB, then a short release so the tail ends on nothing.
    const double seconds = std::log(1e4) / decay;
    const Envelope env{0.0015, decay, 0.02};
    // The 0.02 must match the release in env. With decay 20 the hold is ln(10000) / 20, about 0.46
    // s.
    const size_t first = b.At(start), n = static_cast<size_t>((seconds + 0.02) * b.rate);
    double phase = 0.0;
    for (size_t j = 0; j < n; ++j) {
        const double t = static_cast<double>(j) / b.rate;
        // Summing frequency step by step keeps the wave continuous while the pitch falls.
        phase += (to + (from - to) * std::exp(-t / drop)) / b.rate;
        b.Add(first + j, gain * env.Gain(t, seconds) * std::sin(kTau * phase));
    }
}

void AddNoise(Buffer& b, const NoiseBurst& burst, Noise& noise) {
    // Keeps w0 below pi, so alpha stays positive for a positive q and the filter is stable.
    const double centre = std::min(burst.centre, 0.45 * b.rate);
    const double w0 = kTau * centre / b.rate, alpha = std::sin(w0) / (2.0 * burst.q);
    const double a0 = 1.0 + alpha, b0 = alpha / a0, b2 = -alpha / a0;
    const double a1 = -2.0 * std::cos(w0) / a0, a2 = (1.0 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    const size_t first = b.At(burst.start);
    const size_t n = static_cast<size_t>((burst.seconds + burst.env.release) * b.rate);
    for (size_t j = 0; j < n; ++j) {
        const double t = static_cast<double>(j) / b.rate, x = noise.Next();
        // There is no x1 term because that coefficient is zero in this band-pass, whose gain at
        // the centre is 1.
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        b.Add(first + j, burst.gain * burst.env.Gain(t, burst.seconds) * y);
    }
}

double Peak(const Buffer& b) {
    double m = 0.0;
    for (double v : b.s) m = std::max(m, std::abs(v));
    return m;
}

void Normalize(Buffer& b, double peak) {
    const double m = Peak(b);
    // Silence stays as it is, avoiding a division by zero.
    if (m <= 0.0) return;
    for (double& v : b.s) v *= peak / m;
}

void FadeOut(Buffer& b, double seconds) {
    const size_t n = std::min(b.s.size(), static_cast<size_t>(seconds * b.rate));
    // i counts back from the end, so the last sample becomes exactly 0; a buffer shorter than the
    // fade is faded whole.
    for (size_t i = 0; i < n; ++i)
        b.s[b.s.size() - 1 - i] *= RaisedCosine(static_cast<double>(i) / static_cast<double>(n));
}

void SoftLimit(Buffer& b, double knee, double ceiling) {
    // Needs ceiling above knee. tanh starts with slope 1, so the curve leaves the knee smoothly:
    // with 0.8 and 1.0, an input of 1.0 gives about 0.952.
    const double room = ceiling - knee;
    for (double& v : b.s) {
        const double a = std::abs(v);
        if (a > knee) v = std::copysign(knee + room * std::tanh((a - knee) / room), v);
    }
}

std::vector<ScoreNote> ParseScore(const std::string& score) {
    std::vector<ScoreNote> notes;
    std::istringstream in(score);
    std::string name;
    int steps = 0;
    // Stops at the first pair that does not read as a name and a number, keeping the notes before
    // it.
    while (in >> name >> steps) {
        if (name == "-") {
            notes.push_back({-1, steps});
            continue;
        }
        static const int kClass[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
        size_t i = 0;
        // Expects a lower-case letter from a to g. The first letter is always the note, so in
        // "bb3" only the second b is a flat.
        int pc = kClass[(name[i++] - 'a') % 7];
        if (i < name.size() && name[i] == '#') ++pc, ++i;
        if (i < name.size() && name[i] == 'b') --pc, ++i;
        const int octave = std::atoi(name.c_str() + i);
        // g#4 gives 12 * 5 + 8 = 68. A cb4 has pc -1 and gives 59, the same as b3.
        notes.push_back({12 * (octave + 1) + pc, steps});
    }
    return notes;
}

}  // namespace sounds
