// covert_soundgen: synthesises every sound and piece of music the game
// ships as WAV files (mono, 16-bit, 22 050 Hz): the weapons' shots, reloads
// and empty clicks, footsteps on concrete and metal, impacts, an explosion,
// the alarm, a door, a fire's crackle, UI clicks and the menus' swipe, a
// squad leader's radio orders, a menu track and the missions' tracks (short
// loops whose end meets their start). Noise comes from seeded integer
// generators and every sample is quantised to 16 bits, so a rebuild gives
// the committed files byte for byte.
//
//   covert_soundgen OUTPUT_FOLDER   (writes sounds/ and music/ inside it)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "pcm_sounds.h"

namespace {

constexpr int kRate = 22050;
constexpr float kPi = 3.14159265f;

using Samples = std::vector<float>;

class Noise {
public:
    explicit Noise(uint32_t seed) : m_state(seed * 2654435761u + 1) {}
    float next() {
        m_state = m_state * 1664525u + 1013904223u;
        return float(int32_t(m_state >> 8) - (1 << 23)) / float(1 << 23);
    }

private:
    uint32_t m_state;
};

Samples silence(float seconds) { return Samples(size_t(seconds * kRate), 0.0f); }

// A one-pole low-pass; `cutoff` in Hz.
void lowPass(Samples& s, float cutoff) {
    const float a = 1 - std::exp(-2 * kPi * cutoff / kRate);
    float y = 0;
    for (float& x : s) x = y += a * (x - y);
}

void highPass(Samples& s, float cutoff) {
    Samples low = s;
    lowPass(low, cutoff);
    for (size_t i = 0; i < s.size(); ++i) s[i] -= low[i];
}

float envelope(float t, float attack, float decay) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Adds `part` into `into` from `at` seconds, growing it as needed.
void add(Samples& into, const Samples& part, float at, float gain = 1) {
    const size_t start = size_t(at * kRate);
    if (into.size() < start + part.size()) into.resize(start + part.size(), 0.0f);
    for (size_t i = 0; i < part.size(); ++i) into[start + i] += part[i] * gain;
}

Samples noiseBurst(float seconds, float attack, float decay, float cutoff, uint32_t seed) {
    Noise n(seed);
    Samples s(size_t(seconds * kRate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = n.next() * envelope(float(i) / kRate, attack, decay);
    lowPass(s, cutoff);
    return s;
}

// A sine sweeping from `from` to `to` Hz over the sound, decaying.
Samples thump(float seconds, float from, float to, float decay) {
    Samples s(size_t(seconds * kRate));
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        phase += 2 * kPi * (to + (from - to) * std::exp(-t * 30)) / kRate;
        s[i] = std::sin(phase) * envelope(t, 0.002f, decay);
    }
    return s;
}

// A short metallic tick: a few inharmonic partials.
Samples click(float pitch, float decay, uint32_t seed) {
    Samples s(size_t(0.08f * kRate));
    const float partials[] = {1.0f, 2.76f, 5.40f};
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        float v = 0;
        for (float p : partials) v += std::sin(2 * kPi * pitch * p * t) / p;
        s[i] = v * envelope(t, 0.0005f, decay);
    }
    add(s, noiseBurst(0.02f, 0.0005f, 0.003f, 6000, seed), 0, 0.5f);
    return s;
}

Samples shot(float body, float crack, float tail, uint32_t seed) {
    Samples s = noiseBurst(tail * 4, 0.001f, tail, crack, seed);
    add(s, thump(tail * 3, body * 3, body, tail * 0.6f), 0, 0.9f);
    return s;
}

Samples reload(float pitch, int clicks, uint32_t seed) {
    Samples s = silence(0.1f);
    add(s, noiseBurst(0.15f, 0.01f, 0.04f, 2500, seed), 0.0f, 0.5f);  // magazine out
    add(s, click(pitch * 0.8f, 0.02f, seed + 1), 0.25f);
    add(s, noiseBurst(0.12f, 0.01f, 0.03f, 2500, seed + 2), 0.45f, 0.5f);  // magazine in
    for (int c = 0; c < clicks; ++c)
        add(s, click(pitch * (1.0f + 0.15f * float(c)), 0.015f, seed + 3 + uint32_t(c)), 0.6f + 0.12f * float(c));
    return s;
}

Samples footstep(float cutoff, float ring, uint32_t seed) {
    Samples s = noiseBurst(0.18f, 0.004f, 0.03f, cutoff, seed);
    if (ring > 0) add(s, click(ring, 0.05f, seed + 1), 0.0f, 0.25f);
    add(s, thump(0.12f, 160, 70, 0.03f), 0, 0.5f);
    return s;
}

Samples explosion() {
    Samples s = noiseBurst(2.2f, 0.005f, 0.45f, 900, 71);
    add(s, thump(1.5f, 120, 35, 0.4f), 0, 1.2f);
    Samples crackle = noiseBurst(1.0f, 0.002f, 0.15f, 5000, 72);
    add(s, crackle, 0.02f, 0.3f);
    return s;
}

// Two tones alternating, twice a second; the loop holds whole cycles.
Samples alarm() {
    Samples s(size_t(2.0f * kRate));
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        const float f = std::fmod(t, 0.5f) < 0.25f ? 880.0f : 660.0f;
        phase += 2 * kPi * f / kRate;
        const float square = std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5;
        s[i] = square * 0.5f;
    }
    return s;
}

