#!/usr/bin/env python3
"""Writes the game's own sounds into assets/sounds/ (16-bit mono WAV), beside
those of tools/soundgen (footsteps.wav and explosion.wav among them):

  music.wav      a slow, tense loop for the stealth missions
  shot_*.wav     the player's guns (pistol, rifle, shotgun, sniper), knife.wav
  guard_shot.wav a guard's rifle, a little duller
  reload.wav     two clicks of a magazine going in
  radio_*.wav    a squad leader's orders over the radio: squelch, a few
                 syllables of a voice-like buzz, squelch

Run from anywhere: python3 tools/make_sounds.py
"""
import math
import os
import random
import struct
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "sounds")


def write(name, samples):
    os.makedirs(OUT, exist_ok=True)
    with wave.open(os.path.join(OUT, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples))


def music(seconds=8.0):
    # A low pulse under a minor figure; both fit the loop length exactly.
    notes = [110.0, 130.81, 123.47, 98.0]  # A2 C3 B2 G2
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        note = notes[int(t / (seconds / len(notes))) % len(notes)]
        beat = (t * 2.0) % 1.0
        pulse = math.exp(-beat * 6.0) * math.sin(2 * math.pi * 55.0 * t) * 0.35
        pad = math.sin(2 * math.pi * note * t) * 0.18 + math.sin(2 * math.pi * note * 1.5 * t) * 0.07
        out.append(pulse + pad)
    return out


def shot(seconds, pitch, decay, body, seed):
    # A crack of noise over a falling low thump.
    rng = random.Random(seed)
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        env = math.exp(-t / decay)
        crack = (rng.random() * 2 - 1) * math.exp(-t / (decay * 0.35))
        thump = math.sin(2 * math.pi * pitch * t * (1 - 0.5 * t / seconds)) * body
        out.append(env * (0.7 * crack + thump))
    return out


def clicks(times, seconds=0.5):
    rng = random.Random(11)
    n = int(seconds * RATE)
    out = [0.0] * n
    for start in times:
        s0 = int(start * RATE)
        for i in range(int(0.03 * RATE)):
            if s0 + i < n:
                out[s0 + i] += math.exp(-i / (0.004 * RATE)) * (rng.random() * 2 - 1) * 0.8
    return out


def radio(syllables, seed, pitch=135.0):
    # Squelch, then one buzzing syllable each (a vowel-like pair of
    # resonances over a sawtooth whose pitch falls a little), then squelch.
    rng = random.Random(seed)
    squelch = int(0.12 * RATE)
    syl = int(0.22 * RATE)
    gap = int(0.06 * RATE)
    out = [(rng.random() * 2 - 1) * 0.35 for _ in range(squelch)]
    phase = 0.0
    for k, (vowel_a, vowel_b) in enumerate(syllables):
        for i in range(syl):
            t = i / syl
            f0 = pitch * (1.08 - 0.16 * t) * (1.0 - 0.05 * k)
            phase += f0 / RATE
            saw = 2 * (phase % 1.0) - 1
            tt = i / RATE
            formants = 0.6 * math.sin(2 * math.pi * vowel_a * tt) + 0.4 * math.sin(2 * math.pi * vowel_b * tt)
            env = math.sin(math.pi * t) ** 0.6
            out.append(env * (0.35 * saw * (0.6 + 0.4 * formants) + 0.04 * (rng.random() * 2 - 1)))
        out.extend((rng.random() * 2 - 1) * 0.03 for _ in range(gap))
    out.extend((rng.random() * 2 - 1) * 0.3 * (1 - i / squelch) for i in range(squelch))
    return out


if __name__ == "__main__":
    write("music.wav", music())
    write("shot_pistol.wav", shot(0.35, 140.0, 0.06, 0.5, 1))
    write("shot_rifle.wav", shot(0.3, 120.0, 0.05, 0.55, 2))
    write("shot_shotgun.wav", shot(0.6, 80.0, 0.12, 0.8, 3))
    write("shot_sniper.wav", shot(0.9, 70.0, 0.18, 0.7, 4))
    write("knife.wav", [x * 0.4 for x in shot(0.15, 900.0, 0.03, 0.1, 5)])
    write("guard_shot.wav", [x * 0.7 for x in shot(0.35, 110.0, 0.07, 0.5, 6)])
    write("reload.wav", clicks([0.05, 0.32]))
    write("radio_take_position.wav", radio([(700, 1200), (500, 1800), (800, 1100), (400, 2200)], 21))
    write("radio_get_in.wav", radio([(450, 1900), (650, 1000), (350, 2400)], 22, pitch=120.0))
