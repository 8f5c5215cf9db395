#!/usr/bin/python3
"""Writes the reference results of the kit's filter tests into tests/data/kit_filters/.

Run with Debian's python3 (numpy, scipy):  /usr/bin/python3 tests/kit/make_filter_fixtures.py
Every file holds raw little-endian doubles. The references are computed here independently of the
kit: explicit weighted least squares per point, numpy convolution, scipy banded and dense solvers,
and scipy.ndimage grey morphology.
"""
import math
import os

import numpy as np
import scipy.linalg
import scipy.ndimage

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "kit_filters")
MISSING = np.finfo(float).max
ALPHA0 = math.sqrt(math.log(2.0) / math.pi)
ALPHA2 = 0.7309134280946764  # (1 + u) exp(-u) = 1/2, u = pi alpha^2


def save(name, values):
    np.asarray(values, dtype="<f8").tofile(os.path.join(OUT, name + ".f64"))


def profile_a(n=600, dx=0.001):
    """Waviness, roughness and noise, heights in micrometres."""
    rng = np.random.default_rng(7)
    x = np.arange(n) * dx
    return (2.0 * np.sin(2 * np.pi * x / 0.35) + 0.8 * np.sin(2 * np.pi * x / 0.031 + 0.4)
            + 0.3 * x / (n * dx) + 0.25 * rng.standard_normal(n))


def gauss_weights(dx, cutoff, degree):
    alpha = ALPHA2 if degree == 2 else ALPHA0
    m = int(math.floor(cutoff * alpha / ALPHA0 / dx * (1 + 1e-12)))
    u = np.arange(-m, m + 1)
    return m, np.exp(-np.pi * (u * dx / (alpha * cutoff)) ** 2)


def regression(z, present, dx, cutoff, degree, closed, mark_missing=False):
    """Weighted local polynomial fit at every point, straight from the definition; with
    mark_missing the samples of weight 0 get the missing-value marker."""
    n = len(z)
    m, g = gauss_weights(dx, cutoff, degree)
    h = max(m, 1)
    out = np.empty(n)
    for i in range(n):
        u = np.arange(-m, m + 1)
        j = i + u
        if closed:
            j = j % n
            keep = np.ones_like(u, dtype=bool)
        else:
            keep = (j >= 0) & (j < n)
        u, j, w = u[keep], j[keep], g[keep] * present[j[keep]]
        t = u / h
        a = np.vander(t, degree + 1, increasing=True)
        lhs = a.T @ (w[:, None] * a)
        rhs = a.T @ (w * np.where(present[j] > 0, z[j], 0.0))
        out[i] = np.linalg.solve(lhs, rhs)[0]
    return np.where(present > 0, out, MISSING) if mark_missing else out


def spline_matrix(n, dx, cutoff, closed):
    alpha = 1.0 / (2.0 * math.sin(math.pi * min(dx / cutoff, 0.5)))
    rows = n if closed else n - 2
    d = np.zeros((rows, n))
    for k in range(rows):
        for c, off in zip((1.0, -2.0, 1.0), (0, 1, 2)):
            d[k, (k + off) % n] += c
    return alpha ** 4 * (d.T @ d)


def spline_open_banded(z, weights, dx, cutoff):
    """(W + alpha^4 Q) w = W z through scipy's symmetric banded solver."""
    n = len(z)
    a = np.diag(weights) + spline_matrix(n, dx, cutoff, False)
    band = np.zeros((3, n))  # upper form for solveh_banded
    band[2] = np.diag(a)
    band[1, 1:] = np.diag(a, 1)
    band[0, 2:] = np.diag(a, 2)
    return scipy.linalg.solveh_banded(band, weights * np.where(weights > 0, z, 0.0))


def robust(z, smooth):
    """Biweight reweighting as the kit states it: c = 4.4478 median |r|, stop when no point moved by
    more than 1e-4 c, after 100 passes, or when c falls below 1e-7 of the largest height."""
    line = smooth(np.ones(len(z)))
    for _ in range(100):
        c = 4.4478 * np.median(np.abs(z - line))
        if not c > 1e-7 * np.max(np.abs(z)):
            break
        q = (z - line) / c
        weights = np.where(np.abs(q) < 1.0, (1.0 - q * q) ** 2, 0.0)
        new = smooth(weights)
        change = np.max(np.abs(new - line))
        line = new
        if change <= 1e-4 * c:
            break
    return line


def robust_fixtures(z, dx):
    spiked = z.copy()
    spiked[[50, 200, 201, 450]] += [15.0, -12.0, -12.0, 20.0]
    save("profile_a_spikes", spiked)
    save("robust_open_d1_lc050", robust(spiked, lambda w: regression(spiked, w, dx, 0.050, 1, False)))
    save("robust_closed_d2_lc050", robust(spiked, lambda w: regression(spiked, w, dx, 0.050, 2, True)))
    save("robust_spline_open_lc050", robust(spiked, lambda w: spline_open_banded(spiked, w, dx, 0.050)))


