/*
 * Turns songs written as text patterns into audio samples, and stores samples as a 16-bit mono
 * WAV. renderSong splits the pattern of a track into steps and hands them to renderNote or
 * renderDrum, which shape one sound from an oscillator or noise. Both finish in mixIn, which adds
 * the sound to the Buffer of the song, so overlapping sounds simply sum and nothing there limits
 * the total. The echo is laid over the finished mix. master belongs between rendering and
 * writeWav, because writeWav clips whatever lies beyond 1.0.
 */
#include "Synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <sstream>

namespace assetgen {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Removes the step of a naive saw or square at its discontinuity.
float polyBlep(float t, float dt) {
    // t is the phase since the step and dt the phase per sample, so only the sample on either side
    // of the step is changed. For the saw, phase 0 gives -1 - (-1) = 0, the middle of the jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

struct Osc {
    // Position within the cycle, from 0 up to 1. Adding to it sample by sample lets the frequency
    // change during a note without a click.
    float phase = 0.0f;
    float tick(Wave w, float freq, float pw, Noise& noise) {
        const float dt = freq / kSampleRate;
        float v = 0.0f;
        switch (w) {
            case Wave::Sine:
                v = std::sin(kTwoPi * phase);
                break;
            case Wave::Triangle:
                // Runs from 1 at phase 0 to -1 at phase 0.5 and back. It has no step, so it needs
                // no polyBlep.
                v = 4.0f * std::abs(phase - 0.5f) - 1.0f;
                break;
            case Wave::Saw:
                v = 2.0f * phase - 1.0f - polyBlep(phase, dt);
                break;
            case Wave::Square: {
                v = phase < pw ? 1.0f : -1.0f;
                v += polyBlep(phase, dt);
                // The falling edge sits at pw, so the phase is shifted to make that edge fall on
                // 0; the added 1 keeps the argument of fmod positive.
                v -= polyBlep(std::fmod(phase + 1.0f - pw, 1.0f), dt);
                break;
            }
            case Wave::Noise:
                v = noise.next();
                break;
        }
        phase += dt;
        phase -= std::floor(phase);
        return v;
    }
};

// Two-pole state-variable low-pass.
struct LowPass {
    float low = 0, band = 0;
    float tick(float x, float cutoff) {
        // The cap at a fifth of the sample rate holds f to about 1.18. This kind of filter becomes
        // unstable when f grows much larger, so a high cutoff must not get past it.
        const float f = 2.0f * std::sin(std::numbers::pi_v<float> * std::min(cutoff, kSampleRate * 0.2f) / kSampleRate);
        // The order matters: low takes the band of the previous sample, and high then uses the new
        // low.
        low += f * band;
        const float high = x - low - 0.7f * band;
        band += f * high;
        return low;
    }
};

// t is the time since the note began and held the time until its release. A note shorter than its
// attack fades from where it got to: with attack 0.1 and held 0.05 the release starts at 0.5, not
// at sustain.
float envelopeAt(const Envelope& e, float t, float held) {
    auto level = [&e](float u) {
        // An attack or decay of zero fails its comparison, so neither division is reached with a
        // zero divisor.
        if (u < e.attack) return u / e.attack;
        if (u < e.attack + e.decay) return 1.0f - (1.0f - e.sustain) * (u - e.attack) / e.decay;
        return e.sustain;
    };
    if (t <= held) return level(t);
    // Release from the level reached at the note's end.
    return level(held) * std::max(0.0f, 1.0f - (t - held) / e.release);
}

// Adds one rendered sound to the mix through a DC blocker (pulse waves carry
// an offset that would otherwise thump at every note), with the blocker's
// short tail so that nothing is cut off.
void mixIn(Buffer& out, std::size_t start, const std::vector<float>& ev) {
    constexpr std::size_t kTail = kSampleRate / 10;
    float x1 = 0.0f, y1 = 0.0f;
    for (std::size_t i = 0; i < ev.size() + kTail; ++i) {
        const float x = i < ev.size() ? ev[i] : 0.0f;
        const float y = x - x1 + 0.995f * y1;
        x1 = x;
        y1 = y;
        // Indices are not checked here, though a sound near the end of a song reaches past it with
        // its release and tail. Buffer::add has to deal with those.
        out.add(start + i, y);
    }
}

const char* kDrumLetters = "kshoct";  // in the order of Drum

}  // namespace

// Reads a letter, an optional # or b, and one octave digit. A4 gives 12 * 5 + 9 = 69 and so 440
// Hz; Cb4 gives 59, the same as B3. Text that does not fit returns 0, which renderSong takes as no
// note.
float noteFrequency(const std::string& n) {
    if (n.size() < 2) return 0.0f;
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char l = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
    if (l < 'A' || l > 'G') return 0.0f;
    int semis = base[l - 'A'];
    std::size_t i = 1;
    if (n[i] == '#')
        semis += 1, ++i;
    else if (n[i] == 'b')
        semis -= 1, ++i;
    if (i >= n.size() || !std::isdigit(static_cast<unsigned char>(n[i]))) return 0.0f;
    const int octave = n[i] - '0';
    const int midi = 12 * (octave + 1) + semis;
    return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
}

void renderNote(Buffer& out, std::size_t start, const Instrument& ins, float freq, float seconds, float velocity) {
    const float total = seconds + ins.env.release;
    const auto n = static_cast<std::size_t>(total * kSampleRate);
    Osc a, b, mod;
    LowPass lp;
    // The seed depends on the pitch alone, so repeating a note repeats its noise.
    Noise noise(static_cast<std::uint32_t>(freq * 1000) + 7u);
    const float detune = std::pow(2.0f, ins.detune / 1200.0f);
    std::vector<float> ev;
    ev.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        float f = freq;
        // Starts ins.slide semitones away from the note and closes in on it with a time constant
        // of 30 ms: a slide of 12 begins an octave above.
        if (ins.slide != 0.0f) f *= std::pow(2.0f, ins.slide * std::exp(-t / 0.03f) / 12.0f);
        // Depth is in semitones. The last factor fades the vibrato in over the first quarter of a
        // second.
        if (ins.vibratoDepth > 0.0f)
            f *= std::pow(2.0f,
                          ins.vibratoDepth * std::sin(kTwoPi * ins.vibratoRate * t) * std::min(1.0f, t * 4) / 12.0f);
        float v;
        if (ins.fm > 0.0f) {
            // Phase modulation by a sine: bell and electric piano tones.
            const float index = ins.fm * std::exp(-t * ins.fmDecay);
            // This branch uses the phases of a and mod directly, so the wave, pulse width and
            // detune of the instrument have no effect on it.
            v = std::sin(kTwoPi * a.phase + index * std::sin(kTwoPi * mod.phase));
            a.phase += f / kSampleRate;
            a.phase -= std::floor(a.phase);
            mod.phase += f * ins.fmRatio / kSampleRate;
            mod.phase -= std::floor(mod.phase);
        } else {
            v = a.tick(ins.wave, f, ins.pulseWidth, noise);
            // The second oscillator keeps its own phase and drifts against the first, which gives
            // the beating of a detuned pair. Halving keeps the sum within the range of one.
            if (ins.detune != 0.0f) v = 0.5f * (v + b.tick(ins.wave, f * detune, ins.pulseWidth, noise));
        }
        float cutoff = ins.cutoff;
        if (ins.cutoffDecay > 0.0f) cutoff = std::max(200.0f, ins.cutoff * std::exp(-t * ins.cutoffDecay));
        v = lp.tick(v, cutoff);
        ev.push_back(v * envelopeAt(ins.env, t, seconds) * ins.gain * velocity);
    }
    mixIn(out, start, ev);
}

