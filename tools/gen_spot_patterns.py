#!/usr/bin/python3
"""Writes tests/data/indexing/spot_patterns.txt: generated single-crystal spot patterns and
every solution the spot-pattern indexing must find for them, plus the holder-tilt angles
of a few goniometer settings.

For fcc Al, bcc Fe and hexagonal Mg and a few zones of each, the two shortest reflections
of the zone that the lattice centring allows (g1, g2) and their sum g3 = g1 + g2 are the
three measured spots. Their spacings and angles are written as a user types them (d with
four decimals, angles with one). The solutions are then found by a search of our own over
gemmi's spacings and angles: every plane (h k l) with |h|, |k|, |l| <= N allowed by the
centring whose spacing lies within the tolerance of a measured spacing, the planes of
spots 2 and 3 at the measured angle from the spot-1 plane, and the pairs of them at the
measured angle between spots 2 and 3 that turn from spot 1 in the same sense. A candidate
lying near a bound of a window stops the script: the case would test rounding, not
indexing.

Tilt angles: the beam direction seen from the specimen after a goniometer tilt a about
the holder axis (x) and then a holder tilt b about the axis the holder carries (intrinsic
rotations X then Y), from scipy's Rotation; the angle between two such directions.

Needs the Debian packages python3-gemmi, python3-numpy and python3-scipy:
    /usr/bin/python3 tools/gen_spot_patterns.py
"""
import math
import os
from functools import reduce

import gemmi
import numpy as np
from scipy.spatial.transform import Rotation

N = 10
D_TOL = 5.0      # percent
ANGLE_TOL = 2.0  # degrees
F32 = np.float32

PHASES = {
    "Al": (gemmi.UnitCell(4.0495, 4.0495, 4.0495, 90, 90, 90), "F", 6, "Cubic"),
    "Fe": (gemmi.UnitCell(2.8665, 2.8665, 2.8665, 90, 90, 90), "I", 6, "Cubic"),
    "Mg": (gemmi.UnitCell(3.2094, 3.2094, 5.2108, 90, 90, 120), "P", 5, "Hexagonal"),
}
CASES = [
    ("Al", (0, 0, 1)), ("Al", (0, 1, 1)), ("Al", (1, 1, 2)), ("Al", (1, -1, 0)), ("Al", (2, -1, -1)),
    ("Fe", (0, 0, 1)), ("Fe", (1, 1, 1)), ("Fe", (1, 1, 3)),
    ("Mg", (0, 0, 1)), ("Mg", (1, 0, 0)), ("Mg", (1, 2, 0)), ("Mg", (1, 0, 1)),
]
TILTS = [(0, 0, 30, 0), (0, 0, 30, 30), (10, -20, -15, 25), (45, 45, 0, 0), (5, 0, 5, 0), (-30, 10, 20, -40)]


def allowed(c, h, k, l):
    if c == "F":
        return h % 2 == k % 2 == l % 2
    if c == "I":
        return (h + k + l) % 2 == 0
    return True


def gvec(cell, hkl):
    # Cartesian reciprocal vector: transpose of the fractionalization matrix times hkl.
    m = np.array(cell.frac.mat.tolist())
    return m.T @ np.array(hkl, dtype=float)


def angle(cell, a, b):
    u, v = gvec(cell, a), gvec(cell, b)
    c = float(np.dot(u, v) / (np.linalg.norm(u) * np.linalg.norm(v)))
    if abs(c - 1) < 1e-5:
        return 0.0
    if abs(c + 1) < 1e-5:
        return 180.0
    return math.degrees(math.acos(c))


