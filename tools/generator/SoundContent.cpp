// Sample sounds and music: every sound the game preloads, synthesized as a short WAV (mono and
// stereo, 22050 and 44100 Hz), and the music tracks the levels name, encoded as Ogg Vorbis.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "tools/generator/Generator.h"
#include "tools/writers/AudioWriters.h"

namespace {

using Quorvan::kPiDouble;

// Picks the formula waveAt uses: the first three shapes read the phase, while Noise ignores it and
// draws from the generator.
enum class Wave { Sine, Square, Saw, Noise };

// One layer of a sound: a wave sliding from one pitch to another under an attack/decay envelope.
struct Layer {
    Wave wave = Wave::Sine;
    // Must not be zero, since render divides by it to get the pitch ratio. The noise layers have
    // no pitch and set both ends to 1, which keeps the ratio at 1.
    double startHz = 440.0;
    double endHz = 440.0;
    // Layers are summed without rescaling, so the levels of a recipe may add up to more than 1;
    // render clips the excess.
    double level = 0.5;     // peak, 0..1 of full scale
    double attack = 0.005;  // seconds
    double delay = 0.0;     // seconds before the layer starts
    double length = 0.2;    // seconds from its start to silence
};

// The table in recipes() fills these fields by position, so inserting or reordering one shifts the
// values of every entry. pan comes last because most entries leave it out.
struct SoundRecipe {
    const char* name;
    int channels;
    int rate;
    double seconds;
    std::vector<Layer> layers;
    // Outside this range one of the square roots in render gets a negative argument.
    double pan = 0.0;  // stereo only: -1 left .. 1 right
};

// A fixed noise sequence, so the content is the same on every build.
struct Noise {
    uint32_t state = 22222;
    // The product wraps at 32 bits by design. Bits 8 to 23 give 0..65535, which maps to -1 up to
    // just below 1: 0 gives -1, 32768 gives 0.
    double next() {
        state = state * 1103515245u + 12345u;
        return static_cast<double>((state >> 8) & 0xFFFF) / 32768.0 - 1.0;
    }
};

double waveAt(Wave wave, double phase, Noise& noise) {
    // The phase counts whole cycles, not radians, and only its fraction matters: 3.25 becomes
    // 0.25, where the sine is 1, the square 0.6 and the saw -0.5.
    double cycle = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return std::sin(2.0 * kPiDouble * cycle);
        case Wave::Square:
            return cycle < 0.5 ? 0.6 : -0.6;
        case Wave::Saw:
            return 2.0 * cycle - 1.0;
        case Wave::Noise:
            return noise.next();
    }
    return 0.0;
}

std::vector<int16_t> render(const SoundRecipe& recipe) {
    const size_t frames = static_cast<size_t>(recipe.seconds * recipe.rate);
    std::vector<double> mono(frames, 0.0);
    // One generator per recipe, shared by its layers in turn. A sound therefore doesn't change
    // when other recipes are added or moved, but reordering its own noise layers can change it.
    Noise noise;
    for (const Layer& layer : recipe.layers) {
        double phase = 0.0;
        for (size_t i = 0; i < frames; ++i) {
            double t = static_cast<double>(i) / recipe.rate - layer.delay;
            // Outside its span a layer adds nothing, and neither its phase nor the noise advances,
            // so a delayed layer still starts at phase 0. A zero length also ends here, before the
            // division by it.
            if (t < 0.0 || t >= layer.length) continue;
            double along = t / layer.length;
            // The pitch slides by equal ratios, not equal steps: from 300 to 90 Hz it passes about
            // 164 Hz at the halfway point, not 195.
            double hz = layer.startHz * std::pow(layer.endHz / layer.startHz, along);
            // Summing the phase sample by sample keeps the wave continuous while the pitch moves;
            // multiplying the current pitch by t would give the wrong frequency during a slide.
            phase += hz / recipe.rate;
            // The decay is measured over the whole layer, so halfway through it is down to 0.25.
            // An attack of 0 skips the first branch and its division.
            double envelope = t < layer.attack ? t / layer.attack : std::pow(1.0 - along, 2.0);
            mono[i] += waveAt(layer.wave, phase, noise) * envelope * layer.level;
        }
    }
    std::vector<int16_t> out;
    out.reserve(frames * recipe.channels);
    // Equal-power panning: the squares of the two gains add up to 1. Centre gives about 0.707 on
    // each side, and a pan of -0.3 gives 0.806 left and 0.592 right.
    double left = recipe.channels == 2 ? std::sqrt(0.5 * (1.0 - recipe.pan)) : 1.0;
    double right = recipe.channels == 2 ? std::sqrt(0.5 * (1.0 + recipe.pan)) : 1.0;
    for (double v : mono) {
        for (int c = 0; c < recipe.channels; ++c) {
            double s = v * (c == 0 ? left : right) * 32767.0;
            // Clipping must come before the cast, because converting an out-of-range double to
            // int16_t is undefined. The layers of boss1land could reach 1.3 times full scale.
            out.push_back(static_cast<int16_t>(std::fmax(-32768.0, std::fmin(32767.0, s))));
        }
    }
    return out;
}

