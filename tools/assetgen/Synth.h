#pragma once
// A small synthesiser: band-limited oscillators, envelopes, a few drum
// voices, and a step sequencer that renders a song from text patterns.
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

inline constexpr int kSampleRate = 22050;  // mono, 16-bit: small enough for a browser download

enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct Envelope {
    float attack = 0.005f, decay = 0.1f, sustain = 0.6f, release = 0.1f;  // seconds; sustain level 0..1
};

// One pitched voice.
struct Instrument {
    Wave wave = Wave::Square;
    float pulseWidth = 0.5f;  // square only
    Envelope env;
    float gain = 0.3f;
    float cutoff = 8000.0f;    // low-pass, Hz
    float cutoffDecay = 0.0f;  // cutoff falls by this factor per second (plucky filters), 0: steady
    float detune = 0.0f;       // cents: a second oscillator this far up (chorus)
    float vibratoRate = 0.0f, vibratoDepth = 0.0f;  // Hz, semitones
    float fm = 0.0f;                                // index of a sine modulator at fmRatio x the pitch (bells)
    float fmRatio = 2.0f;
    float fmDecay = 4.0f;  // the index falls by e every 1/fmDecay s
    float slide = 0.0f;    // semitones the pitch bends from at the start (falls in 30 ms)
};

enum class Drum { Kick, Snare, Hat, OpenHat, Clap, Tom };

// A pattern is a string of steps separated by spaces ('|' is ignored, for
// bar lines). Pitched steps: a note such as C4, F#3 or Bb2 (several joined by
// '+' sound together), '-' holds the previous note, '.' is a rest. Drum
// steps: letters k s h o c t (kick, snare, hat, open hat, clap, tom), '.' a rest.
struct Track {
    enum Kind { Pitched, Drums } kind = Pitched;
    Instrument instrument;  // pitched tracks
    float drumGain = 0.5f;  // drum tracks
    int stepsPerBeat = 2;   // 2: eighth notes, 4: sixteenths
    std::string pattern;    // repeated to fill the song
};

struct Song {
    float bpm = 120.0f;
    int bars = 4;       // of four beats
    bool loop = true;   // tails wrap to the start so the loop is seamless
    float tail = 0.0f;  // seconds added after the last bar when not looping
    float echo = 0.0f;  // feedback of a dotted-eighth echo, 0: none
    float echoMix = 0.0f;
    std::vector<Track> tracks;
};

class Buffer {
public:
    explicit Buffer(std::size_t n, bool wrap) : s(n, 0.0f), wrap_(wrap) {}
    void add(std::size_t i, float v) {
        if (wrap_)
            s[i % s.size()] += v;
        else if (i < s.size())
            s[i] += v;
    }
    std::vector<float> s;

private:
    bool wrap_;
};

float noteFrequency(const std::string& name);  // "A4" is 440 Hz; empty or unknown: 0

// Renders one note of the instrument into out from sample start.
void renderNote(Buffer& out, std::size_t start, const Instrument& ins, float freq, float seconds,
                float velocity = 1.0f);
void renderDrum(Buffer& out, std::size_t start, Drum d, float gain, std::uint32_t seed);

std::vector<float> renderSong(const Song& song);

// Scales to the given peak and softly limits.
void master(std::vector<float>& s, float peak);

// 16-bit mono PCM WAV.
bool writeWav(const std::string& path, const std::vector<float>& samples);

// Deterministic noise source, the same on every machine.
struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 1u) {}
    float next() {  // -1..1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

}  // namespace assetgen