void renderDrum(Buffer& out, std::size_t start, Drum d, float gain, std::uint32_t seed) {
    Noise noise(seed);
    LowPass lp;
    float hp = 0.0f, prev = 0.0f;
    float phase = 0.0f;
    auto len = [](float s) { return static_cast<std::size_t>(s * kSampleRate); };
    std::vector<float> ev;
    switch (d) {
        case Drum::Kick:
            for (std::size_t i = 0; i < len(0.32f); ++i) {
                const float t = static_cast<float>(i) / kSampleRate;
                // The pitch drops from 155 Hz towards 45 Hz, and the 40 samples of fading noise
                // below add the beat of the stroke.
                const float f = 45.0f + 110.0f * std::exp(-t * 28.0f);
                phase += f / kSampleRate;
                const float click = i < 40 ? noise.next() * 0.3f * (1.0f - i / 40.0f) : 0.0f;
                ev.push_back((std::sin(kTwoPi * phase) * std::exp(-t * 9.0f) + click) * gain);
            }
            break;
        case Drum::Snare:
        case Drum::Clap:
            for (std::size_t i = 0; i < len(0.22f); ++i) {
                const float t = static_cast<float>(i) / kSampleRate;
                phase += 190.0f / kSampleRate;
                const float tone = d == Drum::Snare ? std::sin(kTwoPi * phase) * std::exp(-t * 30.0f) * 0.5f : 0.0f;
                // A clap is three quick bursts and a tail.
                float envN = std::exp(-t * (d == Drum::Snare ? 16.0f : 22.0f));
                // The cosine has a period of 10 ms, so the factor swings between 1.0 and 0.2 and
                // peaks at 0, 10 and 20 ms. At 30 ms it is back at 1.0, and the tail follows
                // without a jump.
                if (d == Drum::Clap && t < 0.03f) envN *= 0.6f + 0.4f * std::cos(kTwoPi * t / 0.01f);
                const float x = noise.next();
                const float n = lp.tick(x, 6000.0f);
                ev.push_back((tone + n * envN * 0.7f) * gain);
            }
            break;
        case Drum::Hat:
        case Drum::OpenHat: {
            const float decay = d == Drum::Hat ? 60.0f : 12.0f;
            for (std::size_t i = 0; i < len(d == Drum::Hat ? 0.06f : 0.3f); ++i) {
                const float t = static_cast<float>(i) / kSampleRate;
                const float x = noise.next();
                hp = 0.6f * (hp + x - prev);  // high-pass: keeps the hiss, drops the body
                prev = x;
                ev.push_back(hp * std::exp(-t * decay) * gain * 0.5f);
            }
            break;
        }
        case Drum::Tom:
            for (std::size_t i = 0; i < len(0.3f); ++i) {
                const float t = static_cast<float>(i) / kSampleRate;
                phase += (110.0f + 60.0f * std::exp(-t * 12.0f)) / kSampleRate;
                ev.push_back(std::sin(kTwoPi * phase) * std::exp(-t * 10.0f) * gain * 0.8f);
            }
            break;
    }
    mixIn(out, start, ev);
}