// A fire's loop: a low roar of filtered noise under the pops and snaps of
// burning wood at uneven moments; what rings past the end comes back in at
// the start, so it loops without a seam.
Samples fire() {
    const float seconds = 3.0f;
    const size_t length = size_t(seconds * kRate);
    // The roar runs on past the end and fades across its own start, so the
    // loop's end leads into its beginning.
    const size_t fade = size_t(0.2f * kRate);
    Noise roarNoise(91);
    Samples s(length + fade);
    for (float& x : s) x = roarNoise.next();
    lowPass(s, 300);
    lowPass(s, 600);
    for (size_t i = 0; i < fade; ++i) {
        const float w = float(i) / float(fade);
        s[i] = s[i] * w + s[length + i] * (1 - w);
    }
    s.resize(length);
    for (float& x : s) x *= 2.5f;
    Noise timing(92);
    float at = 0.02f;
    for (uint32_t k = 0; at < seconds; ++k) {
        const float size = 0.5f + 0.5f * std::fabs(timing.next());
        Samples pop = noiseBurst(0.04f, 0.0005f, 0.004f + 0.006f * size, 4000 + 3000 * size, 100 + k);
        highPass(pop, 700);
        add(s, pop, at, 0.6f * size);
        at += 0.03f + 0.12f * std::fabs(timing.next());
    }
    for (size_t i = length; i < s.size(); ++i) s[i - length] += s[i];
    s.resize(length);
    return s;
}

Samples door() {
    Samples s = silence(0.9f);
    // A hinge's creak: a buzzing tone gliding up.
    Samples creak(size_t(0.6f * kRate));
    float phase = 0;
    for (size_t i = 0; i < creak.size(); ++i) {
        const float t = float(i) / kRate;
        phase += 2 * kPi * (180 + 140 * t) / kRate;
        creak[i] = (std::fmod(phase, 2 * kPi) / kPi - 1) * envelope(t, 0.05f, 0.3f) * 0.4f;
    }
    lowPass(creak, 1800);
    add(s, creak, 0);
    add(s, thump(0.3f, 110, 60, 0.08f), 0.62f, 0.9f);
    add(s, noiseBurst(0.2f, 0.002f, 0.04f, 1500, 81), 0.62f, 0.5f);
    return s;
}

// Music: a bar-based loop. Notes are MIDI numbers; 0 rests.
float midi(int note) { return 440.0f * std::pow(2.0f, float(note - 69) / 12.0f); }

struct Voice {
    std::vector<int> notes;  // one per step
    float gain;
    int harmonics;  // odd harmonics added, 1: a sine
    float decay;    // seconds
};