std::vector<SoundRecipe> recipes() {
    using W = Wave;
    // Layer values run wave, start and end pitch, level, attack, delay, length. Every layer ends
    // before its recipe's seconds run out, so no tail is cut. In pickup the second tone enters at
    // 0.1 s, while the first still sounds until 0.12 s.
    return {
        {"boss1firedown",
         2,
         44100,
         0.45,
         {{W::Square, 300, 90, 0.5, 0.005, 0, 0.4}, {W::Noise, 1, 1, 0.3, 0.002, 0, 0.25}}},
        {"boss1fireup",
         2,
         44100,
         0.45,
         {{W::Square, 120, 420, 0.5, 0.005, 0, 0.4}, {W::Noise, 1, 1, 0.25, 0.002, 0, 0.2}}},
        {"boss1land",
         1,
         22050,
         0.6,
         {{W::Sine, 90, 35, 0.9, 0.002, 0, 0.55}, {W::Noise, 1, 1, 0.4, 0.001, 0, 0.3}}},
        {"boss2fire",
         2,
         44100,
         0.7,
         {{W::Noise, 1, 1, 0.5, 0.02, 0, 0.65}, {W::Saw, 180, 60, 0.3, 0.01, 0, 0.6}}},
        {"boss2punch",
         1,
         44100,
         0.35,
         {{W::Sine, 160, 50, 0.9, 0.002, 0, 0.3}, {W::Noise, 1, 1, 0.5, 0.001, 0, 0.12}}},
        {"boss2punchload", 1, 22050, 0.6, {{W::Saw, 80, 320, 0.4, 0.05, 0, 0.55}}},
        {"boss3grapple",
         2,
         22050,
         0.5,
         {{W::Square, 600, 200, 0.35, 0.003, 0, 0.45}, {W::Noise, 1, 1, 0.2, 0.002, 0, 0.1}},
         -0.3},
        {"boss3linkclaw",
         1,
         44100,
         0.3,
         {{W::Square, 900, 700, 0.35, 0.001, 0, 0.08}, {W::Square, 700, 500, 0.35, 0.001, 0.1, 0.1}}},
        {"boss3rope",
         1,
         22050,
         0.5,
         {{W::Noise, 1, 1, 0.35, 0.05, 0, 0.45}, {W::Sine, 250, 180, 0.2, 0.05, 0, 0.45}}},
        {"boss3punch",
         2,
         44100,
         0.35,
         {{W::Sine, 140, 45, 0.9, 0.002, 0, 0.3}, {W::Noise, 1, 1, 0.45, 0.001, 0, 0.1}},
         0.2},
        {"bullethit",
         1,
         22050,
         0.15,
         {{W::Noise, 1, 1, 0.6, 0.001, 0, 0.12}, {W::Square, 1200, 400, 0.2, 0.001, 0, 0.1}}},
        {"cartjump", 1, 22050, 0.35, {{W::Square, 200, 600, 0.35, 0.005, 0, 0.3}}},
        {"cartland",
         1,
         22050,
         0.35,
         {{W::Sine, 110, 50, 0.8, 0.002, 0, 0.3}, {W::Noise, 1, 1, 0.4, 0.001, 0, 0.15}}},
        {"dropballoon", 2, 44100, 0.4, {{W::Sine, 700, 200, 0.5, 0.005, 0, 0.35}}},
        {"duck",
         1,
         22050,
         0.3,
         {{W::Saw, 500, 350, 0.4, 0.01, 0, 0.12}, {W::Saw, 480, 330, 0.4, 0.01, 0.14, 0.12}}},
        {"elecbeam",
         2,
         44100,
         0.8,
         {{W::Saw, 60, 62, 0.35, 0.05, 0, 0.75}, {W::Noise, 1, 1, 0.15, 0.05, 0, 0.75}}},
        {"explosion1",
         2,
         44100,
         0.9,
         {{W::Noise, 1, 1, 0.8, 0.003, 0, 0.85}, {W::Sine, 70, 30, 0.7, 0.003, 0, 0.7}}},
        {"firebomb",
         2,
         22050,
         0.7,
         {{W::Noise, 1, 1, 0.6, 0.01, 0, 0.65}, {W::Sine, 120, 40, 0.5, 0.005, 0, 0.5}},
         0.1},
        {"fullballoon", 2, 44100, 0.3, {{W::Sine, 300, 900, 0.45, 0.005, 0, 0.25}}},
        {"hit",
         1,
         22050,
         0.2,
         {{W::Noise, 1, 1, 0.5, 0.001, 0, 0.15}, {W::Square, 300, 150, 0.35, 0.001, 0, 0.15}}},
        {"horse",
         1,
         22050,
         0.2,
         {{W::Sine, 180, 90, 0.7, 0.001, 0, 0.08}, {W::Noise, 1, 1, 0.3, 0.001, 0, 0.05}}},
        {"land1",
         1,
         44100,
         0.25,
         {{W::Sine, 120, 60, 0.7, 0.002, 0, 0.2}, {W::Noise, 1, 1, 0.3, 0.001, 0, 0.08}}},
        {"laser", 2, 44100, 0.3, {{W::Square, 1800, 300, 0.35, 0.001, 0, 0.28}}, -0.2},
        {"pickup",
         2,
         44100,
         0.35,
         {{W::Sine, 660, 660, 0.45, 0.003, 0, 0.12}, {W::Sine, 990, 990, 0.45, 0.003, 0.1, 0.2}}},
        {"playerdie", 2, 22050, 1.0, {{W::Square, 500, 80, 0.4, 0.01, 0, 0.95}}},
        {"playerhurt", 1, 22050, 0.3, {{W::Square, 400, 180, 0.45, 0.002, 0, 0.25}}},
        {"shot1",
         1,
         44100,
         0.25,
         {{W::Noise, 1, 1, 0.6, 0.001, 0, 0.2}, {W::Square, 900, 150, 0.3, 0.001, 0, 0.12}}},
    };
}

