#!/usr/bin/env python3
"""Reference data of the non-negative phase-scale tests (tests/data/fitting/), computed with
numpy and scipy independently of the program.

  truth_nnls_three.txt  a net distribution of three phases whose lines share channels
                        (A: 180/300/340 at 50/100/100, B: 180/300 at 100/40, C: 300/340 at
                        100/100), Gaussian lines of width 5, true scales 0.369/0.429/0.180,
                        each measured line off its list intensity by a factor 0.94..1.33
                        (texture). The expected scales are scipy.optimize.nnls of the same
                        profiles over the fitting window ("expect nnls<k>"); the unconstrained
                        least-squares solve ("expect free<k>") has negative components, and
                        the solve that drops every negative phase at once ("expect dropall<k>")
                        misses phase B.
  truth_three_pv_poly.txt, truth_three_pv_spline.txt three pseudo-Voigt phases with
                        scales 25/20/40 over a background, with 13 background points between
                        the lines ("bkgpoint <channel>"): the background an order-2
                        polynomial, or the clamped cubic spline through the points (the
                        program's spline background, which keeps the height of its first and
                        last point beyond them) at the polynomial's heights.
  truth_three_l_spline.txt the same three phases with Lorentzian lines over the spline
                        background, no noise.
  truth_nnls_four.txt   a net distribution of four phases of Gaussian lines sharing channels,
                        each measured line off its list intensity (texture). The active set
                        takes a phase in, takes it out again when a later phase joins and
                        must take it back in: a solve that never takes a phase back, or that
                        takes a phase in only when its gain is above 1e-2 of the size of its
                        terms (instead of 1e-9), reports a phase absent that the optimum
                        holds ("expect noreadmit<k>", "expect coarse<k>"); scipy's nnls gives
                        "expect nnls<k>" (phase 4 is not there: its unconstrained scale is
                        below zero).
  truth_varied_poly.txt, truth_varied_spline.txt the three pseudo-Voigt phases and a fourth
                        whose lines lie on lines of the others that are measured weaker than
                        their list intensities (so that its unconstrained scale is below
                        zero), over the polynomial or spline background with noise, three of
                        the 13 background points moved onto lines of phases A, B and C
                        (so that the profiles less the background's answer to them have
                        negative parts, and a gain that adds M x instead of taking it
                        away misleads the solve). With the
                        background refitted through the points lowered by the lines, the
                        model is y - rest(s) + P s with rest(s) = y - L (h - P_pts s) (L the
                        refit, linear in the point heights h): the scales that minimise its
                        residual are the non-negative least squares of t = y - L h over the
                        columns P - L P_pts ("expect nnls<k>", scipy's nnls and, the same,
                        lsq_linear with bounds), with the background refitted at them
                        ("expect bkg<k>": the polynomial's coefficients, or the spline's
                        heights at the points).

  truth_varied_normal.txt the three pseudo-Voigt phases over a Normal background of a few
                        counts with Poisson noise, three background points on lines: the
                        scales that minimise the residual of the model with the background
                        refitted through the points lowered by the lines (the program's
                        Normal refit, not linear in the scales) by scipy's least_squares and
                        Newton steps on the exact gradient ("expect opt<k>"), and the
                        background's coefficients there ("expect bkgcoef2", "bkgcoef0").

The peak of area A at x0 with width w (channels): A / (sqrt(pi/2) w) exp(-2 (x - x0)^2 / w^2)
(Gauss), (2 A / pi) w / (4 (x - x0)^2 + w^2) (Lorentz), pseudo-Voigt Gauss(eta A) +
Lorentz((1 - eta) A); a line of Q [1/nm] lies at channel Q / R. The scales of the phases'
unit-scale profiles P_k are solved by unweighted least squares over the channels of the
window, here with the constraint that no scale is negative.
Run: /usr/bin/python3 tools/gen_fit_nnls.py
"""
import os

import numpy as np
from scipy import interpolate, optimize

PI = 3.14159265358979
OUT = os.path.join(os.path.dirname(__file__), "..", "tests", "data", "fitting")


def spline_background(pts, h):
    """The program's spline background through the points (pts, h): the cubic spline with
    zero slope at both ends (scipy's clamped CubicSpline), held at the height of its first
    and last point beyond them."""
    pts = np.asarray(pts, float)
    spline = interpolate.CubicSpline(pts, h, bc_type=((1, 0.0), (1, 0.0)))
    return lambda t: spline(np.clip(t, pts[0], pts[-1]))