Samples music(float bpm, int steps, const std::vector<Voice>& voices, bool drums, uint32_t seed) {
    const float step = 60.0f / bpm / 4;  // sixteenths
    Samples s(size_t(step * float(steps) * kRate), 0.0f);
    for (const Voice& v : voices)
        for (int i = 0; i < steps; ++i) {
            const int note = v.notes[size_t(i) % v.notes.size()];
            if (!note) continue;
            const float f = midi(note);
            Samples tone(size_t(std::min(v.decay * 3, step * 8) * kRate));
            for (size_t k = 0; k < tone.size(); ++k) {
                const float t = float(k) / kRate;
                float x = 0;
                for (int h = 1; h <= v.harmonics; h += 2) x += std::sin(2 * kPi * f * float(h) * t) / float(h);
                tone[k] = x * envelope(t, 0.005f, v.decay);
            }
            add(s, tone, step * float(i), v.gain);
        }
    if (drums)
        for (int i = 0; i < steps; ++i) {
            if (i % 8 == 0) add(s, thump(0.25f, 150, 50, 0.08f), step * float(i), 0.6f);
            if (i % 8 == 4) add(s, noiseBurst(0.2f, 0.001f, 0.05f, 4000, seed + uint32_t(i)), step * float(i), 0.3f);
            if (i % 2 == 1) {
                Samples hat = noiseBurst(0.05f, 0.0005f, 0.01f, 9000, seed + 100 + uint32_t(i));
                highPass(hat, 5000);
                add(s, hat, step * float(i), 0.25f);
            }
        }
    // What rings past the end comes back in at the start, so the loop is seamless.
    const size_t length = size_t(step * float(steps) * kRate);
    for (size_t i = length; i < s.size(); ++i) s[i - length] += s[i];
    s.resize(length);
    return s;
}

void normalise(Samples& s, float peak) {
    float top = 0;
    for (float x : s) top = std::max(top, std::fabs(x));
    if (top > 0)
        for (float& x : s) x *= peak / top;
}

void put16(std::ofstream& out, uint16_t v) { out.put(char(v & 0xff)), out.put(char(v >> 8)); }
void put32(std::ofstream& out, uint32_t v) { put16(out, uint16_t(v & 0xffff)), put16(out, uint16_t(v >> 16)); }

bool writeWav(const std::filesystem::path& file, const soundgen::Pcm& s) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const uint32_t bytes = uint32_t(s.size() * 2);
    out.write("RIFF", 4), put32(out, 36 + bytes), out.write("WAVE", 4);
    out.write("fmt ", 4), put32(out, 16), put16(out, 1), put16(out, 1), put32(out, kRate), put32(out, kRate * 2);
    put16(out, 2), put16(out, 16);
    out.write("data", 4), put32(out, bytes);
    for (int16_t x : s) put16(out, uint16_t(x));
    if (out) return true;
    std::cerr << "covert_soundgen: cannot write " << file.string() << "\n";
    return false;
}