// A looping tune: a bass line, a melody on a pentatonic scale and a soft pad, every bar the same
// length so the end joins the start.
std::vector<int16_t> composeTrack(int channels, int rate, int bars, double barSeconds, double rootHz,
                                  const std::vector<int>& melody) {
    // Semitones above the melody's base pitch; from 12 on the scale repeats an octave higher.
    static const double kScale[] = {0, 2, 4, 7, 9, 12, 14, 16};
    const size_t frames = static_cast<size_t>(bars * barSeconds * rate);
    const double noteSeconds = barSeconds / 4.0;
    std::vector<int16_t> out(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / rate;
        // Notes and bars are both derived from t, four notes to a bar, so the melody can't drift
        // against the bass.
        int note = static_cast<int>(t / noteSeconds);
        double inNote = t - note * noteSeconds;
        int bar = static_cast<int>(t / barSeconds);
        // The melody repeats when the tune outlasts it, so it must not be empty, and its entries
        // must not be negative. Eight bars hold 32 notes, which play a 16-note melody exactly
        // twice.
        double step = kScale[melody[note % melody.size()] % 8];
        // The melody sits an octave above the root: with a root of 110 Hz, scale index 5 gives 440
        // Hz.
        double melodyHz = rootHz * 2.0 * std::pow(2.0, step / 12.0);
        // The bass sits an octave below the root and rises five semitones in odd bars: 55 Hz, then
        // about 73.4 Hz.
        double bassHz = rootHz / 2.0 * std::pow(2.0, (bar % 2 == 0 ? 0.0 : 5.0) / 12.0);
        double decay = std::exp(-inNote * 6.0);
        double lead = std::sin(2 * kPiDouble * melodyHz * t) * 0.22 * decay;
        double bass = std::sin(2 * kPiDouble * bassHz * t) * 0.25;
        double pad =
            (std::sin(2 * kPiDouble * rootHz * t) + std::sin(2 * kPiDouble * rootHz * 1.5 * t)) * 0.06;
        for (int c = 0; c < channels; ++c) {
            // In stereo the lead drifts between the sides over about 6.3 s, one gain rising as the
            // other falls; bass and pad stay centred.
            double sway = channels == 2 ? (c == 0 ? 0.8 + 0.2 * std::sin(t) : 0.8 - 0.2 * std::sin(t)) : 1.0;
            double v = (lead * sway + bass + pad) * 32767.0;
            out[i * channels + c] = static_cast<int16_t>(std::fmax(-32768.0, std::fmin(32767.0, v)));
        }
    }
    return out;
}

}  // namespace

