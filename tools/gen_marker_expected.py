#!/usr/bin/python3
"""Writes tests/data/phases/calibrants.txt: for each calibrant its cell, space group,
every atom of the unit cell and the expected lines with d >= 0.8 Angstrom.

The positions of the cell are the orbits gemmi generates from the published sites; the
spacings come from gemmi's unit cell; a reflection counts as present when its X-ray
structure factor (gemmi's IT92 form factors, summed over the atoms of the cell) is not
negligible. Each line gives d and the number of signed reflections (h k l) sharing it.

Needs the Debian package python3-gemmi; run with the system python:
    /usr/bin/python3 tools/gen_marker_expected.py
"""
import cmath
import math
import os

import gemmi

# name, crystal system, space group (gemmi name), number, cell, sites (symbol, Z, x, y, z)
CALIBRANTS = [
    ("Au", "Cubic", "F m -3 m", 225, (4.0782, 4.0782, 4.0782, 90, 90, 90), [("Au", 79, 0, 0, 0)]),
    ("Al", "Cubic", "F m -3 m", 225, (4.0495, 4.0495, 4.0495, 90, 90, 90), [("Al", 13, 0, 0, 0)]),
    ("Si", "Cubic", "F d -3 m:1", 227, (5.4309, 5.4309, 5.4309, 90, 90, 90), [("Si", 14, 0, 0, 0)]),
    ("CeO2", "Cubic", "F m -3 m", 225, (5.4113, 5.4113, 5.4113, 90, 90, 90),
     [("Ce", 58, 0, 0, 0), ("O", 8, 0.25, 0.25, 0.25)]),
    ("LaB6", "Cubic", "P m -3 m", 221, (4.1569, 4.1569, 4.1569, 90, 90, 90),
     [("La", 57, 0, 0, 0), ("B", 5, 0.1996, 0.5, 0.5)]),
    ("NaCl", "Cubic", "F m -3 m", 225, (5.6402, 5.6402, 5.6402, 90, 90, 90),
     [("Na", 11, 0, 0, 0), ("Cl", 17, 0.5, 0.5, 0.5)]),
    ("ZnO", "Hexagonal", "P 63 m c", 186, (3.2498, 3.2498, 5.2066, 90, 90, 120),
     [("Zn", 30, 1 / 3, 2 / 3, 0), ("O", 8, 1 / 3, 2 / 3, 0.3819)]),
    ("Al2O3", "Trigonal", "R -3 c:H", 167, (4.7589, 4.7589, 12.991, 90, 90, 120),
     [("Al", 13, 0, 0, 0.35216), ("O", 8, 0.30624, 0, 0.25)]),
    ("TiO2", "Tetragonal", "P 42/m n m", 136, (4.5937, 4.5937, 2.9587, 90, 90, 90),
     [("Ti", 22, 0, 0, 0), ("O", 8, 0.30478, 0.30478, 0)]),
]
D_MIN = 0.8


def orbit(sg, xyz):
    out = []
    for op in sg.operations():
        p = [v % 1.0 for v in op.apply_to_xyz(list(xyz))]
        p = [0.0 if abs(v - 1) < 1e-9 else v for v in p]
        if not any(max(min(abs(a - b), 1 - abs(a - b)) for a, b in zip(p, q)) < 1e-6 for q in out):
            out.append(p)
    return out


def main():
    lines = ["# Calibrant markers: written by tools/gen_marker_expected.py (gemmi " + gemmi.__version__ + ")"]
    for name, system, sgname, number, cell, sites in CALIBRANTS:
        sg = gemmi.SpaceGroup(sgname)
        uc = gemmi.UnitCell(*cell)
        atoms = []
        for sym, z, x, y, zz in sites:
            for p in orbit(sg, (x, y, zz)):
                atoms.append((sym, z, p))
        lines.append("phase %s %s %d %s" % (name, system, number, " ".join(repr(v) for v in cell)))
        for sym, z, p in atoms:
            lines.append("atom %s %d %.10f %.10f %.10f" % (sym, z, p[0], p[1], p[2]))
        m = 1
        while True:
            if uc.calculate_d([m, 0, 0]) < D_MIN and uc.calculate_d([0, m, 0]) < D_MIN and \
                    uc.calculate_d([0, 0, m]) < D_MIN and min(cell[:3]) / m < D_MIN:
                break
            m += 1
        counts = {}
        for h in range(-3 * m, 3 * m + 1):
            for k in range(-3 * m, 3 * m + 1):
                for l in range(-3 * m, 3 * m + 1):
                    if h == k == l == 0:
                        continue
                    d = uc.calculate_d([h, k, l])
                    if d < D_MIN:
                        continue
                    stol2 = 1 / (4 * d * d)
                    f = 0
                    bound = 0
                    for sym, z, p in atoms:
                        fa = gemmi.Element(sym).it92.calculate_sf(stol2)
                        f += fa * cmath.exp(2j * math.pi * (h * p[0] + k * p[1] + l * p[2]))
                        bound += abs(fa)
                    if abs(f) ** 2 < 1e-8 * bound ** 2:
                        continue
                    key = round(d, 4)
                    counts[key] = counts.get(key, 0) + 1
        for d in sorted(counts, reverse=True):
            lines.append("line %.4f %d" % (d, counts[d]))
        lines.append("end")
    out = os.path.join(os.path.dirname(__file__), "..", "tests", "data", "phases", "calibrants.txt")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