std::vector<float> renderSong(const Song& song) {
    const double beat = 60.0 / song.bpm;
    const double length = song.bars * 4 * beat;
    const auto n = static_cast<std::size_t>(std::llround(length * kSampleRate));
    // A loop gets exactly its musical length, so that it can repeat in time; other songs get extra
    // room for releases and echoes.
    Buffer out(song.loop ? n : n + static_cast<std::size_t>(song.tail * kSampleRate), song.loop);

    // Counts up over all tracks, giving each drum hit its own seed. Adding a hit therefore shifts
    // the seeds of the hits after it.
    std::uint32_t seed = 1;
    for (const Track& tr : song.tracks) {
        std::vector<std::string> steps;
        std::istringstream in(tr.pattern);
        for (std::string tok; in >> tok;)
            if (tok != "|") steps.push_back(tok);
        if (steps.empty()) continue;
        const int total = song.bars * 4 * tr.stepsPerBeat;
        const double stepLen = beat / tr.stepsPerBeat;
        for (int s = 0; s < total; ++s) {
            // A pattern shorter than the song repeats from its start.
            const std::string& tok = steps[s % steps.size()];
            if (tok == "." || tok == "-") continue;
            // Computed from the step number rather than by adding up rounded lengths, so rounding
            // errors do not build up over the song.
            const auto at = static_cast<std::size_t>(std::llround(s * stepLen * kSampleRate));
            if (tr.kind == Track::Drums) {
                for (char c : tok) {
                    // The position of the letter is cast straight to Drum, so kDrumLetters and the
                    // enum must change together. Other characters are skipped.
                    const char* p = std::strchr(kDrumLetters, c);
                    if (p) renderDrum(out, at, static_cast<Drum>(p - kDrumLetters), tr.drumGain, seed++);
                }
                continue;
            }
            // A note lasts its step and every '-' after it.
            int held = 1;
            while (s + held < total && steps[(s + held) % steps.size()] == "-") ++held;
            // The remaining 8 percent leaves a small gap before the next note, partly filled by
            // the release. At 120 bpm with 2 steps per beat, a note held for 2 steps lasts 0.46 s.
            const float seconds = static_cast<float>(held * stepLen * 0.92);
            std::size_t from = 0;
            // Splits a chord such as C4+E4+G4 at each plus and starts all its notes at the same
            // sample.
            for (;;) {
                const std::size_t plus = tok.find('+', from);
                const std::string note = tok.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
                if (const float f = noteFrequency(note); f > 0.0f) renderNote(out, at, tr.instrument, f, seconds);
                if (plus == std::string::npos) break;
                from = plus + 1;
            }
        }
    }

    if (song.echo > 0.0f) {
        // A dotted-eighth echo. On a loop it wraps round, iterated until the
        // repeats have died away, so the loop's start hears its end.
        const auto delay = static_cast<std::size_t>(std::llround(beat * 0.75 * kSampleRate));
        const std::vector<float> dry = out.s;
        const std::size_t len = dry.size();
        std::vector<float> wet = dry;
        if (song.loop) {
            for (int pass = 0; pass < 8; ++pass) {
                std::vector<float> next(len);
                // Each pass adds one more repeat. Reducing delay modulo len keeps the unsigned
                // subtraction from wrapping when the delay is longer than the loop.
                for (std::size_t i = 0; i < len; ++i) next[i] = dry[i] + song.echo * wet[(i + len - delay % len) % len];
                wet.swap(next);
            }
        } else {
            // Reads wet, not dry, at the earlier position, so each repeat is echoed in turn.
            for (std::size_t i = delay; i < len; ++i) wet[i] = dry[i] + song.echo * wet[i - delay];
        }
        // echoMix scales only the repeats; the dry sound stays at full level.
        for (std::size_t i = 0; i < len; ++i) out.s[i] = dry[i] + song.echoMix * (wet[i] - dry[i]);
    }
    return out.s;
}

