#!/usr/bin/python3
"""Writes the fixtures of the ISO 4287 and ISO 13565-2 kit tests to tests/data/kit_parameters/.

Each profile_<name>.txt holds a profile and the evaluation arguments; expected_<name>.txt holds the
parameters of that profile computed here with numpy, independently of the kit, from the same
definitions (stated at the top of kit/iso4287/fnciso4287.cpp and kit/iso13565/iso13565_2.cpp).

Run with /usr/bin/python3 (Debian's numpy): /usr/bin/python3 tests/kit/make_parameter_fixtures.py
"""
import os
import sys

import numpy as np

MISSING = np.finfo(np.float64).max
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "kit_parameters")


# ---------------------------------------------------------------- ISO 4287

def seven_point_slopes(z, dx_mm):
    """Local slopes (plain ratio) at every point with three neighbours on each side."""
    k = np.array([-1.0, 9.0, -45.0, 0.0, 45.0, -9.0, 1.0])  # weights of z[i-3] .. z[i+3]
    windows = np.lib.stride_tricks.sliding_window_view(z, 7)
    return windows @ k / (60.0 * dx_mm) / 1000.0


def runs_of(z):
    """Peak (z > 0) and valley runs between interpolated mean-line crossings."""
    peak = z > 0
    change = np.nonzero(peak[1:] != peak[:-1])[0] + 1  # first index of each new run
    crossings = (change - 1) + z[change - 1] / (z[change - 1] - z[change])
    starts = np.concatenate(([0.0], crossings))
    ends = np.concatenate((crossings, [float(len(z) - 1)]))
    first_index = np.concatenate(([0], change))
    signed = np.where(peak, z, -z)
    extremes = np.maximum.reduceat(signed, first_index)
    kinds = peak[first_index]
    runs = []
    for j in range(len(first_index)):
        runs.append(dict(peak=bool(kinds[j]), start=starts[j], end=ends[j], extreme=extremes[j],
                         open_start=(j == 0), open_end=(j == len(first_index) - 1)))
    return runs


def profile_elements(z, min_height, min_width_points):
    runs = runs_of(z)
    # Pass 1: each run too low or too narrow goes into the run kept before it.
    kept = []
    for r in runs:
        significant = r["extreme"] >= min_height and r["end"] - r["start"] >= min_width_points
        if significant:
            kept.append(dict(r))
        elif kept:
            last = kept[-1]
            last["end"], last["open_end"] = r["end"], r["open_end"]
            if last["peak"] == r["peak"]:
                last["extreme"] = max(last["extreme"], r["extreme"])
    # Pass 2: kept runs of the same kind that now meet are one run.
    merged = []
    for r in kept:
        if merged and merged[-1]["peak"] == r["peak"]:
            last = merged[-1]
            last["end"], last["open_end"] = r["end"], r["open_end"]
            last["extreme"] = max(last["extreme"], r["extreme"])
        else:
            merged.append(r)
    widths, heights = [], []
    j = 0
    while j + 1 < len(merged):
        p, v = merged[j], merged[j + 1]
        if p["peak"] and not p["open_start"] and not v["open_end"]:
            widths.append(v["end"] - p["start"])
            heights.append(p["extreme"] + v["extreme"])
            j += 2
        else:
            j += 1
    return np.array(widths), np.array(heights)


def iso4287(heights, d, nsl, c, dx_mm):
    # Heights from the mean line as they stand: the kit takes out no level of its own.
    z = np.asarray(heights[c:c + d * nsl], dtype=np.float64)
    rq = np.sqrt(np.mean(z ** 2))
    sections = z.reshape(nsl, d)
    # A section without a peak (or valley) counts it as 0.
    rp_i = np.maximum(sections.max(axis=1), 0.0)
    rv_i = np.maximum(-sections.min(axis=1), 0.0)
    rz_i = rp_i + rv_i
    slopes = seven_point_slopes(z, dx_mm)
    rdq = np.sqrt(np.mean(slopes ** 2))
    rda = np.mean(np.abs(slopes))
    widths, el_heights = profile_elements(z, 0.1 * rz_i.mean(), 0.01 * d)
    r = dict(
        ra=np.mean(np.abs(z)), rq=rq, rsk=np.mean(z ** 3) / rq ** 3, rku=np.mean(z ** 4) / rq ** 4,
        rt=z.max() - z.min(), rz=rz_i.mean(), rp=rp_i.mean(), rv=rv_i.mean(),
        rz1max=rz_i.max(), rpmax=rp_i.max(), rvmax=rv_i.max(), rdq=rdq, rda=rda,
        rlq=2 * np.pi * rq / rdq / 1000.0, rla=2 * np.pi * np.mean(np.abs(z)) / rda / 1000.0)
    if len(widths) == 0:
        sys.exit("fixture profile has no complete profile element")
    r["rsm"] = widths.mean() * dx_mm
    r["rc"] = el_heights.mean()
    r["rpc"] = 10.0 / r["rsm"]
    for i in range(nsl):
        r["rz_%d" % i], r["rp_%d" % i], r["rv_%d" % i] = rz_i[i], rp_i[i], rv_i[i]
    return r