def gauss(A, x0, w, x):
    return A / (np.sqrt(PI / 2) * w) * np.exp(-2 * (x - x0) ** 2 / w ** 2)


def lorentz(A, x0, w, x):
    return (2 * A / PI) * w / (4 * (x - x0) ** 2 + w ** 2)


def header(rdim, R, shape, eta, window):
    return [f"rdim {rdim}", f"R {R!r}", f"shape {shape}", f"eta {eta!r}", f"window {window[0]} {window[1]}",
            "permarker 0", "noisy 0"]


def drop_all(P, y):
    """The solve that drops every phase solved at or below zero at once and never takes one back."""
    active = np.ones(P.shape[1], bool)
    while True:
        z = np.zeros(P.shape[1])
        if active.any():
            z[active] = np.linalg.lstsq(P[:, active], y, rcond=None)[0]
        bad = active & (z <= 0)
        if not bad.any():
            return z
        active &= ~bad


def gaussian_phases(rdim, R, width, window, phases):
    """A net distribution of phases of Gaussian lines (name, true scale, lines of channel, list
    intensity and measured factor): the file's header and phase lines, the measured channels
    y, the unit-scale profiles P over the window and y over the window."""
    x = np.arange(1, rdim + 1, dtype=float)
    y = np.zeros(rdim)
    text = header(rdim, R, "G", 1.0, window)
    profiles = []
    for name, scale, lines in phases:
        text.append(f"phase {name} {scale!r} {width!r} {len(lines)}")
        prof = np.zeros(rdim)
        for ch, inten, factor in lines:
            q = ch * R
            text.append(f"line {q!r} {inten}")
            x0 = q / R  # as the program places the line
            prof += gauss(inten, x0, width, x)
            y += scale * gauss(inten * factor, x0, width, x)
        profiles.append(prof)
    i0, i1 = window[0] - 1, window[1]
    return text, y, np.array(profiles).T[i0:i1], y[i0:i1]


def nnls_three():
    rdim, R, width, window = 400, 0.05, 5.0, (150, 370)
    # Phase: name, true scale, lines (channel, list intensity, measured factor).
    phases = [
        ("A", 0.369, [(180, 50, 0.99), (300, 100, 0.94), (340, 100, 1.33)]),
        ("B", 0.429, [(180, 100, 0.94), (300, 40, 0.95)]),
        ("C", 0.180, [(300, 100, 1.12), (340, 100, 1.31)]),
    ]
    text, y, P, yw = gaussian_phases(rdim, R, width, window, phases)
    s_nnls, residual = optimize.nnls(P, yw, maxiter=1000)
    s_free = np.linalg.lstsq(P, yw, rcond=None)[0]
    s_drop = drop_all(P, yw)
    assert (s_free < 0).sum() >= 1 and s_nnls[1] > 0 and s_drop[1] == 0
    # The optimality conditions of the answer: no zero scale's gradient would lower the residual.
    g = P.T @ (yw - P @ s_nnls)
    assert all(g[k] <= 1e-9 * np.abs(P.T @ yw).max() for k in range(3) if s_nnls[k] == 0)
    for k in range(3):
        text.append(f"expect nnls{k + 1} {s_nnls[k]!r}")
        text.append(f"expect free{k + 1} {s_free[k]!r}")
        text.append(f"expect dropall{k + 1} {s_drop[k]!r}")
    text.append(f"expect nnlsresidual {residual ** 2!r}")
    text.append(f"expect dropallresidual {np.sum((yw - P @ s_drop) ** 2)!r}")
    text.append("channels")
    text += [f"{v!r} 1.0" for v in y]
    with open(os.path.join(OUT, "truth_nnls_three.txt"), "w") as f:
        f.write("\n".join(text) + "\n")