QV_GENERATOR_STEP(sounds) {
    bool ok = true;
    for (const SoundRecipe& recipe : recipes()) {
        Writers::PcmSound pcm = Writers::pcm16(render(recipe), recipe.channels, recipe.rate);
        // The write stands before "&& ok", so one failure doesn't keep the remaining sounds from
        // being written. The next function relies on the same order.
        ok = Writers::writeFile(dataFolder + "/sound/" + recipe.name + ".wav", Writers::encodeWav(pcm)) && ok;
    }
    return ok;
}

QV_GENERATOR_STEP(music) {
    // Two recordings, each longer than a segment of the music stream in its own format (a
    // segment holds about 3.7 s of 44.1 kHz stereo and 14.9 s of 22.05 kHz mono), written under
    // every name the levels and the intro use.
    struct Track {
        std::vector<const char*> names;
        int channels;
        int rate;
        int bars;
        double barSeconds;
        double rootHz;
        std::vector<int> melody;
    };
    // The tracks last 16 s and 20 s, which clears the segment lengths given above; fewer bars
    // could break that.
    const Track tracks[] = {
        {{"spaceground", "music_space", "music_boss", "music_ending", "music_base"},
         2,
         44100,
         8,
         2.0,
         110.0,
         {0, 2, 4, 7, 4, 2, 5, 3, 0, 4, 7, 6, 5, 4, 2, 1}},
        {{"music_area1", "music_forest", "music_cave", "music_train", "music_fort"},
         1,
         22050,
         10,
         2.0,
         130.8,
         {0, 1, 2, 4, 2, 1, 3, 2, 4, 5, 4, 2, 1, 0, 2, 3, 0, 2, 1, 0}},
    };
    bool ok = true;
    for (const Track& track : tracks) {
        std::vector<uint8_t> ogg;
        std::vector<int16_t> samples = composeTrack(track.channels, track.rate, track.bars, track.barSeconds,
                                                    track.rootHz, track.melody);
        // A failed encoding skips all names of this track but still lets the next track run.
        if (!Writers::encodeOgg(samples, track.channels, track.rate, 0.3f, ogg)) {
            ok = false;
            continue;
        }
        // The encoded bytes are reused for each name, so a track is composed and encoded only
        // once.
        for (const char* name : track.names)
            ok = Writers::writeFile(dataFolder + "/sound/" + name + ".ogg", ogg) && ok;
    }
    return ok;
}