def reduced(t):
    g = reduce(math.gcd, [abs(x) for x in t])
    return tuple(x // g for x in t)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def four(u, v, w):
    s = u + v
    if s % 3 == 0:
        return (u - s // 3, v - s // 3, -s // 3, w)
    return (3 * u - s, 3 * v - s, -s, 3 * w)


def near(x, bound, eps):
    return abs(float(x) - float(bound)) < eps


def planes():
    for h in range(-N, N + 1):
        for k in range(-N, N + 1):
            for l in range(-N, N + 1):
                if (h, k, l) != (0, 0, 0):
                    yield (h, k, l)


def spacing_list(cell, c, dm):
    lo = F32(dm - dm * D_TOL / 100)
    hi = F32(dm + dm * D_TOL / 100)
    out = []
    for p in planes():
        if not allowed(c, *p):
            continue
        d = cell.calculate_d(list(p))
        assert not near(F32(d), lo, 1e-4 * dm) and not near(F32(d), hi, 1e-4 * dm), ("d near a bound", p, d)
        if lo <= F32(d) <= hi:
            out.append(p)
    return out


def solve(cell, c, d1, d2, a2, d3, a3, a23):
    sols = []
    l2all, l3all = spacing_list(cell, c, d2), spacing_list(cell, c, d3)
    for h1 in spacing_list(cell, c, d1):
        lists = []
        for cands, am in ((l2all, a2), (l3all, a3)):
            lo, hi = F32(am - ANGLE_TOL), F32(am + ANGLE_TOL)
            keep = []
            for p in cands:
                if cross(h1, p) == (0, 0, 0):
                    continue
                t = angle(cell, h1, p)
                assert not near(F32(t), lo, 0.01) and not near(F32(t), hi, 0.01), ("angle near a bound", h1, p, t)
                if lo <= F32(t) <= hi:
                    keep.append(p)
            lists.append(keep)
        lo, hi = F32(a23 - ANGLE_TOL), F32(a23 + ANGLE_TOL)
        for p3 in lists[0]:
            z3 = reduced(cross(h1, p3))
            for p4 in lists[1]:
                if reduced(cross(h1, p4)) != z3:
                    continue
                t = angle(cell, p3, p4)
                assert not near(F32(t), lo, 0.01) and not near(F32(t), hi, 0.01), ("pair angle near a bound", p3, p4)
                if not (lo < F32(t) < hi):
                    continue
                z = cross(p4, p3)
                if z == (0, 0, 0):
                    continue
                sols.append((h1, p3, p4, reduced(z)))
    return sols


def spots(cell, c, zone):
    inzone = [p for p in planes() if allowed(c, *p) and sum(a * b for a, b in zip(p, zone)) == 0]
    inzone.sort(key=lambda p: (-cell.calculate_d(list(p)), p))
    g1 = inzone[0]
    g2 = next(p for p in inzone if cross(g1, p) != (0, 0, 0))
    g3 = tuple(a + b for a, b in zip(g1, g2))
    return g1, g2, g3


def beam(a, b):
    return Rotation.from_euler("XY", [a, b], degrees=True).inv().apply([0, 0, 1])


def main():
    out_dir = os.path.join(os.path.dirname(__file__), "..", "tests", "data", "indexing")
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, "spot_patterns.txt"), "w") as out:
        out.write("# Generated by tools/gen_spot_patterns.py (gemmi %s): largest index %d, d tolerance %g %%, "
                  "angle tolerance %g degrees\n" % (gemmi.__version__, N, D_TOL, ANGLE_TOL))
        out.write("# case <phase> <system> <centring> a b c alpha beta gamma <u v w>\n")
        out.write("# spots g1 g2 g3; typed d1 d2 angle12 d3 angle13 angle23; then sol h1 h3 h4 zone; end\n")
        for phase, zone in CASES:
            cell, c, system, name = PHASES[phase]
            g1, g2, g3 = spots(cell, c, zone)
            d1, d2, d3 = (round(cell.calculate_d(list(g)), 4) for g in (g1, g2, g3))
            a12, a13, a23 = (round(angle(cell, x, y), 1) for x, y in ((g1, g2), (g1, g3), (g2, g3)))
            sols = solve(cell, c, d1, d2, a12, d3, a13, a23)
            generated = (g1, g2, g3, reduced(cross(g3, g2)))
            assert generated in sols, (phase, zone, generated)
            out.write("case %s %d %s %.4f %.4f %.4f %g %g %g %d %d %d\n" %
                      (phase, system, c, cell.a, cell.b, cell.c, cell.alpha, cell.beta, cell.gamma, *zone))
            out.write("spots %d %d %d %d %d %d %d %d %d\n" % (*g1, *g2, *g3))
            out.write("typed %.4f %.4f %.1f %.4f %.1f %.1f\n" % (d1, d2, a12, d3, a13, a23))
            for h1, h3, h4, z in sols:
                line = "sol %d %d %d %d %d %d %d %d %d %d %d %d" % (*h1, *h3, *h4, *z)
                if system == 5:
                    line += " = %d %d %d %d" % four(*z)
                out.write(line + "\n")
            out.write("end\n")
        for a1, b1, a2, b2 in TILTS:
            t = math.degrees(math.acos(max(-1.0, min(1.0, float(np.dot(beam(a1, b1), beam(a2, b2)))))))
            out.write("tilt %g %g %g %g %.6f\n" % (a1, b1, a2, b2, t))


if __name__ == "__main__":
    main()
