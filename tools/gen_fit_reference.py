#!/usr/bin/env python3
"""Reference data of the profile-fit tests (tests/data/fitting/), computed with numpy and
scipy independently of the program:

  shapes.txt          areas (scipy.integrate.quad) and full widths at half maximum
                      (scipy.optimize.brentq) of the two peak functions
  fmin.txt            minima of test functions found by scipy.optimize.fmin
  truth_<case>.txt    known-truth distributions: lines of two or three phases (positions
                      from Q / R), Gaussian, Lorentzian or pseudo-Voigt peaks, known
                      scales and widths, noise-free or with seeded Poisson noise; for the
                      noisy case the least-squares optimum (scipy.optimize.least_squares)
                      of the same model with its standard errors; two noise-free cases of
                      narrow Gaussian lines over a wide window, net and on a polynomial
                      background (truth_narrow_net.txt, truth_narrow_gross.txt).

The model: channel x = 1..rdim; a peak of area A at x0 with width w:
  Gauss   A / (sqrt(pi/2) w) exp(-2 (x - x0)^2 / w^2)
  Lorentz (2 A / pi) w / (4 (x - x0)^2 + w^2)
  pseudo-Voigt  Gauss(eta A) + Lorentz((1 - eta) A)
Net distribution = sum over phases of scale x intensity x peak; the gross one adds the
polynomial background b0 + b1 x + b2 x^2, the net target is gross minus that polynomial.
The phase scales are solved at every evaluation by unweighted linear least squares
(normal equations sum P_i P_k, sum y P_i over the window), the non-linear parameters
minimise sum (y - model)^2 / s over the channels of the window measured above 0.
Run: /usr/bin/python3 tools/gen_fit_reference.py
"""
import math
import os

import numpy as np
from scipy import integrate, optimize

PI = 3.14159265358979
OUT = os.path.join(os.path.dirname(__file__), "..", "tests", "data", "fitting")


def gauss(A, x0, w, x):
    return A / (math.sqrt(PI / 2) * w) * np.exp(-2 * (x - x0) ** 2 / w ** 2)


def lorentz(A, x0, w, x):
    return (2 * A / PI) * w / (4 * (x - x0) ** 2 + w ** 2)


def peak(shape, A, x0, w, eta, x):
    if shape == "G":
        return gauss(A, x0, w, x)
    if shape == "L":
        return lorentz(A, x0, w, x)
    return gauss(A * eta, x0, w, x) + lorentz(A * (1 - eta), x0, w, x)


def shapes():
    lines = []
    for name, f in (("gauss", gauss), ("lorentz", lorentz)):
        for A, x0, w in ((1.0, 0.0, 2.0), (3.5, 10.0, 5.0)):
            area = integrate.quad(lambda x: f(A, x0, w, x), -np.inf, np.inf, limit=500)[0]
            top = f(A, x0, w, x0)
            half = optimize.brentq(lambda x: f(A, x0, w, x) - top / 2, x0, x0 + 10 * w, xtol=1e-14)
            lines.append(f"{name} {A!r} {x0!r} {w!r} {area:.15g} {2 * (half - x0):.15g}")
    with open(os.path.join(OUT, "shapes.txt"), "w") as f:
        f.write("# function A x0 w area fwhm\n" + "\n".join(lines) + "\n")


def fmin_cases():
    def rosen(p):
        return (1 - p[0]) ** 2 + 100 * (p[1] - p[0] ** 2) ** 2

    def bowl(p):
        return (p[0] - 3) ** 2 + 2 * (p[1] + 1) ** 2 + 0.5 * (p[2] - 0.25) ** 2 + 1

    out = []
    for name, f, start in (("rosenbrock", rosen, [-1.2, 1.0]), ("bowl", bowl, [0.0, 0.0, 0.0])):
        x = optimize.fmin(f, start, xtol=1e-10, ftol=1e-12, maxiter=20000, maxfun=40000, disp=False)
        out.append(name + " " + " ".join(f"{v:.12g}" for v in x) + f" {f(x):.12g}")
    with open(os.path.join(OUT, "fmin.txt"), "w") as fh:
        fh.write("# function minimum... value\n" + "\n".join(out) + "\n")