def active_set(M, q, tol=1e-9, readmit=True):
    """The program's active set on the normal equations (M, q): from all scales 0, the phase
    with the largest gain q - M x above tol x the size of its terms is taken in; a solve that
    drives a scale to 0 or below moves as far as the set stays non-negative and takes that
    phase out (for good when readmit is False)."""
    n = len(q)
    x = np.zeros(n)
    inn, waiting, banned = [], set(), set()
    for _ in range(3 * n + 10):
        best, gain = -1, 0.0
        for i in range(n):
            if i in inn or i in waiting or i in banned:
                continue
            g = q[i] - M[i] @ x
            if g > tol * (abs(q[i]) + np.sum(np.abs(M[i] * x))) and (best < 0 or g > gain):
                best, gain = i, g
        if best < 0:
            return x
        inn.append(best)
        while True:
            S = sorted(inn)
            z = np.zeros(n)
            z[S] = np.linalg.solve(M[np.ix_(S, S)], q[S])
            if all(z[i] > 0 for i in S):
                x = z
                waiting.clear()
                break
            alpha, stop = 1.0, -1
            for i in S:
                if z[i] <= 0:
                    a = x[i] / (x[i] - z[i]) if x[i] > z[i] else 0.0
                    if stop < 0 or a < alpha:
                        alpha, stop = a, i
            x = x + alpha * (z - x)
            for i in S:
                if i == stop or not x[i] > 0:
                    inn.remove(i)
                    x[i] = 0.0
                    if not readmit:
                        banned.add(i)
            if not inn:
                break
    return x


def nnls_four():
    rdim, R, width, window = 400, 0.05, 5.0, (150, 370)
    phases = [
        ("A", 0.106, [(220, 40, 1.32), (180, 100, 0.76), (260, 20, 1.18)]),
        ("B", 0.967, [(260, 60, 1.23), (300, 40, 0.9)]),
        ("C", 0.572, [(260, 60, 1.25), (300, 20, 1.25)]),
        ("D", 0.379, [(180, 20, 0.71), (260, 40, 1.02)]),
    ]
    text, y, P, yw = gaussian_phases(rdim, R, width, window, phases)
    s_nnls, _ = optimize.nnls(P, yw, maxiter=1000)
    M, q = P.T @ P, P.T @ yw
    s_ours = active_set(M, q)
    s_noreadmit = active_set(M, q, readmit=False)
    s_coarse = active_set(M, q, tol=1e-2)
    s_free = np.linalg.lstsq(P, yw, rcond=None)[0]
    assert np.allclose(s_ours, s_nnls, rtol=1e-9, atol=1e-12)
    assert s_free[3] < 0 and s_nnls[3] == 0 and s_nnls[0] > 0.1
    assert s_noreadmit[0] == 0 and s_coarse[0] == 0
    for k in range(4):
        text.append(f"expect nnls{k + 1} {s_nnls[k]!r}")
        text.append(f"expect noreadmit{k + 1} {s_noreadmit[k]!r}")
        text.append(f"expect coarse{k + 1} {s_coarse[k]!r}")
    text.append("channels")
    text += [f"{v!r} 1.0" for v in y]
    with open(os.path.join(OUT, "truth_nnls_four.txt"), "w") as f:
        f.write("\n".join(text) + "\n")


def three_pv_gross():
    """Three pseudo-Voigt phases (scales 25/20/40) over a background, 13 background points,
    each midway between two neighbouring lines (at least 1.1 widths from every line): one
    file with the background the order-2 polynomial b0 + b1 x + b2 x^2, one with the cubic
    spline through the points with zero slope at both ends (scipy's clamped CubicSpline, the
    program's spline background) through the polynomial's heights there."""
    rdim, R, width, eta, window = 400, 0.05, 6.0, 0.6, (30, 380)
    phases = [
        ("A", 25.0, [(3.0, 100), (6.0, 40), (8.5, 60), (11.5, 25), (15.0, 30), (17.5, 15)]),
        ("B", 20.0, [(4.5, 50), (7.5, 100), (10.0, 30), (13.5, 45), (16.5, 20)]),
        ("C", 40.0, [(3.75, 100), (9.25, 35), (12.5, 70), (15.75, 40)]),
    ]
    bkg = (400.0, 1.5, -0.003)
    x = np.arange(1, rdim + 1, dtype=float)
    centres = sorted(q / R for _, _, lines in phases for q, _ in lines)
    points = [35] + [int(np.round((a + b) / 2)) for a, b in zip(centres, centres[1:])][:12]
    assert len(points) == 13 and all(min(abs(p - c) for c in centres) >= 1.1 * width for p in points)

    def poly(t):
        return bkg[0] + bkg[1] * t + bkg[2] * t ** 2

    spline = spline_background(points, poly(np.array(points, float)))
    for name, background in (("three_pv_poly", poly(x)), ("three_pv_spline", spline(x))):
        y = background.copy()
        text = header(rdim, R, "V", eta, window)
        for pname, scale, lines in phases:
            text.append(f"phase {pname} {scale!r} {width!r} {len(lines)}")
            for q, inten in lines:
                text.append(f"line {q!r} {inten}")
                x0 = q / R
                y += scale * (gauss(inten * eta, x0, width, x) + lorentz(inten * (1 - eta), x0, width, x))
        text.append("bkg " + " ".join(repr(b) for b in bkg))
        text += [f"bkgpoint {p}" for p in points]
        text.append("channels")
        text += [f"{v!r} 1.0" for v in y]
        with open(os.path.join(OUT, f"truth_{name}.txt"), "w") as f:
            f.write("\n".join(text) + "\n")


