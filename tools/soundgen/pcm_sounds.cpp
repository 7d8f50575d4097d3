/*
 * Builds a table that pairs output paths with callables, and no samples exist until a caller runs
 * an entry's make. The gun, reload, radio and music recipes build a waveform in doubles, then pass
 * it through one quantising step that applies gain, clamps and converts; the swipe works in floats
 * and writes 16-bit samples itself. Recipes that need noise start a generator from a fixed seed
 * inside the call. They share no mutable state, so entries can run in any order or repeatedly with
 * the same result, but the order of noise draws inside a recipe is part of its sound.
 */
#include "pcm_sounds.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace soundgen {
namespace {

// Recipes turn seconds into sample counts with this. A Pcm carries no rate, so playback at another
// one changes both pitch and length.
constexpr int kRate = 22050;
constexpr double kPi = 3.141592653589793;

// MT19937 seeded from one 32-bit key word, giving doubles in [0, 1) with 53
// random bits. These recipes were first tuned on this exact sequence, and
// the committed files hold its draws, so it stays this generator.
class Twister {
public:
    explicit Twister(uint32_t seed) {
        m_state[0] = 19650218u;
        for (uint32_t i = 1; i < kSize; ++i) m_state[i] = 1812433253u * (m_state[i - 1] ^ (m_state[i - 1] >> 30)) + i;
        // The key is a single word, so the key index is always 0 and no index term is added beside
        // the seed.
        uint32_t i = 1;
        for (uint32_t k = kSize; k; --k) {
            m_state[i] = (m_state[i] ^ ((m_state[i - 1] ^ (m_state[i - 1] >> 30)) * 1664525u)) + seed;
            // Each word mixes in the one before it, so on wrapping the last word is copied to slot
            // 0 to keep that chain going for slot 1.
            if (++i >= kSize) m_state[0] = m_state[kSize - 1], i = 1;
        }
        for (uint32_t k = kSize - 1; k; --k) {
            m_state[i] = (m_state[i] ^ ((m_state[i - 1] ^ (m_state[i - 1] >> 30)) * 1566083941u)) - i;
            if (++i >= kSize) m_state[0] = m_state[kSize - 1], i = 1;
        }
        // A set top bit guarantees a state that is not all zero, which the recurrence could never
        // leave.
        m_state[0] = 0x80000000u;
    }

    double random() {
        // The 27 bits of a go above the 26 bits of b: a * 2^26 + b, divided by 2^53. The first
        // draw must be a, or the sequence changes.
        const uint32_t a = next() >> 5, b = next() >> 6;
        return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
    }
    double signedRandom() { return random() * 2 - 1; }

private:
    static constexpr uint32_t kSize = 624;

    uint32_t next() {
        // The index starts at kSize, so the first draw refills the table. The refill works in
        // place, and from k = 227 on, k + 397 wraps to words already renewed in this pass, so the
        // loop has to run upwards.
        if (m_index >= kSize) {
            for (uint32_t k = 0; k < kSize; ++k) {
                const uint32_t y = (m_state[k] & 0x80000000u) | (m_state[(k + 1) % kSize] & 0x7fffffffu);
                m_state[k] = m_state[(k + 397) % kSize] ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
            }
            m_index = 0;
        }
        uint32_t y = m_state[m_index++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        return y ^ (y >> 18);
    }

    uint32_t m_state[kSize];
    uint32_t m_index = kSize;
};

using Wave = std::vector<double>;

// Clamped and cut (not rounded) to a slightly quieter full scale than 16 bits.
Pcm quantise(const Wave& w, double gain = 1) {
    Pcm out;
    out.reserve(w.size());
    // Gain comes before the clamp, so a gain below 1 can bring peaks back into range: 1.25 at gain
    // 0.4 becomes 16000, while at gain 1 it is held at 32000. Without the clamp, the cast could
    // overflow int16_t.
    for (double x : w) out.push_back(int16_t(std::clamp(x * gain, -1.0, 1.0) * 32000));
    return out;
}

// A low pulse under a minor figure; both fit the loop length exactly.
Wave stealthLoop(double seconds = 8.0) {
    const double notes[] = {110.0, 130.81, 123.47, 98.0};  // A2 C3 B2 G2
    const int n = int(seconds * kRate);
    Wave out;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        // Each note holds for a quarter of the loop, 2 s by default, so t = 5 picks index 2,
        // 123.47 Hz.
        const double note = notes[int(t / (seconds / 4)) % 4];
        // Runs from 0 to 1 twice a second and restarts the pulse's decay each time. The pulse and
        // pad weights add up to 0.6, so this loop never reaches the clamp.
        const double beat = std::fmod(t * 2.0, 1.0);
        const double pulse = std::exp(-beat * 6.0) * std::sin(2 * kPi * 55.0 * t) * 0.35;
        const double pad = std::sin(2 * kPi * note * t) * 0.18 + std::sin(2 * kPi * note * 1.5 * t) * 0.07;
        out.push_back(pulse + pad);
    }
    return out;
}

// A crack of noise over a falling low thump.
Wave shot(double seconds, double pitch, double decay, double body, uint32_t seed) {
    Twister rng(seed);
    const int n = int(seconds * kRate);
    Wave out;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double env = std::exp(-t / decay);
        // This decay multiplies with env below, so the noise dies about four times as fast as the
        // thump: near 0.016 s against 0.06 s for the pistol.
        const double crack = rng.signedRandom() * std::exp(-t / (decay * 0.35));
        // The phase is quadratic in t, which makes the frequency pitch * (1 - t / seconds). The
        // pistol's 140 Hz is down to 70 Hz halfway and reaches zero at the end.
        const double thump = std::sin(2 * kPi * pitch * t * (1 - 0.5 * t / seconds)) * body;
        out.push_back(env * (0.7 * crack + thump));
    }
    return out;
}