# ---------------------------------------------------------------- ISO 13565-2

def iso13565_2(heights, m_points, c):
    curve = np.sort(np.asarray(heights[c:c + m_points], dtype=np.float64))[::-1]
    m = len(curve)
    ratio = 100.0 * np.arange(1, m + 1) / m
    k = int(np.floor(0.4 * m + 0.5))
    drops = curve[:m - k] - curve[k:]
    r1 = int(np.argmin(drops))  # first of equal minima
    slope, intercept = np.polyfit(ratio[r1:r1 + k + 1], curve[r1:r1 + k + 1], 1)
    upper, lower = intercept, intercept + 100.0 * slope

    def ratio_at(h):
        below = np.nonzero(curve < h)[0]
        if len(below) == 0:
            return 100.0
        i = below[0]
        if i == 0:
            return 0.0
        return float(np.interp(h, [curve[i], curve[i - 1]], [ratio[i], ratio[i - 1]]))

    mr1, mr2 = ratio_at(upper), ratio_at(lower)
    a1 = np.sum(np.clip(curve - upper, 0, None)) * 100.0 / m
    a2 = np.sum(np.clip(lower - curve, 0, None)) * 100.0 / m
    return dict(rk=upper - lower, mr1=mr1, mr2=mr2,
                rpk=2 * a1 / mr1 if mr1 > 0 else 0.0,
                rvk=2 * a2 / (100.0 - mr2) if mr2 < 100 else 0.0,
                rpk_star=max(curve[0] - upper, 0.0), rvk_star=max(lower - curve[-1], 0.0),
                a1=a1, a2=a2, t=intercept, m=slope, r1=r1, r2=r1 + k,
                curve_first=curve[0], curve_middle=curve[m // 2], curve_last=curve[-1])


# ---------------------------------------------------------------- profiles

def smooth(noise, width):
    return np.convolve(noise, np.ones(width) / width, mode="same")


def make_profiles():
    rng = np.random.default_rng(4287)
    profiles = []
    # Ground-like: smoothed noise with small ripples (the discrimination limits matter), a small
    # offset from the mean line (which must stay in the heights) and a remainder after the run-off
    # section.
    d, nsl, c = 240, 5, 60
    n = 2 * c + d * nsl + 3
    x = np.arange(n)
    z = 0.2 + smooth(rng.normal(0, 1.5, n), 9) + 0.15 * np.sin(2 * np.pi * x / 7.3)
    profiles.append(("ground", z, d, nsl, c, 0.8 / d))
    # Plateau-like: tops cut flat at 1.6 µm and heights on a 0.05 µm grid, so the material-ratio
    # curve holds long runs of equal heights (ties in the sort, the secant and Mr1/Mr2).
    d, nsl, c = 150, 5, 25
    n = 2 * c + d * nsl
    z = smooth(rng.normal(0, 2.0, n), 5)
    z = np.minimum(z, 1.6)
    z = np.round(z / 0.05) * 0.05
    profiles.append(("plateau", z, d, nsl, c, 0.25 / d))
    return profiles


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, z, d, nsl, c, dx in make_profiles():
        z = np.round(z, 6)  # the file holds exactly the numbers both sides evaluate
        with open(os.path.join(OUT, "profile_%s.txt" % name), "w") as f:
            f.write("# written by tests/kit/make_parameter_fixtures.py\n")
            f.write("dx_mm %r\npoints_per_sampling_length %d\nsampling_lengths %d\nstart %d\n"
                    % (float(dx), d, nsl, c))
            f.write("heights %d\n" % len(z))
            f.write("".join("%.6f\n" % v for v in z))
        # Parse back what was written, as the test does.
        z = np.array(["%.6f" % v for v in z], dtype=np.float64)
        expected = {}
        for key, value in iso4287(z, d, nsl, c, dx).items():
            expected["iso4287." + key] = value
        for key, value in iso13565_2(z, len(z) - 2 * c, c).items():
            expected["iso13565_2." + key] = value
        with open(os.path.join(OUT, "expected_%s.txt" % name), "w") as f:
            f.write("# written by tests/kit/make_parameter_fixtures.py\n")
            for key, value in expected.items():
                f.write("%s %r\n" % (key, float(value) if not isinstance(value, int) else value))


if __name__ == "__main__":
    main()