PV_PHASES = [
    ("A", 25.0, [(3.0, 100), (6.0, 40), (8.5, 60), (11.5, 25), (15.0, 30), (17.5, 15)]),
    ("B", 20.0, [(4.5, 50), (7.5, 100), (10.0, 30), (13.5, 45), (16.5, 20)]),
    ("C", 40.0, [(3.75, 100), (9.25, 35), (12.5, 70), (15.75, 40)]),
]


def three_l_spline():
    """The phases of three_pv_gross with Lorentzian lines over its spline background."""
    rdim, R, width, window = 400, 0.05, 6.0, (30, 380)
    bkg = (400.0, 1.5, -0.003)
    x = np.arange(1, rdim + 1, dtype=float)
    centres = sorted(q / R for _, _, lines in PV_PHASES for q, _ in lines)
    points = [35] + [int(np.round((a + b) / 2)) for a, b in zip(centres, centres[1:])][:12]
    poly = np.polynomial.polynomial.polyval(np.array(points, float), bkg)
    y = spline_background(points, poly)(x)
    text = header(rdim, R, "L", 0.0, window)
    for name, scale, lines in PV_PHASES:
        text.append(f"phase {name} {scale!r} {width!r} {len(lines)}")
        for q, inten in lines:
            text.append(f"line {q!r} {inten}")
            y += scale * lorentz(inten, q / R, width, x)
    text.append("bkg " + " ".join(repr(b) for b in bkg))
    text += [f"bkgpoint {p}" for p in points]
    text.append("channels")
    text += [f"{v!r} 1.0" for v in y]
    with open(os.path.join(OUT, "truth_three_l_spline.txt"), "w") as f:
        f.write("\n".join(text) + "\n")