// Adds a 30 ms noise burst at each start time, in seconds from zero up, fading with a 4 ms time
// constant. Bursts that overlap are summed, and one running past the end is cut there.
Wave clicks(const std::vector<double>& times, double seconds = 0.5) {
    Twister rng(11);
    const int n = int(seconds * kRate);
    Wave out(size_t(n), 0.0);
    for (double start : times) {
        const int s0 = int(start * kRate);
        for (int i = 0; i < int(0.03 * kRate); ++i)
            if (s0 + i < n) out[size_t(s0 + i)] += std::exp(-i / (0.004 * kRate)) * rng.signedRandom() * 0.8;
    }
    return out;
}

// Squelch, then one buzzing syllable each (a vowel-like pair of resonances
// over a sawtooth whose pitch falls a little), then squelch.
Wave radio(const std::vector<std::pair<double, double>>& syllables, uint32_t seed, double pitch = 135.0) {
    Twister rng(seed);
    const int squelch = int(0.12 * kRate), syllable = int(0.22 * kRate), gap = int(0.06 * kRate);
    Wave out;
    for (int i = 0; i < squelch; ++i) out.push_back(rng.signedRandom() * 0.35);
    // Phase is accumulated and kept across syllables, so the gliding pitch never makes the
    // sawtooth jump. Computing it as f0 * t would bend the glide.
    double phase = 0.0;
    for (size_t k = 0; k < syllables.size(); ++k) {
        const auto [vowelA, vowelB] = syllables[k];
        for (int i = 0; i < syllable; ++i) {
            const double t = double(i) / syllable;
            // Falls from 1.08 to about 0.92 of the pitch within a syllable, and each later
            // syllable starts 5% of the base lower: 145.8 Hz for the first at 135, 138.5 Hz for
            // the second.
            const double f0 = pitch * (1.08 - 0.16 * t) * (1.0 - 0.05 * double(k));
            phase += f0 / kRate;
            const double saw = 2 * std::fmod(phase, 1.0) - 1;
            const double tt = double(i) / kRate;
            const double formants = 0.6 * std::sin(2 * kPi * vowelA * tt) + 0.4 * std::sin(2 * kPi * vowelB * tt);
            // Zero at the start, which hides the restart of the resonances' time. t stays below 1,
            // so the sine is never negative and pow gets a valid base.
            const double env = std::pow(std::sin(kPi * t), 0.6);
            // The resonances scale the sawtooth by 0.2 to 1 rather than being added to it.
            out.push_back(env * (0.35 * saw * (0.6 + 0.4 * formants) + 0.04 * rng.signedRandom()));
        }
        for (int i = 0; i < gap; ++i) out.push_back(rng.signedRandom() * 0.03);
    }
    for (int i = 0; i < squelch; ++i) out.push_back(rng.signedRandom() * 0.3 * (1 - double(i) / squelch));
    return out;
}

// A short breath of filtered noise that falls away: the carousel's page turn.
Pcm swipe() {
    const int count = kRate * 18 / 100;
    Pcm samples(static_cast<size_t>(count));
    uint32_t seed = 12345;
    float low = 0, band = 0;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits, centred on zero, give -1 up to just under 1, and a float holds them
        // exactly.
        const float noise = float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 23);
        const float t = float(i) / float(count);
        const float cutoff = 0.05f + 0.25f * t;  // the sweep rises as it passes
        // Two one-pole low-passes in series; their difference, used below, keeps the band between
        // them. The second must read the first's new value.
        low += cutoff * (noise - low);
        band += cutoff * (low - band);
        // The square root moves the sine's top from halfway to a quarter of the way in, and (1 -
        // t) makes the tail fall faster.
        const float envelope = std::sin(3.14159265f * std::sqrt(t)) * (1 - t);
        samples[size_t(i)] = int16_t(std::clamp((low - band) * envelope * 3.2f, -1.0f, 1.0f) * 32000);
    }
    return samples;
}

}  // namespace

std::vector<PcmSound> pcmSounds() {
    return {
        {"sounds/music.wav", [] { return quantise(stealthLoop()); }},
        {"sounds/shot_pistol.wav", [] { return quantise(shot(0.35, 140.0, 0.06, 0.5, 1)); }},
        {"sounds/shot_rifle.wav", [] { return quantise(shot(0.3, 120.0, 0.05, 0.55, 2)); }},
        {"sounds/shot_shotgun.wav", [] { return quantise(shot(0.6, 80.0, 0.12, 0.8, 3)); }},
        {"sounds/shot_sniper.wav", [] { return quantise(shot(0.9, 70.0, 0.18, 0.7, 4)); }},
        {"sounds/knife.wav", [] { return quantise(shot(0.15, 900.0, 0.03, 0.1, 5), 0.4); }},
        // A guard's rifle, a little duller than the player's.
        {"sounds/guard_shot.wav", [] { return quantise(shot(0.35, 110.0, 0.07, 0.5, 6), 0.7); }},
        // Two clicks of a magazine going in.
        {"sounds/reload.wav",
         [] {
             return quantise(clicks({0.05, 0.32}));
         }},
        {"sounds/radio_take_position.wav",
         [] {
             return quantise(radio({{700, 1200}, {500, 1800}, {800, 1100}, {400, 2200}}, 21));
         }},
        {"sounds/radio_get_in.wav",
         [] {
             return quantise(radio({{450, 1900}, {650, 1000}, {350, 2400}}, 22, 120.0));
         }},
        {"sounds/swipe.wav", swipe},
    };
}

}  // namespace soundgen