PHASES = {
    "A": ([(3.0, 100), (6.0, 40), (8.5, 60), (11.5, 25), (15.0, 30), (17.5, 15)], 20.0),
    "B": ([(4.5, 50), (7.5, 100), (10.0, 30), (13.5, 45), (16.5, 20)], 35.0),
    "C": ([(3.75, 100), (9.25, 35), (12.5, 70), (15.75, 40)], 15.0),
}
RDIM, R_TRUE, BKG = 400, 0.05, (50.0, 0.2, -0.0003)
WINDOW = (30, 380)


def profiles(phases, shape, R, widths, eta, x):
    out = []
    for k, p in enumerate(phases):
        lines, _ = PHASES[p]
        y = np.zeros_like(x)
        for q, inten in lines:
            y += peak(shape, inten, q / R, widths[k], eta, x)
        out.append(y)
    return out


def solve_scales(P, y):
    A = np.array([[np.dot(a, b) for b in P] for a in P])
    b = np.array([np.dot(y, a) for a in P])
    return np.linalg.solve(A, b), A


def write_case(name, phases, shape, widths, eta, per_marker, noisy):
    x = np.arange(1, RDIM + 1, dtype=float)
    scales = [PHASES[p][1] for p in phases]
    net = sum(s * P for s, P in zip(scales, profiles(phases, shape, R_TRUE, widths, eta, x)))
    bkg = BKG[0] + BKG[1] * x + BKG[2] * x ** 2
    gross = net + bkg
    if noisy:
        rng = np.random.default_rng(20261214)
        gross = rng.poisson(gross).astype(float)
    y = gross - bkg
    s = np.maximum(gross, 1.0) if noisy else np.ones_like(x)
    text = [f"rdim {RDIM}", f"R {R_TRUE!r}", f"shape {shape}", f"eta {eta!r}",
            f"window {WINDOW[0]} {WINDOW[1]}", f"permarker {int(per_marker)}", f"noisy {int(noisy)}"]
    for k, p in enumerate(phases):
        lines, scale = PHASES[p]
        text.append(f"phase {p} {scale!r} {widths[k]!r} {len(lines)}")
        text += [f"line {q!r} {i}" for q, i in lines]
    if noisy:
        i0, i1 = WINDOW[0] - 1, WINDOW[1]
        xs, ys, ss = x[i0:i1], y[i0:i1], s[i0:i1]
        nw = 1 if not per_marker else len(phases)

        def unpack(t):
            return t[0], list(t[1:1 + nw]) * (len(phases) if nw == 1 else 1), t[-1] if shape == "V" else eta

        def residual(t):
            R, w, e = unpack(t)
            P = profiles(phases, shape, R, w, e, xs)
            sc, _ = solve_scales(P, ys)
            # Channels measured at 0 or below add nothing to the figure of merit.
            return np.where(ys > 0, (ys - sum(c * q for c, q in zip(sc, P))) / np.sqrt(ss), 0.0)

        t0 = [R_TRUE * 1.002] + [6.3] * nw + ([0.5] if shape == "V" else [])
        fit = optimize.least_squares(residual, t0, x_scale="jac", xtol=1e-14, ftol=1e-14, gtol=1e-14)
        J = fit.jac
        dof = int(np.count_nonzero(ys > 0)) - len(fit.x) - len(phases)
        cov = np.linalg.inv(J.T @ J) * (2 * fit.cost / dof)
        se = np.sqrt(np.diag(cov))
        R, w, e = unpack(fit.x)
        P = profiles(phases, shape, R, w, e, xs)
        sc, A = solve_scales(P, ys)
        # Scale errors: the linear solve's own spread plus the non-linear parameters'.
        Pm = np.array(P)
        Ainv = np.linalg.inv(A)
        lin = Ainv @ (Pm * (ss * (2 * fit.cost / dof))) @ Pm.T @ Ainv
        dsc = []
        for j in range(len(fit.x)):
            h = max(abs(fit.x[j]) * 1e-6, 1e-9)
            t = fit.x.copy()
            t[j] += h
            Rj, wj, ej = unpack(t)
            dsc.append((solve_scales(profiles(phases, shape, Rj, wj, ej, xs), ys)[0] - sc) / h)
        D = np.array(dsc).T
        scse = np.sqrt(np.diag(lin + D @ cov @ D.T))
        names = ["R"] + [f"w{k + 1}" for k in range(nw)] + (["eta"] if shape == "V" else [])
        text += [f"lsq {n} {v!r} {e_!r}" for n, v, e_ in zip(names, fit.x, se)]
        text += [f"lsq scale{k + 1} {v!r} {e_!r}" for k, (v, e_) in enumerate(zip(sc, scse))]
    text.append("channels")
    text += [f"{yy!r} {sv!r}" for yy, sv in zip(y, s)]
    with open(os.path.join(OUT, f"truth_{name}.txt"), "w") as f:
        f.write("\n".join(text) + "\n")


