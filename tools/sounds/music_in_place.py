#!/usr/bin/python3
"""Finds the music in a recording of the game and tells, half a second at a time, whether it
plays on in its place: the share of each half second that is the music exactly where it should
be (its projection on the music at that place, over the music's own gain) stays near 1. A gap,
a restart or a skip of even a few milliseconds drops it towards 0; effects over the music,
being unrelated to it, leave it near 1.

    music_in_place.py RECORDING.wav MUSIC.ogg   exit 1 if the music is ever out of place
"""
import subprocess
import sys

import numpy as np

RATE = 44100


def load(path):
    raw = subprocess.run(["sox", path, "-t", "f32", "-c", "1", "-r", str(RATE), "-"],
                         capture_output=True, check=True).stdout
    return np.frombuffer(raw, dtype=np.float32).astype(np.float64)


def main():
    heard, music = load(sys.argv[1]), load(sys.argv[2])
    # Where the music starts: correlate 4 s of the recording with its first 10 s.
    start = int(0.5 * RATE)
    part = heard[start:start + 4 * RATE]
    n = 1 << (len(part) + 10 * RATE).bit_length()
    corr = np.fft.irfft(np.fft.rfft(part, n) * np.conj(np.fft.rfft(music[:10 * RATE], n)), n)
    shift = int(np.argmax(corr))
    shift = shift - n if shift > n // 2 else shift
    begin = start + shift
    at = np.arange(len(heard)) - begin
    expected = np.where(at >= 0, music[np.mod(at, len(music))], 0.0)
    fit = slice(max(begin, 0), max(begin, 0) + 4 * RATE)
    gain = np.dot(heard[fit], expected[fit]) / np.dot(expected[fit], expected[fit])
    print(f"music starts at {begin / RATE:.3f} s of the recording, heard at gain {gain:.3f}")
    window, misplaced, checked = RATE // 2, 0, 0
    for i in range(max(begin, 0), len(heard) - window, window):
        want = expected[i:i + window]
        energy = np.dot(want, want)
        if energy < 1e-6:
            continue
        share = np.dot(heard[i:i + window], want) / energy / gain
        checked += 1
        if abs(share - 1) > 0.25:
            misplaced += 1
            print(f"  {i / RATE:7.2f} s: only {share:.2f} of the music is where it should be")
    print(f"{checked} half seconds checked: the music out of place in {misplaced}")
    return 1 if misplaced else 0


if __name__ == "__main__":
    sys.exit(main())