def morphology_fixtures():
    n, dx = 300, 0.001
    rng = np.random.default_rng(11)
    x = np.arange(n) * dx
    z = 3.0 * np.sin(2 * np.pi * x / 0.13) + 0.6 * rng.standard_normal(n)
    z[[60, 61, 150, 220]] -= [9.0, 7.0, 12.0, 6.0]  # narrow valleys
    z[[100, 250]] += [8.0, 5.0]                     # narrow peaks
    save("morph_profile", z)
    elements = {
        "disc20": 1000.0 * (np.sqrt(np.maximum(0.0, 0.020 ** 2 - (np.arange(-20, 21) * dx) ** 2)) - 0.020),
        "disc50": 1000.0 * (np.sqrt(np.maximum(0.0, 0.050 ** 2 - (np.arange(-50, 51) * dx) ** 2)) - 0.050),
        "segment60": np.zeros(61),
        "segment200": np.zeros(201),
    }
    for name, b in elements.items():
        # Samples beyond the ends take no part: pad with -inf for dilations and +inf for erosions.
        def dil(v):
            return scipy.ndimage.grey_dilation(v, structure=b, mode="constant", cval=-np.inf)

        def ero(v):
            return scipy.ndimage.grey_erosion(v, structure=b, mode="constant", cval=np.inf)

        results = {"dilation": dil(z), "erosion": ero(z), "opening": dil(ero(z)), "closing": ero(dil(z))}
        # Away from the ends the compositions are scipy's own opening and closing.
        m = len(b) // 2
        inner = slice(2 * m, n - 2 * m)
        assert np.allclose(results["opening"][inner], scipy.ndimage.grey_opening(z, structure=b)[inner])
        assert np.allclose(results["closing"][inner], scipy.ndimage.grey_closing(z, structure=b)[inner])
        for op, values in results.items():
            save("morph_%s_%s" % (op, name), values)


def main():
    os.makedirs(OUT, exist_ok=True)
    dx = 0.001
    z = profile_a()
    n = len(z)
    ones = np.ones(n)
    save("profile_a", z)

    # Gaussian filter: interior = plain convolution with the normalised ISO weights; the whole line
    # (ends renormalised) from the degree-0 fit.
    for cutoff, tag in ((0.080, "lc080"), (0.020, "lc020")):
        m, g = gauss_weights(dx, cutoff, 0)
        interior = np.convolve(z, g / g.sum(), mode="valid")
        full = regression(z, ones, dx, cutoff, 0, False)
        assert np.allclose(full[m:n - m], interior, atol=1e-12)
        save("gauss_interior_" + tag, interior)
        save("gauss_open_" + tag, full)
    m, g = gauss_weights(dx, 0.080, 0)
    wrapped = np.zeros(n)
    np.add.at(wrapped, np.arange(-m, m + 1) % n, g / g.sum())
    closed = np.array([np.dot(wrapped, np.roll(z, -i)) for i in range(n)])
    save("gauss_closed_lc080", closed)

    # Regression filters, degree 0..2, open and closed, long (FFT) and short (direct) kernels.
    for degree in (0, 1, 2):
        save("regression_open_d%d_lc050" % degree, regression(z, ones, dx, 0.050, degree, False))
        save("regression_closed_d%d_lc050" % degree, regression(z, ones, dx, 0.050, degree, True))
    save("regression_open_d2_lc010", regression(z, ones, dx, 0.010, 2, False))
    gaps = ones.copy()
    gaps[[5, 100, 101, 102, 300, 599]] = 0.0
    zg = np.where(gaps > 0, z, MISSING)
    save("profile_a_gaps", zg)
    save("regression_open_d2_lc050_gaps", regression(z, gaps, dx, 0.050, 2, False, mark_missing=True))

    # Spline filters.
    save("spline_open_lc050", spline_open_banded(z, ones, dx, 0.050))
    save("spline_open_lc050_gaps", np.where(gaps > 0, spline_open_banded(z, gaps, dx, 0.050), MISSING))
    a = np.eye(n) + spline_matrix(n, dx, 0.050, True)
    save("spline_closed_lc050", np.linalg.solve(a, z))
    a = np.diag(gaps) + spline_matrix(n, dx, 0.050, True)
    save("spline_closed_lc050_gaps", np.where(gaps > 0, np.linalg.solve(a, gaps * np.where(gaps > 0, z, 0.0)), MISSING))

    # ISO 13565-1: plateau with deep narrow valleys; two passes of the Gaussian filter with the
    # valleys below the first mean line suppressed.
    rng = np.random.default_rng(3)
    plateau = 0.2 * rng.standard_normal(n)
    for start in range(20, n, 45):
        plateau[start:start + 6] -= 8.0 * np.hanning(6) + 2.0
    save("plateau_profile", plateau)
    first = regression(plateau, ones, dx, 0.080, 0, False)
    second = regression(np.maximum(plateau, first), ones, dx, 0.080, 0, False)
    save("iso13565_1_plateau_lc080", second)

    robust_fixtures(z, dx)
    morphology_fixtures()


if __name__ == "__main__":
    main()