# Two phases of narrow Gaussian lines over a wide window: the cases in which a simplex that
# wanders to widths at or below zero used to settle there. Camera constant 0.1, so a line of
# Q [1/nm] lies at channel 10 Q.
NARROW = {
    "D": ([(14.0, 100), (23.0, 45), (31.5, 60), (40.0, 30), (47.5, 50), (55.0, 20)], 30.0),
    "E": ([(17.5, 100), (26.0, 35), (35.0, 80), (43.5, 40), (51.0, 25)], 55.0),
}
NARROW_RDIM, NARROW_R, NARROW_WIDTH, NARROW_WINDOW = 640, 0.1, 4.0, (100, 580)
NARROW_BKG = (40.0, 0.05, -5e-05)


def write_narrow_case(name, gross):
    """Noise-free; `gross`: the channels hold the phases on the order-2 polynomial NARROW_BKG
    (a line "bkg b0 b1 b2"), else the net distribution alone."""
    x = np.arange(1, NARROW_RDIM + 1, dtype=float)
    y = np.zeros_like(x)
    for lines, scale in NARROW.values():
        for q, inten in lines:
            y += scale * gauss(inten, q / NARROW_R, NARROW_WIDTH, x)
    text = [f"rdim {NARROW_RDIM}", f"R {NARROW_R!r}", "shape G", "eta 1.0",
            f"window {NARROW_WINDOW[0]} {NARROW_WINDOW[1]}", "permarker 0", "noisy 0"]
    if gross:
        y = y + NARROW_BKG[0] + NARROW_BKG[1] * x + NARROW_BKG[2] * x ** 2
        text.append("bkg " + " ".join(repr(b) for b in NARROW_BKG))
    for p, (lines, scale) in NARROW.items():
        text.append(f"phase {p} {scale!r} {NARROW_WIDTH!r} {len(lines)}")
        text += [f"line {q!r} {i}" for q, i in lines]
    text.append("channels")
    text += [f"{yy!r} 1.0" for yy in y]
    with open(os.path.join(OUT, f"truth_{name}.txt"), "w") as f:
        f.write("\n".join(text) + "\n")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    shapes()
    fmin_cases()
    write_case("two_pv_common", ["A", "B"], "V", [6.0, 6.0], 0.6, False, False)
    write_case("two_g_permarker", ["A", "B"], "G", [5.5, 7.0], 1.0, True, False)
    write_case("three_l_common", ["A", "B", "C"], "L", [6.0, 6.0, 6.0], 0.0, False, False)
    write_case("two_pv_noisy", ["A", "B"], "V", [6.0, 6.0], 0.6, False, True)
    write_narrow_case("narrow_net", False)
    write_narrow_case("narrow_gross", True)
