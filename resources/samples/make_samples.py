#!/usr/bin/python3
"""Writes the two sample datasets of the Help menu (run with /usr/bin/python3; needs numpy).

profile.txt: a surface profile of 4000 points at 0.5 um spacing (2 mm): the measured primary
profile and its waviness and roughness parts, heights in micrometres, whitespace-separated text.
phase.csv: a phase signal recorded at 100 Hz with a time-of-day column (CSV, ";" cells): two
channels of wrapped phase in radians, for unwrapping and filtering.
"""
import numpy as np
from pathlib import Path

here = Path(__file__).resolve().parent
rng = np.random.default_rng(20261217)

# --- surface profile ---
n = 4000
x_mm = np.arange(n) * 0.0005
waviness = 0.8 * np.sin(2 * np.pi * x_mm / 0.8) + 0.3 * np.sin(2 * np.pi * x_mm / 0.25 + 0.7)
# Turned-surface roughness: feed marks every 0.08 mm plus random scratches.
feed = 0.6 * np.abs(np.sin(np.pi * x_mm / 0.08)) - 0.38
scratches = np.convolve(rng.normal(0.0, 0.12, n), np.ones(5) / 5, mode="same")
roughness = feed + scratches
roughness -= roughness.mean()
primary = waviness + roughness + 0.15 * x_mm  # slight tilt of the part
with open(here / "profile.txt", "w", newline="\n") as f:
    f.write("Primary Waviness Roughness\n")
    for p, w, r in zip(primary, waviness, roughness):
        f.write(f"{p:.5f} {w:.5f} {r:.5f}\n")

# --- phase signal ---
m = 3000
t_s = np.arange(m) / 100.0
start_s = 8 * 3600 + 15 * 60  # 08:15:00
phase_a = 2 * np.pi * 0.35 * t_s + 0.4 * np.sin(2 * np.pi * 0.02 * t_s) + rng.normal(0, 0.03, m)
phase_b = -2 * np.pi * 0.12 * t_s + 1.0 + rng.normal(0, 0.05, m)
wrap = lambda p: np.angle(np.exp(1j * p))
with open(here / "phase.csv", "w", newline="\n") as f:
    f.write("Time;Phase A;Phase B\n")
    for k in range(m):
        s = start_s + k / 100.0
        hh, rem = divmod(int(round(s * 100)), 360000)
        mm, rem = divmod(rem, 6000)
        ss, cs = divmod(rem, 100)
        f.write(f"{hh:02d}:{mm:02d}:{ss:02d}.{cs:02d};{wrap(phase_a[k]):.5f};{wrap(phase_b[k]):.5f}\n")