def varied_background():
    rdim, R, width, eta, window = 400, 0.05, 6.0, 0.6, (30, 380)
    bkg = (400.0, 1.5, -0.003)
    x = np.arange(1, rdim + 1, dtype=float)
    # Phase D's lines lie on A's line at 8.5 and C's at 12.5, both measured at 0.8 of their
    # list intensities.
    phases = PV_PHASES + [("D", 0.0, [(8.5, 100), (12.5, 60)])]
    weak = {("A", 8.5): 0.8, ("C", 12.5): 0.8}
    centres = sorted(q / R for _, _, lines in PV_PHASES for q, _ in lines)
    points = [35] + [int(np.round((a + b) / 2)) for a, b in zip(centres, centres[1:])][:12]
    points[3], points[6], points[11] = 120, 150, 315  # on lines of A (6.0), B (7.5), C (15.75)
    points = sorted(points)
    pts = np.array(points, float)
    i0, i1 = window[0] - 1, window[1]
    xw = x[i0:i1]

    def line(inten, q, at):
        return gauss(inten * eta, q / R, width, at) + lorentz(inten * (1 - eta), q / R, width, at)

    rng = np.random.default_rng(65)
    for name in ("poly", "spline"):
        if name == "poly":
            background = np.polynomial.polynomial.polyval(x, bkg)

            def refit(h):
                c = np.polynomial.polynomial.polyfit(pts, h, 2)
                return np.polynomial.polynomial.polyval(xw, c), c
        else:
            background = spline_background(pts, np.polynomial.polynomial.polyval(pts, bkg))(x)

            def refit(h):
                return spline_background(pts, h)(xw), h
        y = background.copy()
        for pname, scale, lines in phases:
            for q, inten in lines:
                y += scale * weak.get((pname, q), 1.0) * line(inten, q, x)
        y = y + rng.normal(0.0, 1.0, rdim) * np.sqrt(y) * 0.3
        # The unit profiles on the window and at the points, the heights at the points.
        P = np.array([sum(line(i, q, xw) for q, i in lines) for _, _, lines in phases]).T
        Ppts = np.array([sum(line(i, q, pts) for q, i in lines) for _, _, lines in phases]).T
        h = y[np.array(points) - 1]
        B0, _ = refit(h)
        D = np.array([refit(Ppts[:, k])[0] for k in range(len(phases))]).T
        Q = P - D
        t = y[i0:i1] - B0
        s_nnls, _ = optimize.nnls(Q, t, maxiter=1000)
        s_lsq = optimize.lsq_linear(Q, t, bounds=(0, np.inf), tol=1e-14, method="bvls").x
        s_free = np.linalg.lstsq(Q, t, rcond=None)[0]
        assert np.allclose(s_nnls, s_lsq, rtol=1e-9, atol=1e-9)
        assert s_free[3] < 0 and s_nnls[3] == 0
        _, coef = refit(h - Ppts @ s_nnls)
        text = header(rdim, R, "V", eta, window)
        text[-1] = "noisy 1"
        for pname, scale, lines in phases:
            text.append(f"phase {pname} {scale!r} {width!r} {len(lines)}")
            text += [f"line {q!r} {inten}" for q, inten in lines]
        text.append("bkg " + " ".join(repr(b) for b in bkg))
        text += [f"bkgpoint {p}" for p in points]
        for k in range(len(phases)):
            text.append(f"expect nnls{k + 1} {s_nnls[k]!r}")
        for k, c in enumerate(coef):
            text.append(f"expect bkg{k} {c!r}")
        text.append("channels")
        text += [f"{v!r} 1.0" for v in y]
        with open(os.path.join(OUT, f"truth_varied_{name}.txt"), "w") as f:
            f.write("\n".join(text) + "\n")


def normal_refit(pts, h):
    """The program's Normal background through the points (pts, h): the points at or below 0
    left out, ln h fitted as a2 x^2 + a0 by the normal equations the program solves
    (sum v = a2 sum u^2 + n a0, sum u v = a2 sum u^3 + a0 sum u, u the channel), with the
    derivative of (a2, a0) with respect to each height."""
    keep = h > 0
    u, y = pts[keep], h[keep]
    v = np.log(y)
    n = float(len(u))
    S1, S2, S3 = u.sum(), (u * u).sum(), (u ** 3).sum()
    T0, T1 = v.sum(), (u * v).sum()
    den = S1 * S2 - n * S3
    a2 = (T0 * S1 - n * T1) / den
    a0 = (T0 - a2 * S2) / n
    # d v_k / d h_k = 1 / h_k
    dT0 = np.where(keep, 1.0 / np.where(keep, h, 1.0), 0.0)
    dT1 = dT0 * pts
    da2 = (S1 * dT0 - n * dT1) / den
    da0 = (dT0 - da2 * S2) / n
    return a2, a0, da2, da0


