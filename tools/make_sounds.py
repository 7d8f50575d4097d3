#!/usr/bin/env python3
"""Writes the game's own sounds into assets/sounds/ (16-bit mono WAV):

  music.wav      a slow, tense loop for the stealth missions
  footsteps.wav  soft steps at a walking pace, looped while the player walks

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


def footsteps(seconds=1.0, steps=2):
    rng = random.Random(7)
    n = int(seconds * RATE)
    out = [0.0] * n
    for k in range(steps):
        start = int(k * n / steps)
        for i in range(int(0.09 * RATE)):
            env = math.exp(-i / (0.018 * RATE))
            thump = math.sin(2 * math.pi * 80.0 * i / RATE)
            out[start + i] += env * (0.5 * thump + 0.35 * (rng.random() * 2 - 1))
    return out


if __name__ == "__main__":
    write("music.wav", music())
    write("footsteps.wav", footsteps())
