#!/usr/bin/env python3
"""Which atomic coordinates the site symmetry leaves free, from spglib.

For every case (space group, cell, site, coordinate) the site's orbit is generated with the
group's operations from spglib's database; the coordinate is moved by 0.1 and the orbit
generated again. The coordinate is refinable exactly when spglib gives the moved site the
same Wyckoff letter as the original one (a site on a special position that leaves it gets
the letter of a more general position).

Writes tests/data/options/refinability.txt: "case <name> <sg> <a> <b> <c> <al> <be> <ga>",
"site <Z> <symbol> <x> <y> <z> <wyckoff>" per site, then "check <site> <coordinate 1..3>
<0|1>" lines.
"""
import os

import numpy as np
import spglib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "data", "options")


def operations(number):
    for hall in range(1, 531):
        if spglib.get_spacegroup_type(hall)["number"] == number:
            sym = spglib.get_symmetry_from_database(hall)
            return sym["rotations"], sym["translations"]
    raise ValueError(number)


def orbit(ops, p):
    rots, trans = ops
    pts = []
    for r, t in zip(rots, trans):
        q = (r @ p + t) % 1.0
        q[np.isclose(q, 1.0, atol=1e-8)] = 0.0
        if not any(np.allclose(q, o, atol=1e-6) for o in pts):
            pts.append(q)
    return pts


def lattice(cell):
    a, b, c, al, be, ga = cell
    al, be, ga = np.radians([al, be, ga])
    va = [a, 0, 0]
    vb = [b * np.cos(ga), b * np.sin(ga), 0]
    cx = c * np.cos(be)
    cy = c * (np.cos(al) - np.cos(be) * np.cos(ga)) / np.sin(ga)
    vc = [cx, cy, np.sqrt(c * c - cx * cx - cy * cy)]
    return np.array([va, vb, vc])


def letters(number, cell, sites):
    ops = operations(number)
    positions, numbers, first = [], [], []
    for z, p in sites:
        first.append(len(positions))
        o = orbit(ops, np.array(p, float))
        positions += o
        numbers += [z] * len(o)
    data = spglib.get_symmetry_dataset((lattice(cell), positions, numbers), symprec=1e-4)
    assert data["number"] == number, (data["number"], number)
    return [data["wyckoffs"][i] for i in first]


CASES = [
    ("FeO_P-1", 2, (4, 5, 6, 80, 85, 95), [(26, "Fe", (0.1, 0.2, 0.3)), (8, "O ", (0, 0, 0))]),
    ("Pbam_mirror", 55, (5, 6, 4, 90, 90, 90), [(26, "Fe", (0.1, 0.2, 0)), (8, "O ", (0.15, 0.3, 0.25))]),
    ("ZnO", 186, (3.2498, 3.2498, 5.2066, 90, 90, 120),
     [(30, "Zn", (1 / 3, 2 / 3, 0)), (8, "O ", (1 / 3, 2 / 3, 0.372))]),
]


def main():
    os.makedirs(OUT, exist_ok=True)
    lines = []
    for name, number, cell, sites in CASES:
        lines.append("case %s %d %s" % (name, number, " ".join("%g" % v for v in cell)))
        base = letters(number, cell, [(z, p) for z, _, p in sites])
        for (z, sym, p), w in zip(sites, base):
            lines.append("site %d %s %.10g %.10g %.10g %s" % (z, sym.strip(), *p, w))
        for s, (z, sym, p) in enumerate(sites):
            for k in range(3):
                moved = list(p)
                moved[k] += 0.1
                others = [(zz, pp) for i, (zz, _, pp) in enumerate(sites) if i != s]
                w = letters(number, cell, [(z, moved)] + others)[0]
                lines.append("check %d %d %d" % (s + 1, k + 1, int(w == base[s])))
    with open(os.path.join(OUT, "refinability.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
