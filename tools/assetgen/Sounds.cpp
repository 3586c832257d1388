/*
 * Synthesises the game's music loops and sound effects as vectors of float samples. The table at
 * the end pairs each id with a function that does the work when called, so building the table
 * renders no audio. Music functions fill a Song with tracks written as text patterns and pass it
 * to renderSong; effects compute one sample at a time through effect(), or fill a Buffer with
 * notes or samples themselves. Each route ends in master() with a peak derived from the constants
 * below, which sets how loud the sounds stand against each other. Noise sources start from fixed
 * seeds, so no sound depends on the order of rendering.
 */
#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Synth.h"

namespace assetgen {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kMusicPeak = 0.6f;  // music sits under the effects
// Two quieter effects scale this down instead of having constants of their own: hint uses 0.8 of
// it, which is 0.68, and overlayIn uses 0.6 of it, which is 0.51.
constexpr float kEffectPeak = 0.85f;
constexpr float kEndingPeak = 0.5f;  // it sounds together with a music track

// ---- Instruments ----

Instrument pluck() {
    // Fields that are not set here keep Instrument's defaults, as in the other instruments below,
    // so changing a default alters several sounds at once.
    Instrument i;
    i.wave = Wave::Square;
    i.pulseWidth = 0.25f;
    i.env = {0.003f, 0.15f, 0.3f, 0.08f};
    i.gain = 0.2f;
    i.cutoff = 5000.0f;
    i.cutoffDecay = 5.0f;
    return i;
}

// With a ratio of 1.4, a D7 of about 2349 Hz is modulated at about 3289 Hz, which puts the first
// upper sideband near 5638 Hz. A higher ratio or depth pushes the sidebands further up, and D7 is
// the highest note given to this instrument.
Instrument bell() {
    Instrument i;
    i.fm = 1.6f;
    i.fmRatio = 1.4f;  // inharmonic: a bell; low enough that the sidebands stay under the Nyquist limit
    i.fmDecay = 5.0f;
    i.env = {0.002f, 0.5f, 0.15f, 0.4f};
    i.gain = 0.22f;
    return i;
}

// Starts from bell() but then sets each field that bell() sets, so tuning the bell does not change
// the keys unless bell() begins to set another field. The ratio of 1 puts the sidebands on
// multiples of the note, which sounds like a string or reed and not like a bell.
Instrument keys() {
    Instrument i = bell();
    i.fm = 1.2f;
    i.fmRatio = 1.0f;
    i.fmDecay = 3.0f;
    i.env = {0.004f, 0.3f, 0.35f, 0.15f};
    i.gain = 0.09f;
    return i;
}

Instrument bassTriangle() {
    Instrument i;
    i.wave = Wave::Triangle;
    i.env = {0.004f, 0.15f, 0.7f, 0.05f};
    i.gain = 0.5f;
    i.cutoff = 1500.0f;
    return i;
}

Instrument bassSaw() {
    Instrument i;
    i.wave = Wave::Saw;
    i.env = {0.003f, 0.12f, 0.55f, 0.04f};
    i.gain = 0.32f;
    i.cutoff = 1400.0f;
    i.cutoffDecay = 6.0f;
    return i;
}

// The gain is low because the patterns give this instrument three-note chords: three voices at
// 0.07 add up to 0.21, about the level of a single pluck. The stab below follows the same sum.
Instrument pad() {
    Instrument i;
    i.wave = Wave::Saw;
    i.detune = 14.0f;
    i.env = {0.25f, 0.4f, 0.75f, 0.35f};
    i.gain = 0.07f;
    i.cutoff = 1600.0f;
    return i;
}

Instrument stab() {
    Instrument i;
    i.wave = Wave::Square;
    i.detune = 9.0f;
    i.env = {0.004f, 0.1f, 0.25f, 0.05f};
    i.gain = 0.07f;
    i.cutoff = 2600.0f;
    return i;
}

Instrument lead() {
    Instrument i;
    i.wave = Wave::Square;
    i.env = {0.01f, 0.12f, 0.7f, 0.1f};
    i.gain = 0.14f;
    i.cutoff = 3800.0f;
    i.vibratoRate = 5.5f;
    i.vibratoDepth = 0.15f;
    i.slide = -1.0f;
    return i;
}

Instrument arp() {
    Instrument i;
    i.wave = Wave::Square;
    i.pulseWidth = 0.125f;
    i.env = {0.002f, 0.07f, 0.0f, 0.03f};
    i.gain = 0.1f;
    i.cutoff = 5000.0f;
    return i;
}

Instrument brass() {
    Instrument i;
    i.wave = Wave::Saw;
    i.detune = 7.0f;
    i.env = {0.03f, 0.2f, 0.75f, 0.2f};
    i.gain = 0.14f;
    i.cutoff = 2800.0f;
    i.vibratoRate = 5.0f;
    i.vibratoDepth = 0.1f;
    return i;
}

// The pattern is taken by value and moved into the track, so a literal is copied into a string
// just once. A bar has four beats: with 2 steps per beat it takes 8 entries between the bar lines,
// with 4 it takes 16.
Track pitched(Instrument ins, int stepsPerBeat, std::string pattern) {
    Track t;
    t.kind = Track::Pitched;
    t.instrument = ins;
    t.stepsPerBeat = stepsPerBeat;
    t.pattern = std::move(pattern);
    return t;
}

// Leaves the instrument at its default and sets drumGain instead; the kind tells the renderer
// which of the two to read.
Track drums(float gain, int stepsPerBeat, std::string pattern) {
    Track t;
    t.kind = Track::Drums;
    t.drumGain = gain;
    t.stepsPerBeat = stepsPerBeat;
    t.pattern = std::move(pattern);
    return t;
}

// Shared last step of the five loops, so that they all reach the same peak however many tracks
// they stack.
std::vector<float> music(const Song& s) {
    std::vector<float> out = renderSong(s);
    master(out, kMusicPeak);
    return out;
}

// ---- Music: four bars each, moods rising from the menu to the last band ----

// Stages 1-20 and the menu: light and cheerful.
std::vector<float> bgm1() {
    // Four bars are 16 beats, so at 116 beats a minute the loop lasts about 8.3 seconds. The
    // chords run C, A minor, F, G, and the closing G leads back to the C at the start.
    Song s;
    s.bpm = 116;
    s.echo = 0.3f;
    s.echoMix = 0.25f;
    s.tracks = {
        pitched(bassTriangle(), 2,
                "C3 . G2 . C3 . G2 A2 | A2 . E2 . A2 . E2 G2 | F2 . C3 . F2 . C3 . | G2 . D3 . G2 . B2 ."),
        pitched(stab(), 2,
                ". C4+E4+G4 . C4+E4+G4 . C4+E4+G4 . C4+E4+G4 | . A3+C4+E4 . A3+C4+E4 . A3+C4+E4 . A3+C4+E4 |"
                ". F3+A3+C4 . F3+A3+C4 . F3+A3+C4 . F3+A3+C4 | . G3+B3+D4 . G3+B3+D4 . G3+B3+D4 . G3+B3+D4"),
        pitched(pluck(), 2, "E5 . G5 . E5 D5 C5 . | A4 . C5 . E5 - D5 . | F5 . E5 . D5 . C5 D5 | D5 - B4 - G4 . . ."),
        drums(0.3f, 2, "k h c h k h c h | k h c h k k c h"),
    };
    return music(s);
}

// Stages 21-40: a bouncier minor groove.
std::vector<float> bgm2() {
    // The bass, arpeggio and lead each spell out the same four chords, A minor, F, C and G, one to
    // a bar; a changed chord has to be changed in all three.
    Song s;
    s.bpm = 124;
    s.echo = 0.25f;
    s.echoMix = 0.2f;
    s.tracks = {
        pitched(bassSaw(), 2,
                "A2 A2 . A3 A2 . G2 A2 | F2 F2 . F3 F2 . E2 F2 | C3 C3 . C4 C3 . B2 C3 | G2 G2 . G3 G2 . A2 B2"),
        pitched(arp(), 4,
                "A4 C5 E5 A5 E5 C5 A4 C5 E5 A5 E5 C5 A4 C5 E5 C5 | F4 A4 C5 F5 C5 A4 F4 A4 C5 F5 C5 A4 F4 A4 C5 A4 |"
                "C5 E5 G5 C6 G5 E5 C5 E5 G5 C6 G5 E5 C5 E5 G5 E5 | G4 B4 D5 G5 D5 B4 G4 B4 D5 G5 D5 B4 G4 B4 D5 B4"),
        pitched(lead(), 2, "E5 - - D5 C5 - A4 - | C5 - - A4 F4 - - . | E5 - G5 - E5 D5 C5 - | D5 - B4 - G4 - - ."),
        drums(0.38f, 4, "k . h . s . h . k . h k s . h h"),
    };
    return music(s);
}

// Stages 41-60: tense and driving.
std::vector<float> bgm3() {
    Song s;
    s.bpm = 138;
    s.echo = 0.2f;
    s.echoMix = 0.2f;
    // The last bar is A major, whose C# pulls back to the D minor of the first bar and hides the
    // loop point. Adjacent literals are joined with nothing between them, so the piece of the
    // arpeggio that breaks off inside a bar must keep its trailing space, or "E5" and "C#5" would
    // run together.
    s.tracks = {
        pitched(bassSaw(), 2,
                "D2 D3 D2 D3 D2 D3 D2 D3 | Bb1 Bb2 Bb1 Bb2 Bb1 Bb2 Bb1 Bb2 | C2 C3 C2 C3 C2 C3 C2 C3 |"
                "A1 A2 A1 A2 A1 A2 C#3 E3"),
        pitched(pad(), 2,
                "D4+F4+A4 - - - - - - - | Bb3+D4+F4 - - - - - - - | C4+E4+G4 - - - - - - - | A3+C#4+E4 - - - - - - -"),
        pitched(
            arp(), 4,
            "D5 F5 A5 F5 D5 F5 A5 F5 D5 F5 A5 F5 D5 F5 A5 F5 | Bb4 D5 F5 D5 Bb4 D5 F5 D5 Bb4 D5 F5 D5 Bb4 D5 F5 D5 |"
            "C5 E5 G5 E5 C5 E5 G5 E5 C5 E5 G5 E5 C5 E5 G5 E5 | A4 C#5 E5 C#5 A4 C#5 E5 C#5 A4 C#5 E5 C#5 A4 C#5 E5 "
            "C#5"),
        pitched(lead(), 2, "A5 . . A5 . . G5 . | F5 . . F5 . . D5 . | E5 . . E5 . . G5 . | E5 - - - C#5 - - ."),
        drums(0.42f, 4,
              "k . h k s . h . k . h k s . h . | k . h k s . h . k . h k s . h h | k . h k s . h . k . h k s . h . |"
              "k . h k s . h . k . s . t t t t"),
    };
    return music(s);
}

// The ending band: warm and celebratory.
std::vector<float> bgm4() {
    // At 104 beats a minute the four bars last about 9.2 seconds. The ending fanfare is written to
    // sound over the first two, so a change to the tempo, or to the chords F and A minor there,
    // must be made in ending() as well.
    Song s;
    s.bpm = 104;
    s.echo = 0.35f;
    s.echoMix = 0.3f;
    s.tracks = {
        pitched(pad(), 2,
                "F3+A3+C4 - - - - - - - | A3+C4+E4 - - - - - - - | Bb3+D4+F4 - - - - - - - | C4+E4+G4 - - - - - - -"),
        pitched(bassTriangle(), 2,
                "F2 . . F2 C3 . . . | A2 . . A2 E3 . . . | Bb2 . . Bb2 F3 . . . | C3 . . C3 G3 . E3 ."),
        pitched(bell(), 2, "C6 . A5 . F5 . A5 C6 | E6 - C6 . A5 - G5 . | F5 . D6 . C6 . Bb5 A5 | G5 - - - C6 - - ."),
        pitched(
            keys(), 2,
            ". F4+A4 . F4+A4 . F4+A4 . F4+A4 | . E4+A4 . E4+A4 . E4+A4 . E4+A4 | . F4+Bb4 . F4+Bb4 . F4+Bb4 . F4+Bb4 |"
            ". E4+G4 . E4+G4 . E4+G4 . E4+G4"),
        drums(0.3f, 2, "kh h sh h kh kh sh h"),
    };
    return music(s);
}

// Beyond the last band: the fastest and brightest.
std::vector<float> bgm5() {
    Song s;
    s.bpm = 152;
    s.echo = 0.2f;
    s.echoMix = 0.18f;
    // The stab strikes on steps 1, 4 and 7 of the 8 in a bar, a 3+3+2 grouping that pushes against
    // the even bass. The closing B major chord, with its D#, leads back to E minor.
    s.tracks = {
        pitched(
            bassSaw(), 2,
            "E2 E3 E2 E3 E2 E3 E2 E3 | C2 C3 C2 C3 C2 C3 C2 C3 | D2 D3 D2 D3 D2 D3 D2 D3 | B1 B2 B1 B2 B1 B2 D#3 F#3"),
        pitched(arp(), 4,
                "E5 G5 B5 G5 E5 G5 B5 G5 E5 G5 B5 G5 E5 G5 B5 G5 | C5 E5 G5 E5 C5 E5 G5 E5 C5 E5 G5 E5 C5 E5 G5 E5 |"
                "D5 F#5 A5 F#5 D5 F#5 A5 F#5 D5 F#5 A5 F#5 D5 F#5 A5 F#5 |"
                "B4 D#5 F#5 D#5 B4 D#5 F#5 D#5 B4 D#5 F#5 D#5 B4 D#5 F#5 D#5"),
        pitched(lead(), 2,
                "B5 - A5 G5 F#5 - E5 - | G5 - F#5 E5 D5 - C5 - | D5 - E5 F#5 A5 - F#5 - | D#5 - F#5 - B5 - - ."),
        pitched(stab(), 2,
                "E4+G4+B4 . . E4+G4+B4 . . E4+G4+B4 . | C4+E4+G4 . . C4+E4+G4 . . C4+E4+G4 . |"
                "D4+F#4+A4 . . D4+F#4+A4 . . D4+F#4+A4 . | B3+D#4+F#4 . . B3+D#4+F#4 . . B3+D#4+F#4 ."),
        drums(0.45f, 4, "k . h k s . h k k . h k s h s s"),
    };
    return music(s);
}

// The ending scene plays this over the start of bgm4, which the director
// starts at the same moment: a fanfare in its key, tempo and first two chords.
std::vector<float> ending() {
    // Tempo and echo repeat the values of bgm4, since both are heard together and a different
    // tempo would drift off the beat. Two bars are 8 beats, about 4.6 seconds, to which the tail
    // adds room for the last notes to ring out.
    Song s;
    s.bpm = 104;
    s.bars = 2;
    s.loop = false;
    s.tail = 2.0f;
    s.echo = 0.35f;
    s.echoMix = 0.3f;
    s.tracks = {
        pitched(brass(), 2, "C5 . C5 C5 F5 - A5 - | C6 - - - - - - -"),
        pitched(brass(), 2, "A4 . A4 A4 C5 - F5 - | E5 - - - - - - -"),
        pitched(bell(), 4, ". . . . . . . . . . . . . . . . | A5 C6 E6 A6 E6 C6 A5 C6 E6 A6 . . . . . ."),
        drums(0.4f, 2, "t . t t t . t t | ko . . . . . . ."),
    };
    // Does not go through music(), because this piece needs the lower peak.
    std::vector<float> out = renderSong(s);
    master(out, kEndingPeak);
    return out;
}

// ---- Effects ----

std::vector<float> effect(float seconds, const std::function<float(float t, Noise& n)>& f) {
    // Calls f once per sample in rising time from zero. Effects rely on that order, since their
    // lambdas carry phases and filter states from one call to the next.
    std::vector<float> out(static_cast<std::size_t>(seconds * kSampleRate));
    // A fresh generator for each call: every effect hears the same noise sequence, whichever
    // effects were rendered before it.
    Noise noise(99);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = f(static_cast<float>(i) / kSampleRate, noise);
    // A short fade at the end, so that a cut tail does not click.
    const std::size_t fade = std::min(out.size(), static_cast<std::size_t>(0.015f * kSampleRate));
    // Counts back from the end: i = 0 multiplies the last sample by 0, and the factor climbs
    // towards 1 at the start of the fade. The min above keeps the index in range for a clip
    // shorter than 15 ms, and an empty clip skips the loop, so there is no division by zero.
    for (std::size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= static_cast<float>(i) / fade;
    master(out, kEffectPeak);
    return out;
}

// Phase accumulator for effects whose pitch moves.
struct Phase {
    // Position within the wave in cycles, not radians; callers multiply it by kTwoPi.
    float p = 0;
    // Adds up the phase instead of computing sin(2*pi*f*t), because with a moving f that product
    // would jump ahead and bend the pitch wrongly. Dropping the whole cycles keeps p small, so a
    // float does not lose precision over a long sound. Each call advances the state, so call it
    // once per sample.
    float step(float freq) {
        p += freq / kSampleRate;
        p -= std::floor(p);
        return p;
    }
};

// The pitch starts at 1500 * 1.6 = 2400 Hz and drops to about 1500 Hz with a time constant of some
// 8 ms. The 1 ms ramp in the envelope lets the wave start from silence.
std::vector<float> click() {
    Phase ph;
    // The lambda owns a copy of the phase and must be mutable to advance it; the ph outside stays
    // at zero.
    return effect(0.07f, [ph](float t, Noise&) mutable {
        const float f = 1500.0f * (1.0f + 0.6f * std::exp(-t * 120.0f));
        const float env = std::min(1.0f, t / 0.001f) * std::exp(-t * 70.0f);
        return std::sin(kTwoPi * ph.step(f)) * env;
    });
}

std::vector<float> launch() {
    Phase ph;
    float low = 0, band = 0;
    return effect(0.38f, [=](float t, Noise& n) mutable {
        // A rising whoosh: noise through a sweeping band, and a chirp.
        const float cutoff = 500.0f + 5000.0f * (t / 0.38f);
        // Coefficient of a state-variable filter, which becomes unstable when it grows too large,
        // hence the cap. The sweep runs from 500 towards 5500 Hz and meets the cap of 5000 at nine
        // tenths of the sound.
        const float k = 2.0f * std::sin(std::numbers::pi_v<float> * std::min(cutoff, 5000.0f) / kSampleRate);
        // The order of the three updates matters: low uses the previous band, high uses the new
        // low, and band then uses the new high. The factor 0.5 is the damping; a smaller one makes
        // the sweep whistle more.
        low += k * band;
        const float high = n.next() - low - 0.5f * band;
        band += k * high;
        const float env = std::min(1.0f, t / 0.04f) * std::exp(-t * 7.0f);
        // The chirp climbs from 280 to 1180 Hz. It has a decay of its own on top of the shared
        // envelope, so it dies away before the whoosh does.
        const float chirp = std::sin(kTwoPi * ph.step(280.0f + 900.0f * t / 0.38f)) * std::exp(-t * 9.0f);
        return (band * 0.9f + chirp * 0.35f) * env;
    });
}

std::vector<float> bounce() {
    Phase a, b;
    return effect(0.28f, [=](float t, Noise&) mutable {
        // A springy boing: the pitch jumps up, then wobbles down.
        const float f = 420.0f * (1.0f + 0.5f * std::exp(-t * 28.0f)) * (1.0f + 0.04f * std::sin(kTwoPi * 22.0f * t));
        const float env = std::min(1.0f, t / 0.002f) * std::exp(-t * 13.0f);
        // The second voice lies slightly above the octave: at 420 Hz it runs at 844.2 instead of
        // 840 Hz, so the two drift against each other. It needs its own Phase, as a shared one
        // would be advanced twice per sample.
        const float tone = std::sin(kTwoPi * a.step(f)) * 0.8f + 0.25f * std::sin(kTwoPi * b.step(f * 2.01f));
        return tone * env;
    });
}

std::vector<float> hit() {
    Phase ph;
    float low = 0;
    return effect(0.22f, [=](float t, Noise& n) mutable {
        // A soft thud with a little crunch.
        const float f = 60.0f + 140.0f * std::exp(-t * 30.0f);
        const float body = std::sin(kTwoPi * ph.step(f)) * std::exp(-t * 18.0f);
        // A one-pole low-pass: low moves a quarter of the way to each new noise value, which takes
        // the hiss off the crunch. The thud beside it falls from 200 to about 60 Hz.
        low += 0.25f * (n.next() - low);
        const float crunch = low * std::exp(-t * 45.0f) * 1.5f;
        return (body + crunch) * std::min(1.0f, t / 0.001f);
    });
}

std::vector<float> goal1() {
    Buffer out(static_cast<std::size_t>(0.9f * kSampleRate), false);
    Instrument b = bell();
    b.gain = 0.3f;
    const char* notes[] = {"C5", "E5", "G5", "C6"};
    // The notes start 65 ms apart, at 0, 65, 130 and 195 ms, and each is held for 250 ms, so they
    // pile up into a C major chord.
    for (int i = 0; i < 4; ++i)
        renderNote(out, static_cast<std::size_t>(i * 0.065f * kSampleRate), b, noteFrequency(notes[i]), 0.25f);
    master(out.s, kEffectPeak);
    return out.s;
}

std::vector<float> goal2() {
    Buffer out(static_cast<std::size_t>(1.5f * kSampleRate), false);
    Instrument br = brass();
    br.gain = 0.2f;
    // All four notes start at sample 0 as one chord, unlike the staggered notes of goal1.
    for (const char* n : {"C5", "E5", "G5", "C6"}) renderNote(out, 0, br, noteFrequency(n), 0.7f);
    Instrument b = bell();
    b.gain = 0.16f;
    // Sparkles from the pentatonic scale, scattered by a fixed seed.
    const char* sparkle[] = {"C6", "D6", "E6", "G6", "A6", "C7", "G6", "E6", "A6", "D7"};
    Noise rnd(5);
    for (int i = 0; i < 10; ++i) {
        // The noise lies between -1 and 1, so the jitter is at most 20 ms either way. The first
        // sparkle comes no earlier than 0.03 s, which keeps the cast to an unsigned index valid,
        // and steps of 80 ms keep the sparkles in order.
        const float at = 0.05f + 0.08f * i + 0.02f * rnd.next();
        renderNote(out, static_cast<std::size_t>(at * kSampleRate), b, noteFrequency(sparkle[i]), 0.08f, 0.7f);
    }
    renderDrum(out, 0, Drum::OpenHat, 0.5f, 3);
    master(out.s, kEffectPeak);
    return out.s;
}

// A first-try star: two bright bell notes a fifth apart, then a shimmer.
std::vector<float> star() {
    Buffer out(static_cast<std::size_t>(0.9f * kSampleRate), false);
    Instrument b = bell();
    b.gain = 0.22f;
    renderNote(out, 0, b, noteFrequency("G6"), 0.1f);
    renderNote(out, static_cast<std::size_t>(0.09f * kSampleRate), b, noteFrequency("D7"), 0.35f);
    Instrument k = keys();
    k.gain = 0.08f;
    // Five short notes from 0.18 to 0.38 s, alternating D7 and G7, start while the second bell
    // note is still held.
    for (int i = 0; i < 5; ++i)
        renderNote(out, static_cast<std::size_t>((0.18f + 0.05f * i) * kSampleRate), k,
                   noteFrequency(i % 2 ? "G7" : "D7"), 0.05f, 0.5f);
    master(out.s, kEffectPeak);
    return out.s;
}

// The hint: a soft rising three-note figure, a question being answered.
std::vector<float> hint() {
    Buffer out(static_cast<std::size_t>(0.8f * kSampleRate), false);
    Instrument k = keys();
    k.gain = 0.16f;
    const char* notes[] = {"E5", "A5", "C#6"};
    for (int i = 0; i < 3; ++i)
        renderNote(out, static_cast<std::size_t>(0.11f * i * kSampleRate), k, noteFrequency(notes[i]), 0.2f);
    master(out.s, kEffectPeak * 0.8f);
    return out.s;
}

// A result card coming in: a short soft sweep up.
std::vector<float> overlayIn() {
    Buffer out(static_cast<std::size_t>(0.3f * kSampleRate), false);
    const std::size_t n = out.s.size();
    // Radians here, unlike Phase, and not wrapped: the sweep from 300 to 1200 Hz makes about 225
    // cycles in 0.3 s, small enough for a float.
    float phase = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float f = 300.0f + 900.0f * t / 0.3f;
        phase += kTwoPi * f / kSampleRate;
        const float env = std::min(1.0f, t / 0.02f) * std::exp(-t * 9.0f);
        out.s[i] += 0.25f * env * std::sin(phase);
    }
    master(out.s, kEffectPeak * 0.6f);
    return out.s;
}

}  // namespace

// The five bgm entries are the ones flagged as loops. The ending is music too, but it is rendered
// with loop off and so is listed as a one-shot.
std::vector<SoundDef> soundTable() {
    return {
        {"bgm1", true, bgm1},      {"bgm2", true, bgm2},      {"bgm3", true, bgm3},    {"bgm4", true, bgm4},
        {"bgm5", true, bgm5},      {"ending", false, ending}, {"click", false, click}, {"launch", false, launch},
        {"bounce", false, bounce}, {"hit", false, hit},       {"goal1", false, goal1}, {"goal2", false, goal2},
        {"star", false, star},     {"hint", false, hint},     {"overlay_in", false, overlayIn},
    };
}

}  // namespace assetgen
