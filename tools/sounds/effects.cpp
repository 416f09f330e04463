// The game's effects. Each is scaled to its own peak level, so they sit against each other and
// under the music as the player should hear them: a button click and the pen well below a hit, a
// hit below the strong hit and the cannon, the coin chimes light enough to run in a quick row.

#include "effects.h"

#include <functional>

namespace sounds {
namespace {

constexpr int kRate = 22050;  // effects are short and bright enough at 22 kHz; keeps them small

// The gains inside make set only the balance between its layers, because Normalize comes last and
// rescales the finished mix to peak. The fade runs before it, so the peak is measured on what is
// left after fading. Whatever make adds has to fit within seconds, or it is cut there and only the
// short fade softens the end.
Buffer Effect(double seconds, double peak, const std::function<void(Buffer&)>& make) {
    Buffer b(kRate, seconds);
    make(b);
    FadeOut(b, 0.01);
    Normalize(b, peak);
    return b;
}

// A pitch falling from f0 to f1 over `seconds`: the body of every impact.
Tone Thump(double start, double seconds, double f0, double f1, double gain, double decay) {
    Tone t;
    // No timbre is set here, so a thump keeps Tone's default one; only the pitch slide, the length
    // and the decay tell one impact from another.
    t.start = start, t.seconds = seconds, t.freq = f0, t.glideTo = f1, t.gain = gain;
    t.env = {0.0015, decay, 0.03};
    return t;
}

// Unlike Thump, this leaves glideTo alone and takes its pitch as a MIDI number, where 72 is C5 and
// each 12 more is an octave.
Tone Note(double start, double seconds, int midi, double gain, Timbre timbre, Envelope env,
          double vibrato = 0.0) {
    Tone t;
    t.start = start, t.seconds = seconds, t.freq = Midi(midi), t.gain = gain;
    t.timbre = std::move(timbre);
    t.env = env;
    t.vibrato = vibrato;
    return t;
}

// With an exponent of 1 the harmonics fall as one over their number, so the third has a third of
// the first's strength; stopping after a few rounds off the square's edge.
Timbre Square() {  // the first odd harmonics: a soft chiptune square
    return Timbre::Harmonic(5, 1.0, true);
}
Timbre Triangle() {  // odd harmonics falling with the square of their number
    Timbre t = Timbre::Harmonic(6, 2.0, true);
    // A triangle's odd harmonics alternate in sign. Without the flips the partials would be as
    // loud but would add up to a more sharply peaked wave.
    for (size_t i = 1; i < t.amp.size(); i += 2) t.amp[i] = -t.amp[i];
    return t;
}
Timbre BellTimbre() {
    // The upper partials lie at 2.76 and 5.40 times the note, not at whole multiples, and that is
    // what makes it ring like struck metal instead of sounding like a string or pipe.
    return {{1.0, 2.76, 5.40}, {1.0, 0.4, 0.15}, 4.0};
}

}  // namespace

// Building the table makes no sound: each buffer is computed when its make is called. The lambdas
// capture nothing and seed their own Noise, so an effect comes out the same however often and in
// whatever order they run. make_sounds turns each name into a .wav file name, so names must be
// unique, and "bgm" is taken by the music.
std::vector<Sound> Effects() {
    return {
        {"click",
         [] {
             return Effect(0.05, 0.22, [](Buffer& b) {
                 Noise n(11);
                 AddTone(b, Thump(0, 0.02, 2200, 1400, 0.8, 90));
                 AddNoise(b, {0, 0.006, 0.3, 6000, 0.8, {0.0005, 300, 0.004}}, n);
             });
         }},
        {"draw",
         [] {
             return Effect(0.28, 0.18, [](Buffer& b) {
                 Noise n(61);
                 AddNoise(b, {0, 0.2, 0.5, 3200, 0.8, {0.02, 6, 0.05}}, n);
             });
         }},
        {"snap",
         [] {
             return Effect(0.12, 0.35, [](Buffer& b) {
                 Noise n(91);
                 // Two thumps start together: the high one gives the tick and the longer one at
                 // 420 Hz the knock under it.
                 AddTone(b, Thump(0, 0.02, 1800, 1200, 0.6, 60));
                 AddTone(b, Thump(0, 0.05, 420, 300, 0.7, 40));
                 AddNoise(b, {0, 0.012, 0.35, 3500, 2.0, {0.0005, 150, 0.006}}, n);
             });
         }},
        {"coin",
         [] {
             return Effect(0.4, 0.4, [](Buffer& b) {
                 const Envelope env{0.002, 4.0, 0.04};
                 AddTone(b, Note(0, 0.07, 83, 0.5, Square(), env));     // B5
                 // The second note begins at 0.07 s, just as the first ends, and lies five
                 // semitones higher.
                 AddTone(b, Note(0.07, 0.25, 88, 0.5, Square(), env));  // E6
             });
         }},
        // One coin reaching the counter; played in quick runs, each a step higher.
        {"coinLand",
         [] {
             return Effect(0.35, 0.3, [](Buffer& b) {
                 const Timbre glass{{1.0, 2.0, 4.07}, {1.0, 0.3, 0.1}, 6.0};
                 AddTone(b, Note(0, 0.22, 91, 0.6, glass, {0.0015, 9.0, 0.06}));       // G6
                 AddTone(b, Note(0.025, 0.2, 98, 0.25, glass, {0.0015, 12.0, 0.06}));  // D7
             });
         }},
        {"hit",
         [] {
             return Effect(0.22, 0.5, [](Buffer& b) {
                 Noise n(21);
                 AddTone(b, Thump(0, 0.16, 190, 60, 0.9, 14));
                 AddNoise(b, {0, 0.06, 0.6, 1800, 0.5, {0.001, 40, 0.02}}, n);
             });
         }},
        {"break",
         [] {
             return Effect(0.55, 0.55, [](Buffer& b) {
                 // The times of the splinters come from a second generator, so changing the noise
                 // itself does not move them.
                 Noise n(71), when(72);
                 AddTone(b, Thump(0, 0.2, 120, 50, 0.7, 12));
                 for (int i = 0; i < 7; ++i) {
                     // Maps a draw from -1..1 to 0..1 and then to 0.01..0.31 s; a draw of 0 gives
                     // 0.16. Even the latest 0.05 s burst is over by 0.36, well inside the 0.55 s
                     // buffer.
                     const double at = 0.01 + 0.3 * (when.Next() * 0.5 + 0.5);
                     AddNoise(b, {at, 0.05, 0.6, 4000, 0.8, {0.001, 60, 0.02}}, n);
                 }
             });
         }},
        {"strongHit",
         [] {
             return Effect(0.42, 0.7, [](Buffer& b) {
                 Noise n(31);
                 AddTone(b, Thump(0, 0.34, 150, 38, 1.0, 8));
                 // Both bursts draw from n in turn, so swapping them or adding one before them
                 // changes the samples and makes the --check run fail until the file is made
                 // again.
                 AddNoise(b, {0, 0.18, 0.8, 1400, 0.5, {0.001, 18, 0.04}}, n);
                 AddNoise(b, {0, 0.05, 0.4, 4000, 0.7, {0.001, 50, 0.02}}, n);
                 // This sees the raw sum, before Effect scales it, so here the gains above also
                 // decide how hard the mix is pressed, not just its balance.
                 SoftLimit(b, 0.6, 0.95);
             });
         }},
        {"crit",
         [] {
             return Effect(0.55, 0.75, [](Buffer& b) {
                 Noise n(41);
                 AddTone(b, Thump(0, 0.28, 170, 45, 0.9, 12));
                 AddNoise(b, {0, 0.12, 0.6, 2000, 0.5, {0.001, 28, 0.03}}, n);
                 const Envelope ring{0.002, 7.0, 0.05};
                 AddTone(b, Note(0.02, 0.3, 88, 0.35, BellTimbre(), ring));  // E6
                 AddTone(b, Note(0.02, 0.3, 95, 0.25, BellTimbre(), ring));  // B6
             });
         }},
        {"upgrade",
         [] {
             return Effect(0.8, 0.5, [](Buffer& b) {
                 const int steps[6] = {72, 76, 79, 84, 88, 91};
                 // Notes start every 0.06 s but last 0.1, so each overlaps the next and the run
                 // sounds joined.
                 for (int i = 0; i < 6; ++i)
                     AddTone(b, Note(i * 0.06, 0.1, steps[i], 0.3, Triangle(), {0.003, 2, 0.06}));
                 // 0.36 is 6 * 0.06, the slot right after the last step, so the bell lands in time
                 // as the top of the run.
                 AddTone(b, Note(0.36, 0.3, 96, 0.25, BellTimbre(), {0.002, 6, 0.08}));
             });
         }},
        {"chest",
         [] {
             return Effect(1.0, 0.6, [](Buffer& b) {
                 const Timbre chime{{1.0, 2.76}, {1.0, 0.3}, 2.0};
                 const int notes[4] = {79, 84, 88, 91};
                 // The starts are 0.07 s apart and each note lasts 0.5, so from 0.21 to 0.5 s all
                 // four sound as one chord.
                 for (int i = 0; i < 4; ++i)
                     AddTone(b, Note(i * 0.07, 0.5, notes[i], 0.3, chime, {0.002, 4.5, 0.08}));
             });
         }},
        {"win",
         [] {
             return Effect(1.5, 0.65, [](Buffer& b) {
                 const int up[4] = {72, 76, 79, 84};
                 for (int i = 0; i < 4; ++i)
                     AddTone(b, Note(i * 0.11, 0.09, up[i], 0.4, Square(), {0.003, 4, 0.04}));
                 // The run's last note ends at 0.33 + 0.09 = 0.42 s, and after a short gap these
                 // three are held together as the closing chord.
                 for (int n : {79, 84, 88})
                     AddTone(b, Note(0.46, 0.75, n, 0.3, Triangle(), {0.01, 1.8, 0.2}, 0.006));
             });
         }},
        {"lose",
         [] {
             return Effect(1.5, 0.55, [](Buffer& b) {
                 const int down[4] = {67, 66, 65, 64};
                 // Stops at three because the fourth note, a semitone lower again, is added below
                 // with a longer hold and a wide vibrato.
                 for (int i = 0; i < 3; ++i)
                     AddTone(b, Note(i * 0.28, 0.22, down[i], 0.5, Triangle(), {0.01, 0, 0.1}));
                 AddTone(b, Note(0.84, 0.45, down[3], 0.5, Triangle(), {0.01, 1.2, 0.15}, 0.02));
             });
         }},
        {"cannon",
         [] {
             return Effect(1.0, 0.9, [](Buffer& b) {
                 Noise n(81);
                 AddTone(b, Thump(0, 0.85, 95, 32, 1.0, 4));
                 AddNoise(b, {0, 0.6, 0.9, 300, 0.5, {0.001, 7, 0.05}}, n);
                 AddNoise(b, {0, 0.05, 0.5, 5000, 0.7, {0.0008, 60, 0.02}}, n);
                 SoftLimit(b, 0.7, 1.0);
             });
         }},
    };
}

}  // namespace sounds