void master(std::vector<float>& s, float peak) {
    float top = 0.0f;
    for (float v : s) top = std::max(top, std::abs(v));
    // Silence is left as it is, since the drive below divides by top.
    if (top <= 0.0f) return;
    // Soft limit the loudest peaks, then scale to the target.
    const float drive = 1.4f / top;
    for (float& v : s) v = std::tanh(v * drive);
    top = 0.0f;
    for (float v : s) top = std::max(top, std::abs(v));
    for (float& v : s) v *= peak / top;
}

bool writeWav(const std::string& path, const std::vector<float>& samples) {
    std::ofstream f(path, std::ios::binary);
    // Bytes are written lowest first, as WAV requires, whatever the byte order of the machine.
    auto u32 = [&f](std::uint32_t v) {
        const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
        f.write(b, 4);
    };
    auto u16 = [&f](std::uint16_t v) {
        const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
        f.write(b, 2);
    };
    const auto data = static_cast<std::uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: a header of 44 bytes less 8 gives 36.
    u32(36 + data);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kSampleRate);
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(data);
    // Clamping comes before the conversion because a larger value would not fit in 16 bits. Full
    // scale is 32767 on both sides, so -1.0 becomes -32767.
    for (float v : samples)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))));
    return static_cast<bool>(f);
}

}  // namespace assetgen