// Normalised to `peak` and rounded to 16 bits.
soundgen::Pcm quantise(Samples s, float peak) {
    normalise(s, peak);
    soundgen::Pcm out;
    out.reserve(s.size());
    for (float x : s) out.push_back(int16_t(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f)));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: covert_soundgen OUTPUT_FOLDER\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(root / "sounds", ec);
    std::filesystem::create_directories(root / "music", ec);
    struct Entry {
        std::string file;
        std::function<Samples()> make;
        float peak;
    };
    const std::vector<Entry> entries = {
        {"sounds/pistol_shot.wav", [] { return shot(140, 5000, 0.05f, 1); }, 0.9f},
        {"sounds/rifle_shot.wav", [] { return shot(110, 6500, 0.07f, 2); }, 0.9f},
        {"sounds/shotgun_shot.wav", [] { return shot(70, 3500, 0.12f, 3); }, 0.95f},
        {"sounds/sniper_shot.wav", [] { return shot(90, 8000, 0.18f, 4); }, 0.95f},
        {"sounds/pistol_reload.wav", [] { return reload(1900, 1, 11); }, 0.6f},
        {"sounds/rifle_reload.wav", [] { return reload(1500, 2, 12); }, 0.6f},
        {"sounds/shotgun_reload.wav", [] { return reload(1100, 2, 13); }, 0.6f},
        {"sounds/sniper_reload.wav", [] { return reload(1300, 3, 14); }, 0.6f},
        {"sounds/empty_click.wav", [] { return click(2400, 0.01f, 21); }, 0.5f},
        {"sounds/footstep_concrete.wav", [] { return footstep(1200, 0, 31); }, 0.5f},
        {"sounds/footstep_metal.wav", [] { return footstep(3000, 900, 32); }, 0.5f},
        // The player's walk as one loop: two strides a second on concrete.
        {"sounds/footsteps.wav",
         [] {
             Samples s = silence(2.0f);
             for (int i = 0; i < 4; ++i)
                 add(s, footstep(1100 + 150 * float(i % 2), 0, 33 + uint32_t(i)), 0.5f * float(i), i % 2 ? 0.85f : 1);
             s.resize(size_t(2.0f * kRate));
             return s;
         },
         0.45f},
        {"sounds/impact_concrete.wav", [] { return noiseBurst(0.25f, 0.001f, 0.04f, 3000, 41); }, 0.7f},
        {"sounds/impact_metal.wav",
         [] {
             Samples s = click(1300, 0.12f, 42);
             add(s, noiseBurst(0.1f, 0.001f, 0.02f, 7000, 43), 0, 0.6f);
             return s;
         },
         0.7f},
        {"sounds/explosion.wav", explosion, 0.95f},
        {"sounds/alarm.wav", alarm, 0.6f},
        {"sounds/door.wav", door, 0.6f},
        {"sounds/fire.wav", fire, 0.5f},
        {"sounds/ui_click.wav", [] { return click(3200, 0.008f, 51); }, 0.4f},
        {"sounds/ui_back.wav", [] { return click(1800, 0.012f, 52); }, 0.4f},
        // A calm minor progression for the menu, 8 bars at 84 beats a minute.
        {"music/menu.wav",
         [] {
             return music(
                 84, 64,
                 {{{57, 0, 0, 0, 0, 0, 0, 0, 53, 0, 0, 0, 0, 0, 0, 0, 48, 0, 0, 0, 0, 0, 0, 0, 55, 0, 0, 0, 0, 0, 0, 0},
                   0.5f,
                   3,
                   0.9f},
                  {{69, 0, 72, 0, 76, 0, 72, 0, 65, 0, 69, 0, 72, 0, 69, 0,
                    64, 0, 67, 0, 72, 0, 67, 0, 67, 0, 71, 0, 74, 0, 71, 0},
                   0.25f,
                   1,
                   0.35f}},
                 false, 61);
         },
         0.5f},
        // Stealth: a low pulse and a sparse high figure.
        {"music/mission_stealth.wav",
         [] {
             return music(
                 96, 64,
                 {{{38, 0, 0, 38, 0, 0, 38, 0, 41, 0, 0, 41, 0, 0, 40, 0}, 0.55f, 5, 0.25f},
                  {{0, 0, 0, 0, 74, 0, 0, 0, 0, 0, 0, 0, 73, 0, 0, 0, 0, 0, 0, 0, 77, 0, 0, 0, 0, 0, 0, 0, 76, 0, 0, 0},
                   0.15f,
                   1,
                   0.6f}},
                 true, 71);
         },
         0.5f},
        // Assault: a driving bass line over a full beat.
        {"music/mission_assault.wav",
         [] {
             return music(128, 64,
                          {{{40, 40, 52, 40, 40, 52, 43, 45, 40, 40, 52, 40, 47, 45, 43, 42}, 0.5f, 5, 0.12f},
                           {{64, 0, 0, 0, 67, 0, 0, 0, 71, 0, 0, 0, 69, 0, 67, 0}, 0.2f, 3, 0.2f}},
                          true, 81);
         },
         0.55f},
    };
    for (const Entry& e : entries)
        if (!writeWav(root / e.file, quantise(e.make(), e.peak))) return 1;
    for (const soundgen::PcmSound& e : soundgen::pcmSounds())
        if (!writeWav(root / e.file, e.make())) return 1;
    return 0;
}
