// The background music: 64 bars at 120 beats a minute (128 s) in eight sections, so a player
// hears two minutes before anything repeats. Every bar is exactly two seconds, 88,200 samples,
// and notes ringing past the end wrap round to the start, so the loop has no seam.

#include "music.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace sounds {
namespace {

constexpr int kRate = 44100;
constexpr double kStep = 0.25;  // one eighth note, seconds
// Four beats of two eighths. A step is exactly 11,025 samples, and 0.25 and 2.0 are exact in
// binary, so adding up bar times never drifts.
constexpr double kBar = 8 * kStep;

// DrumBar gives each style its hits. Fill, Build and Soft also play a section's last bar
// differently from the others.
enum class Drums { None, Fill, Basic, Busy, Sparse, Build, Soft };
enum class Bass { Halves, Eighths, Syncopated, Whole, Driving, Quarters };

// The number of chords sets the section's length, and the melody's steps should add up to eight
// times that. Music places the two separately: a longer melody would sound over the next section's
// opening, a shorter one leaves the end without a tune.
struct Section {
    std::vector<std::string> chords;  // one a bar
    std::string melody;               // ParseScore notes, steps in eighths, 8 a bar
    Drums drums;
    Bass bass;
    // The score fills these by position, so their order matters. The flute takes the lead's place,
    // and harmony has an effect only when flute is false.
    bool arp, bells, flute, harmony;
    double pad;  // pad loudness
};

// C major throughout; the outro's last G leads back into the intro's C.
const std::vector<Section>& Score() {
    // Built on the first call and then shared, since Music walks it twice. In the melodies a dash
    // is a rest: the intro's "- 32" keeps the tune silent for 32 steps, four bars, and its other
    // notes fill the remaining 32.
    static const std::vector<Section> score = {
        // Intro: pad and bells, then the first notes of the tune, a snare pick-up in the last beat.
        {{"C", "Am", "F", "G", "C", "Am", "F", "G"},
         "- 32 e5 4 g5 4 c6 8 a5 4 c6 4 b5 4 d6 4",
         Drums::Fill,
         Bass::Halves,
         true,
         true,
         false,
         false,
         1.4},
        // A: the tune.
        {{"C", "G", "Am", "F", "C", "G", "F", "G"},
         "c5 2 e5 1 g5 1 a5 2 g5 2  g5 1 f5 1 e5 2 d5 2 - 2  e5 1 g5 1 a5 2 c6 2 a5 2 "
         "a5 1 g5 1 f5 2 e5 3 - 1  c5 2 e5 1 g5 1 a5 2 c6 2  d6 2 c6 1 b5 1 g5 4 "
         "a5 1 c6 1 a5 1 f5 1 e5 4  d5 2 e5 1 d5 1 g4 2 - 2",
         Drums::Basic,
         Bass::Eighths,
         false,
         false,
         false,
         false,
         0.8},
        // B: the minor side, a longer line over syncopated bass.
        {{"Am", "F", "C", "G", "Am", "F", "G", "G"},
         "e5 3 d5 1 c5 2 e5 2  f5 3 e5 1 c5 2 a4 2  g4 2 c5 2 e5 2 g5 2  g5 3 f5 1 d5 4 "
         "e5 3 d5 1 c5 2 a5 2  a5 3 g5 1 f5 2 c6 2  b5 2 a5 2 g5 2 f5 2  d5 4 - 4",
         Drums::Busy,
         Bass::Syncopated,
         true,
         false,
         false,
         false,
         0.8},
        // A again, with bells answering and a new ending.
        {{"C", "G", "Am", "F", "C", "G", "F", "G"},
         "c5 2 e5 1 g5 1 a5 2 g5 2  g5 1 f5 1 e5 2 d5 2 - 2  e5 1 g5 1 a5 2 c6 2 a5 2 "
         "a5 1 g5 1 f5 2 e5 3 - 1  c5 2 e5 1 g5 1 a5 2 c6 2  d6 2 c6 1 b5 1 g5 4 "
         "a5 1 c6 1 d6 1 c6 1 a5 2 g5 2  b4 2 d5 2 g5 2 - 2",
         Drums::Basic,
         Bass::Eighths,
         true,
         true,
         false,
         false,
         0.9},
        // Break: drums thin out, a slow flute over long chords.
        {{"F", "G", "Em", "Am", "F", "G", "C", "C"},
         "a5 4 c6 4  d6 4 b5 4  b5 6 g5 2  a5 8  f5 4 a5 2 c6 2  d6 4 b5 2 g5 2  e5 4 g5 4 "
         "c6 6 - 2",
         Drums::Sparse,
         Bass::Whole,
         false,
         true,
         true,
         false,
         1.5},
        // Build: rising figures over driving bass, the snare doubling up at the end.
        {{"Dm", "Em", "F", "G", "Dm", "Em", "F", "G"},
         "d5 1 f5 1 a5 1 d6 1 c6 2 a5 2  e5 1 g5 1 b5 1 e6 1 d6 2 b5 2 "
         "f5 1 a5 1 c6 1 f6 1 e6 2 c6 2  g5 1 b5 1 d6 1 g6 1 f6 2 d6 2 "
         "d6 2 a5 1 f5 1 a5 2 d6 2  e6 2 b5 1 g5 1 b5 2 e6 2  f6 2 e6 1 d6 1 c6 2 a5 2 "
         "b5 2 c6 1 d6 1 g5 4",
         Drums::Build,
         Bass::Driving,
         true,
         false,
         false,
         false,
         1.0},
        // A at full strength, the tune in thirds.
        {{"C", "G", "Am", "F", "C", "G", "F", "G"},
         "c5 2 e5 1 g5 1 a5 2 g5 2  g5 1 f5 1 e5 2 d5 2 - 2  e5 1 g5 1 a5 2 c6 2 a5 2 "
         "a5 1 g5 1 f5 2 e5 3 - 1  c5 2 e5 1 g5 1 a5 2 c6 2  d6 2 c6 1 b5 1 g5 4 "
         "a5 1 c6 1 a5 1 f5 1 e5 4  d5 2 e5 1 d5 1 g4 2 - 2",
         Drums::Busy,
         Bass::Eighths,
         true,
         true,
         false,
         true,
         1.0},
        // Outro: the B line once more, easing off towards the intro.
        {{"Am", "F", "C", "G", "F", "G", "C", "G"},
         "e5 3 d5 1 c5 2 e5 2  f5 3 e5 1 c5 2 a4 2  g4 2 c5 2 e5 2 g5 2  g5 3 f5 1 d5 4 "
         "a5 2 g5 2 f5 2 e5 2  d5 2 e5 2 f5 2 d5 2  e5 4 c5 4  d5 2 - 6",
         Drums::Soft,
         Bass::Quarters,
         true,
         false,
         false,
         false,
         1.1},
    };
    return score;
}

struct Chord {
    int root;  // pitch class
    bool minor;
    // Root, third and fifth in that order, wrapped to 0..11. Am has root 9 and gives 9, 0, 4,
    // which is A, C, E; G gives 7, 11, 2.
    std::array<int, 3> Classes() const {
        return {root, (root + (minor ? 3 : 4)) % 12, (root + 7) % 12};
    }
};

// The name must start with a capital A to G, and only an m straight after it makes the chord
// minor. There are no sharps or flats: any other second character is ignored.
Chord ParseChord(const std::string& name) {
    static const int kClass[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    return {kClass[(name[0] - 'A') % 7], name.size() > 1 && name[1] == 'm'};
}

// The chord's tones placed in [low, low + 12), which keeps neighbouring chords close together.
std::vector<int> Voiced(const Chord& c, int low) {
    std::vector<int> notes;
    // In C++ the remainder of a negative number is negative, hence the + 12 and second % 12. For G
    // from 55, the classes 7, 11 and 2 give 55, 59 and 62. The result stays in root, third, fifth
    // order and is not sorted: C from 55 gives 60, 64, 55. The arpeggio relies on the root being
    // first.
    for (int pc : c.Classes()) notes.push_back(low + ((pc - low) % 12 + 12) % 12);
    return notes;
}

int BassRoot(const Chord& c) {
    const int n = 36 + c.root;
    // Roots that would fall below 40 (E2) go up an octave, so the bass line stays within 40 to 51:
    // C moves from 36 to 48, while E stays at 40 and A at 45.
    return n < 40 ? n + 12 : n;
}

// ---- instruments ----

Tone Lead(double start, double seconds, int midi, double gain) {
    Tone t;
    t.start = start, t.seconds = seconds, t.freq = Midi(midi), t.gain = gain;
    // Odd harmonics strong, even ones weak: hollow like a clarinet, softened by damping.
    t.timbre = {};
    // Appends to the timbre emptied just above. The second harmonic gets 0.35 / 2 = 0.175 and the
    // third 1 / 3, so the third is the stronger.
    for (int k = 1; k <= 10; ++k) {
        t.timbre.ratio.push_back(k);
        t.timbre.amp.push_back((k % 2 ? 1.0 : 0.35) / k);
    }
    t.timbre.damping = 1.5;
    t.env = {0.012, 1.1, 0.08};
    t.vibrato = 0.004;
    return t;
}

Tone Flute(double start, double seconds, int midi, double gain) {
    Tone t;
    t.start = start, t.seconds = seconds, t.freq = Midi(midi), t.gain = gain;
    // Three harmonics with no damping leave it nearly pure, and the envelope's slower start makes
    // it breathe in where the lead speaks at once.
    t.timbre = {{1, 2, 3}, {1.0, 0.22, 0.07}, 0.0};
    t.env = {0.07, 0.25, 0.18};
    t.vibrato = 0.006;
    return t;
}

Tone BassNote(double start, double seconds, int midi, double gain) {
    Tone t;
    t.start = start, t.seconds = seconds, t.freq = Midi(midi), t.gain = gain;
    t.timbre = Timbre::Harmonic(14, 1.0);
    t.timbre.damping = 3.5;
    t.env = {0.006, 1.4, 0.04};
    return t;
}

Tone Pad(double start, double seconds, int midi, double gain) {
    Tone t;
    t.start = start, t.seconds = seconds, t.freq = Midi(midi), t.gain = gain;
    t.timbre = Timbre::Harmonic(6, 2.0);
    // The zero decay holds the chord level for the whole bar; the long start and tail let one
    // chord melt into the next.
    t.env = {0.25, 0.0, 0.45};
    t.detuneCents = 7.0;
    return t;
}

Tone Pluck(double start, int midi, double gain) {
    Tone t;
    // The length is fixed at a sixteenth, the spacing of the arpeggio, so callers give only a
    // start.
    t.start = start, t.seconds = kStep / 2, t.freq = Midi(midi), t.gain = gain;
    t.timbre = Timbre::Harmonic(8, 1.2);
    t.timbre.damping = 12.0;
    t.env = {0.003, 7.0, 0.06};
    return t;
}

Tone Bell(double start, int midi, double gain) {
    Tone t;
    // Longer than the 0.75 s between two bells in a bar, so they ring over each other.
    t.start = start, t.seconds = 0.9, t.freq = Midi(midi), t.gain = gain;
    t.timbre = {{1.0, 2.76, 5.40, 8.93}, {1.0, 0.45, 0.2, 0.08}, 3.0};
    t.env = {0.002, 3.2, 0.12};
    return t;
}

void Kick(Buffer& b, double at, double gain) {
    AddKick(b, at, gain, 150.0, 48.0, 0.03, 9.0);
}

void Snare(Buffer& b, double at, double gain, Noise& n) {
    Tone body;
    // The tone under the noise takes half the gain, so the snare keeps its character as a roll
    // grows louder.
    body.start = at, body.seconds = 0.05, body.freq = 190.0, body.gain = 0.5 * gain;
    body.env = {0.001, 25.0, 0.04};
    AddTone(b, body);
    AddNoise(b, {at, 0.14, gain, 2500.0, 0.6, {0.001, 18.0, 0.03}}, n);
}

void Hat(Buffer& b, double at, double gain, bool open, Noise& n) {
    // An open hat lasts four times as long and decays far more slowly; both still end before the
    // next eighth at 0.25 s.
    AddNoise(b, {at, open ? 0.12 : 0.03, gain, 9000.0, 1.2, {0.0008, open ? 14.0 : 60.0, 0.01}}, n);
}

void Shaker(Buffer& b, double at, double gain, Noise& n) {
    // The slower start, 0.012 against the hat's 0.0008, turns the tick into a soft swish.
    AddNoise(b, {at, 0.06, gain, 6000.0, 1.0, {0.012, 30.0, 0.02}}, n);
}

// The noise generator runs on through the whole piece, so adding or dropping one noisy hit changes
// the noise of every later one, not just of this bar.
void DrumBar(Buffer& b, double t0, Drums style, bool lastBar, Noise& n) {
    // Steps are eighths and may be fractions: 6.5 is the sixteenth after step 6, 1.625 s into the
    // bar.
    auto at = [t0](double step) { return t0 + step * kStep; };
    switch (style) {
        case Drums::None:
            break;
        case Drums::Fill:
            // Silent until the section's last bar, whose final beat gets four snares on
            // sixteenths, rising from 0.12 to 0.27, to lead into the next section.
            if (lastBar)
                for (int s = 0; s < 4; ++s) Snare(b, at(6 + s * 0.5), 0.12 + 0.05 * s, n);
            break;
        case Drums::Basic:
            // Kicks fall on beats one and three and snares on two and four; the hats are louder on
            // the off-beats, which gives the lift.
            for (int k : {0, 4}) Kick(b, at(k), 0.5);
            for (int k : {2, 6}) Snare(b, at(k), 0.32, n);
            for (int e = 0; e < 8; ++e) Hat(b, at(e), e % 2 ? 0.09 : 0.06, false, n);
            break;
        case Drums::Busy:
            // The extra kick at step 3 is quieter, a push into the one on step 4.
            for (int k : {0, 3, 4}) Kick(b, at(k), k == 3 ? 0.35 : 0.5);
            for (int k : {2, 6}) Snare(b, at(k), 0.32, n);
            // Only the last eighth is an open hat, which leads into the next bar.
            for (int e = 0; e < 8; ++e) Hat(b, at(e), e % 2 ? 0.1 : 0.06, e == 7, n);
            for (int e = 0; e < 16; ++e) Shaker(b, at(e * 0.5), e % 2 ? 0.03 : 0.015, n);
            break;
        case Drums::Sparse:
            Kick(b, at(0), 0.35);
            for (int q = 0; q < 4; ++q) Hat(b, at(q * 2 + 1), 0.06, false, n);
            for (int e = 0; e < 8; ++e) Shaker(b, at(e), 0.025, n);
            break;
        case Drums::Build:
            for (int k : {0, 2, 4, 6}) Kick(b, at(k), 0.48);
            for (int k : {2, 6}) Snare(b, at(k), 0.3, n);
            // The roll comes on top of the usual snares, so steps 2 and 6 are struck twice. It
            // climbs from 0.1 to 0.275 over the eight eighths.
            if (lastBar)
                for (int s = 0; s < 8; ++s) Snare(b, at(s), 0.1 + 0.025 * s, n);
            for (int e = 0; e < 8; ++e) Hat(b, at(e), e % 2 ? 0.1 : 0.05, e % 2 == 1, n);
            break;
        case Drums::Soft:
            for (int k : {0, 4}) Kick(b, at(k), 0.4);
            // Dropping the snare from the last bar thins the beat before the loop returns to the
            // intro, which opens without drums.
            if (!lastBar)
                for (int k : {2, 6}) Snare(b, at(k), 0.2, n);
            for (int e = 0; e < 8; ++e) Hat(b, at(e), e % 2 ? 0.07 : 0.04, false, n);
            break;
    }
}

void BassBar(Buffer& b, double t0, const Chord& c, Bass style) {
    const int r = BassRoot(c);
    const double g = 0.3;
    auto note = [&](double step, double steps, int midi, double gain) {
        // Notes sound for 85% of their slot, 0.2125 s for an eighth, so repeated notes of the same
        // pitch are heard apart.
        AddTone(b, BassNote(t0 + step * kStep, steps * kStep * 0.85, midi, gain));
    };
    switch (style) {
        case Bass::Halves:
            for (int h = 0; h < 2; ++h) note(h * 4, 4, r, g * 0.8);
            break;
        case Bass::Eighths:
            // Jumps between the root and its octave on every eighth.
            for (int e = 0; e < 8; ++e) note(e, 1, r + (e % 2 ? 12 : 0), g);
            break;
        case Bass::Syncopated: {
            // Each start plus its length is the next start (0+3, 3+1, 4+2, 6+1, 7+1), so the five
            // notes fill the bar's eight steps exactly. Keep the two lists in step when changing
            // one. The offsets are the root, its octave and its fifth.
            const int steps[5] = {0, 3, 4, 6, 7}, lens[5] = {3, 1, 2, 1, 1};
            const int off[5] = {0, 12, 0, 7, 12};
            for (int i = 0; i < 5; ++i) note(steps[i], lens[i], r + off[i], g);
            break;
        }
        case Bass::Whole:
            note(0, 8, r, g * 0.8);
            break;
        case Bass::Driving:
            for (int e = 0; e < 8; ++e) note(e, 1, r, g * (e % 2 ? 0.8 : 1.0));
            break;
        case Bass::Quarters:
            // The last quarter moves up to the fifth, which leads on to the next chord.
            for (int q = 0; q < 4; ++q) note(q * 2, 2, r + (q == 3 ? 7 : 0), g * 0.9);
            break;
    }
}

}  // namespace

// Counts the bars to size the buffer, then lays each section down in two passes: drums, bass, pad,
// arpeggio and bells bar by bar, then the tune over the same stretch of time. All of it is mixed
// into one buffer and scaled once at the end.
Buffer Music() {
    int bars = 0;
    for (const Section& s : Score()) bars += static_cast<int>(s.chords.size());
    // The length must be a whole number of bars for the loop to keep time. It follows the score,
    // so another chord makes the loop two seconds longer.
    Buffer b(kRate, bars * kBar, /*wrap=*/true);
    Noise noise(0xB6A1u);

    double t0 = 0.0;
    for (const Section& s : Score()) {
        // The bar loop moves t0 on to the section's end, so the start is kept here for the melody.
        const double sectionStart = t0;
        for (size_t m = 0; m < s.chords.size(); ++m, t0 += kBar) {
            const Chord c = ParseChord(s.chords[m]);
            const bool last = m + 1 == s.chords.size();
            DrumBar(b, t0, s.drums, last, noise);
            BassBar(b, t0, c, s.bass);
            // Each chord is released 0.2 s before the bar ends, so its tail fades under the next
            // one. The section's pad value scales it: 0.8 gives 0.028 a note and 1.5 gives 0.0525.
            for (int n : Voiced(c, 55)) AddTone(b, Pad(t0, kBar - 0.2, n, 0.035 * s.pad));
            // Needed even when arp is false, because the bells take their notes from it. It lies
            // an octave above the pad.
            const std::vector<int> arp = Voiced(c, 67);
            if (s.arp) {
                // Up and down the chord on sixteenths, the top an octave over the root.
                const int order[8] = {0, 1, 2, 3, 2, 1, 0, 2};
                // Sixteen sixteenths play the order twice, with the first of each four louder to
                // mark the beat. On G, arp is 67, 71, 74 and the run goes 67 71 74 79 74 71 67 74.
                for (int k = 0; k < 16; ++k) {
                    const int i = order[k % 8];
                    const int midi = i == 3 ? arp[0] + 12 : arp[static_cast<size_t>(i)];
                    AddTone(b, Pluck(t0 + k * kStep / 2, midi, k % 4 ? 0.035 : 0.05));
                }
            }
            // Beats 0, 3 and 6 divided by 3 pick the root, third and fifth, an octave above the
            // arpeggio. Three-step spacing goes across the four-beat pulse.
            if (s.bells)
                for (int beat : {0, 3, 6})
                    AddTone(b,
                            Bell(t0 + beat * kStep, arp[static_cast<size_t>(beat / 3)] + 12, 0.05));
        }
        // The tune runs across the section's bars.
        double t = sectionStart;
        for (const ScoreNote& n : ParseScore(s.melody)) {
            const double len = n.steps * kStep;
            // A negative pitch is a rest: nothing is added, but t still moves on below.
            if (n.midi >= 0) {
                if (s.flute) {
                    AddTone(b, Flute(t, len * 0.9, n.midi, 0.16));
                } else {
                    // The note stops at 88% of its time, so a repeated pitch is struck anew: an
                    // eighth sounds for 0.22 s of its 0.25.
                    AddTone(b, Lead(t, len * 0.88, n.midi, 0.15));
                    // A third below, kept within the key: major under E, A and B.
                    if (s.harmony) {
                        const int pc = n.midi % 12;
                        // E, A and B go down four semitones to C, F and G; C, D, F and G go down
                        // three to A, B, D and E. This holds only for notes of C major, so a sharp
                        // or flat in a harmonised melody would get a second voice outside the key.
                        const int below = (pc == 4 || pc == 9 || pc == 11) ? 4 : 3;
                        AddTone(b, Lead(t, len * 0.88, n.midi - below, 0.08));
                    }
                }
            }
            t += len;
        }
    }
    // Scales the whole loop at once, with wrapped tails already in place, so sections keep their
    // loudness against each other and the gains above are only relative.
    Normalize(b, 0.6);
    return b;
}

}  // namespace sounds
