#!/usr/bin/python3
"""Writes the fixtures of the R-profile mean-line test to tests/data/roughness_mean_line/.

Each profile_<name>.txt holds a measured-like profile; expected_<name>.txt holds Ra, Rq, Rsk, Rku,
Rp and Rv of its roughness profile computed here with numpy, independently of the program: the
Gaussian mean line (weighting function exp(-pi (x / (alpha lc))^2), alpha = sqrt(ln 2 / pi),
truncated at |x| <= lc and normalised to sum 1), the roughness profile as profile minus mean line,
and every height taken from that mean line as it stands, over the evaluation length (five sampling
lengths between a start-up and a run-off section of one cut-off each).

Run with /usr/bin/python3 (Debian's numpy): /usr/bin/python3 tests/calc/make_mean_line_fixtures.py
"""
import os

import numpy as np

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "roughness_mean_line")

N = 2800
DX_MM = 0.002
CUTOFF_MM = 0.8
SECTIONS = 5
C = 400  # start-up points: int(0.8 / 5.6 * 2800)
D = 400  # points per sampling length: (2800 - 800) / 5


def gaussian_mean_line(z):
    alpha = np.sqrt(np.log(2.0) / np.pi)
    half = int(np.floor(CUTOFF_MM / DX_MM + 1e-9))
    x = np.arange(-half, half + 1) * DX_MM
    w = np.exp(-np.pi * (x / (alpha * CUTOFF_MM)) ** 2)
    line = np.empty_like(z)
    for i in range(len(z)):
        lo, hi = max(0, i - half), min(len(z), i + half + 1)
        weights = w[lo - i + half:hi - i + half]
        line[i] = np.dot(weights, z[lo:hi]) / weights.sum()
    return line


def parameters(z):
    r = z - gaussian_mean_line(z)
    h = r[C:C + D * SECTIONS]  # heights from the mean line, as they stand
    rq = np.sqrt(np.mean(h ** 2))
    sections = h.reshape(SECTIONS, D)
    rp = np.maximum(sections.max(axis=1), 0.0).mean()
    rv = np.maximum(-sections.min(axis=1), 0.0).mean()
    return dict(ra=np.mean(np.abs(h)), rq=rq, rsk=np.mean(h ** 3) / rq ** 3,
                rku=np.mean(h ** 4) / rq ** 4, rp=rp, rv=rv, mean_of_roughness=h.mean())


def smooth(noise, width):
    return np.convolve(noise, np.ones(width) / width, mode="same")


def make_profiles():
    rng = np.random.default_rng(21920)
    x = np.arange(N) * DX_MM
    profiles = []
    # Turned: waviness, feed marks of a round tool nose (cusps pointing down), noise.
    feed = 0.09
    phase = np.mod(x, feed) - feed / 2
    marks = 40.0 * phase ** 2 - 0.03
    z = 2.0 * np.sin(2 * np.pi * x / 2.9) + 0.3 * x + marks + smooth(rng.normal(0, 0.08, N), 5)
    profiles.append(("turned", z))
    # Plateau-honed: smoothed noise with its tops cut flat and deep, narrow valleys.
    base = smooth(rng.normal(0, 1.2, N), 11)
    z = np.minimum(base, 0.5) - 2.5 * (rng.random(N) < 0.01) * rng.random(N)
    z = smooth(z, 3) + 0.8 * np.sin(2 * np.pi * x / 4.1)
    profiles.append(("plateau", z))
    # Pure roughness: smoothed noise about zero, no waviness.
    z = smooth(rng.normal(0, 0.7, N), 7)
    profiles.append(("roughness", z))
    return profiles


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, z in make_profiles():
        text = ["%.17g" % v for v in z]
        z = np.array(text, dtype=np.float64)  # exactly what the test reads back
        with open(os.path.join(OUT, "profile_%s.txt" % name), "w") as f:
            f.write("# written by tests/calc/make_mean_line_fixtures.py\n")
            f.write("heights %d\n" % len(z))
            f.write("".join(t + "\n" for t in text))
        with open(os.path.join(OUT, "expected_%s.txt" % name), "w") as f:
            f.write("# written by tests/calc/make_mean_line_fixtures.py\n")
            for key, value in parameters(z).items():
                f.write("%s %r\n" % (key, float(value)))


if __name__ == "__main__":
    main()