def varied_normal():
    """truth_varied_normal.txt: the three pseudo-Voigt phases (scales 10, 8, 16) over a Normal
    background of a few counts, exp(a2 x^2 + a0), with Poisson noise, 13 background points,
    three of them on lines of A, B and C, where the lines hold most of the counts (each point
    lowered by the lines at the optimum keeps at least 1.5 counts). With the background refitted through the points
    lowered by the lines (the program's Normal refit, normal_refit), the model is
    B(s) + P s: its scales are the non-negative least squares of y - B(s) - P s over the
    window, found by scipy's least_squares (bounds s >= 0, the exact Jacobian, tolerances at
    the rounding of double precision) and checked against the optimality conditions
    ("expect opt<k>"). A solve that takes D by forward differences of a thousandth of each
    scale stops at the fixed point of that inexact linearisation, some 1e-5 off; one that takes every
    full step of the relinearisation overshoots (the lowered heights of the points on lines
    come near 0, where their logarithms bend) and is still some 6 % off after 20 rounds."""
    rdim, R, width, eta, window = 400, 0.05, 6.0, 0.6, (30, 380)
    a2_true, a0_true = -1.2e-5, np.log(15.0)
    x = np.arange(1, rdim + 1, dtype=float)
    phases = [(name, scale, lines) for (name, _, lines), scale in zip(PV_PHASES, (10.0, 8.0, 16.0))]
    centres = sorted(q / R for _, _, lines in PV_PHASES for q, _ in lines)
    points = [35] + [int(np.round((a + b) / 2)) for a, b in zip(centres, centres[1:])][:12]
    points[3], points[6], points[11] = 120, 150, 315  # on lines of A (6.0), B (7.5), C (15.75)
    points = sorted(points)
    pts = np.array(points, float)
    i0, i1 = window[0] - 1, window[1]
    xw = x[i0:i1]

    def line(inten, q, at):
        return gauss(inten * eta, q / R, width, at) + lorentz(inten * (1 - eta), q / R, width, at)

    y = np.exp(a2_true * x * x + a0_true)
    for _, scale, lines in phases:
        for q, inten in lines:
            y += scale * line(inten, q, x)
    y = np.random.default_rng(72).poisson(y).astype(float)
    P = np.array([sum(line(i, q, xw) for q, i in lines) for _, _, lines in phases]).T
    Ppts = np.array([sum(line(i, q, pts) for q, i in lines) for _, _, lines in phases]).T
    h = y[np.array(points) - 1]
    yw = y[i0:i1]

    def residual(s):
        a2, a0, _, _ = normal_refit(pts, h - Ppts @ s)
        return yw - np.exp(a2 * xw * xw + a0) - P @ s

    def jacobian(s):
        a2, a0, da2, da0 = normal_refit(pts, h - Ppts @ s)
        B = np.exp(a2 * xw * xw + a0)
        # d h_k / d s_j = -Ppts[k, j]
        dB = B[:, None] * (np.outer(xw * xw, -(da2 @ Ppts)) - (da0 @ Ppts)[None, :])
        return -dB - P

    fit = optimize.least_squares(residual, np.ones(len(phases)), jac=jacobian, bounds=(0, np.inf), method="trf",
                                 xtol=1e-15, ftol=1e-15, gtol=1e-15, max_nfev=10000)
    s_opt = fit.x
    # Every scale is inside its bound: Newton steps on the exact gradient J^T r, its Hessian by
    # central differences of the gradient, settle the optimum to the rounding of double
    # precision (Gauss-Newton steps alone converge slowly or not at all here, the residual
    # being large).
    def gradient(s):
        return jacobian(s).T @ residual(s)

    for _ in range(8):
        H = np.empty((len(s_opt), len(s_opt)))
        for j in range(len(s_opt)):
            e = np.zeros(len(s_opt))
            e[j] = 1e-5 * s_opt[j]
            H[:, j] = (gradient(s_opt + e) - gradient(s_opt - e)) / (2 * e[j])
        s_opt = s_opt - np.linalg.solve(H, gradient(s_opt))
    g = -jacobian(s_opt).T @ residual(s_opt)  # what raising each scale would gain
    size = np.abs(jacobian(s_opt)).T @ np.abs(residual(s_opt))
    assert all(s > 0.5 for s in s_opt) and np.all(np.abs(g) <= 1e-12 * size), (s_opt, g / size)
    assert np.min(h - Ppts @ s_opt) > 1.5
    a2, a0, _, _ = normal_refit(pts, h - Ppts @ s_opt)
    text = header(rdim, R, "V", eta, window)
    text[-1] = "noisy 1"
    for pname, scale, lines in phases:
        text.append(f"phase {pname} {scale!r} {width!r} {len(lines)}")
        text += [f"line {q!r} {inten}" for q, inten in lines]
    text += [f"bkgpoint {p}" for p in points]
    for k in range(len(phases)):
        text.append(f"expect opt{k + 1} {s_opt[k]!r}")
    text.append(f"expect bkgcoef2 {a2!r}")
    text.append(f"expect bkgcoef0 {a0!r}")
    text.append("channels")
    text += [f"{v!r} 1.0" for v in y]
    with open(os.path.join(OUT, "truth_varied_normal.txt"), "w") as f:
        f.write("\n".join(text) + "\n")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    nnls_three()
    three_pv_gross()
    nnls_four()
    three_l_spline()
    varied_background()
    varied_normal()
