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
                        program's spline background) at the polynomial's heights.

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


def nnls_three():
    rdim, R, width, window = 400, 0.05, 5.0, (150, 370)
    # Phase: name, true scale, lines (channel, list intensity, measured factor).
    phases = [
        ("A", 0.369, [(180, 50, 0.99), (300, 100, 0.94), (340, 100, 1.33)]),
        ("B", 0.429, [(180, 100, 0.94), (300, 40, 0.95)]),
        ("C", 0.180, [(300, 100, 1.12), (340, 100, 1.31)]),
    ]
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
    P = np.array(profiles).T[i0:i1]
    yw = y[i0:i1]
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

    spline = interpolate.CubicSpline(np.array(points, float), poly(np.array(points, float)),
                                     bc_type=((1, 0.0), (1, 0.0)))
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


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    nnls_three()
    three_pv_gross()
