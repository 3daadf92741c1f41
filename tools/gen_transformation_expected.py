#!/usr/bin/python3
"""Expected values of the unit-cell transformation tests, from gemmi and numpy.

P holds the new axes in its columns: (a', b', c') = (a, b, c) P.

  cells       gemmi's changed_basis_backward with the operation whose rotation matrix is P
              gives the cell on the new axes; prints the rows of the table in
              tests/crystal/CellTransformationTest.cpp.
  supercells  writes tests/data/crystal/supercells.txt: silicon (F d -3 m, origin choice 1,
              one site 8a) in larger cells. gemmi expands the site into the eight positions
              of the conventional cell; numpy places them in every original cell of a box
              around the new one, maps them with Q = P^-1 and keeps those inside 0 <= x' < 1.
              Per case a line "case <name> <P by rows> <count>", then one "x y z" line per
              position, sorted.

  centred     writes tests/data/crystal/centred.txt: structures of centred lattices (gemmi expands
              their sites into the conventional cell) carried into cells whose axes carry a
              centring translation (a' = 3/2 (a + b) of a C lattice, primitive cells of I, F and
              C lattices, the rhombohedral cell of an R lattice on hexagonal axes), placed by
              numpy as the supercells are. Per case a line "case <name> <space group> <cell>
              <P by rows> <original count> <new count>", the original positions, then the new
              ones, each "symbol x y z", sorted.

  typed       writes tests/data/crystal/typed.txt: structures of hexagonal R lattices carried into
              primitive and doubled cells of their lattice with a P typed to four or six decimals
              (0.6667 for 2/3, -0.3333, 1.3333 for 4/3), as a user types thirds. The program
              takes such a P as the fractions it stands for; the expected cell is gemmi's
              changed_basis_backward on the exact fractions, the positions gemmi's conventional
              cell placed by numpy with the exact P. Per case a line "case <name> <space group>
              <cell> <original count> <new count>", "typed <nine texts by rows>", "shown <the
              nine texts the boxes show afterwards: the fraction where the typed text is not it>",
              "cell <a b c alpha beta gamma of the new cell>", "sites <count>" and a line
              "symbol Z multiplicity letter x y z" per site, the positions of the original cell,
              then the new ones, each "symbol x y z", sorted.

Run from the repository root: /usr/bin/python3 tools/gen_transformation_expected.py [cells supercells
centred typed] (no names: all). Needs the Debian packages python3-gemmi and python3-numpy.
"""
import itertools
import os
import sys
from fractions import Fraction

import gemmi
import numpy as np

CASES = [
    ("unit matrix, monoclinic", (5.1, 6.2, 7.3, 90, 101.5, 90), ((1, 0, 0), (0, 1, 0), (0, 0, 1))),
    ("a' = b, b' = a", (3, 4, 5, 90, 90, 90), ((0, 1, 0), (1, 0, 0), (0, 0, 1))),
    ("rhombohedral to hexagonal", (3.5, 3.5, 3.5, 80, 80, 80), ((1, 0, 1), (-1, 1, 1), (0, -1, 1))),
    ("cubic, c' = [111]", (4, 4, 4, 90, 90, 90), ((1, -1, 1), (0, 2, 1), (-1, -1, 1))),
    ("hexagonal to orthohexagonal", (3, 3, 5, 90, 90, 120), ((1, 1, 0), (0, 2, 0), (0, 0, 1))),
    ("triclinic, b' = a + b, c' = 2c", (5, 6, 7, 80, 85, 95), ((1, 1, 0), (0, 1, 0), (0, 0, 2))),
]


def triplet(p):
    """The operation whose rotation matrix is P (row i: old axis i)."""
    out = []
    for row in p:
        terms = ""
        for coef, var in zip(row, "xyz"):
            if coef == 0:
                continue
            sign = "-" if coef < 0 else ("+" if terms else "")
            mag = "" if abs(coef) == 1 else str(abs(coef)) + "*"
            terms += sign + mag + var
        out.append(terms)
    return ",".join(out)


def cells():
    for name, cell, p in CASES:
        old = gemmi.UnitCell(*cell)
        new = old.changed_basis_backward(gemmi.Op(triplet(p)), False)
        values = [new.a, new.b, new.c, new.alpha, new.beta, new.gamma, new.volume]
        print('    {"%s", {%s}, {%s}, {%s}},' % (
            name, ", ".join(repr(float(v)) for v in cell),
            ", ".join(str(v) for row in p for v in row),
            ", ".join("%.6f" % v for v in values)))


SUPERCELLS = [
    # 1000 cells: 8000 positions.
    ("10x10x10", ((10, 0, 0), (0, 10, 0), (0, 0, 10))),
    # a' = 3a - 3b, b' = 3a + 3b + c, c' = 2c: 36 cells, a new cell not along the old axes.
    ("oblique36", ((3, 3, 0), (-3, 3, 0), (0, 1, 2))),
]


def silicon_positions():
    st = gemmi.SmallStructure()
    st.cell = gemmi.UnitCell(5.431, 5.431, 5.431, 90, 90, 90)
    st.spacegroup_hm = "F d -3 m:1"
    site = gemmi.SmallStructure.Site()
    site.label, site.type_symbol, site.occ = "Si1", "Si", 1.0
    site.fract = gemmi.Fractional(0, 0, 0)
    st.add_site(site)
    st.setup_cell_images()
    return np.array([[s.fract.x, s.fract.y, s.fract.z] for s in st.get_all_unit_cell_sites()])


def supercells():
    base = silicon_positions()
    assert len(base) == 8
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "crystal")
    os.makedirs(out, exist_ok=True)
    lines = ["# Silicon (5.431 A, F d -3 m origin choice 1, Si at 8a) in larger cells: gemmi's eight",
             "# positions of the cell placed by numpy in the new cell. Written by",
             "# tools/gen_transformation_expected.py supercells; do not edit."]
    for name, p in SUPERCELLS:
        P = np.array(p, dtype=float)
        Q = np.linalg.inv(P)
        det = int(round(abs(np.linalg.det(P))))
        # The new cell's corners in the old cell bound the original cells that reach into it.
        corners = np.array([P @ np.array(c, dtype=float) for c in itertools.product((0, 1), repeat=3)])
        lo, hi = np.floor(corners.min(axis=0)).astype(int) - 1, np.ceil(corners.max(axis=0)).astype(int) + 1
        found = []
        for t in itertools.product(*(range(lo[i], hi[i] + 1) for i in range(3))):
            for x in base + np.array(t, dtype=float):
                f = Q @ x
                f = np.where(np.abs(f - np.round(f)) < 1e-9, np.round(f), f)
                if np.all(f >= 0) and np.all(f < 1):
                    found.append(tuple(float(v) for v in f))
        found = sorted(set((round(a, 12), round(b, 12), round(c, 12)) for a, b, c in found))
        assert len(found) == 8 * det, (name, len(found))
        lines.append("case %s %s %d" % (name, " ".join(str(v) for row in p for v in row), len(found)))
        lines += ["%.10g %.10g %.10g" % f for f in found]
    with open(os.path.join(out, "supercells.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


CENTRED = [
    ("C-a'=3/2(a+b)", 65, "C m m m", (4.0, 6.0, 3.5, 90, 90, 90), [("Al", (0.1, 0.2, 0.0)), ("Ni", (0, 0, 0.5))],
     ((1.5, -1, 0), (1.5, 1, 0), (0, 0, 1))),
    ("C-primitive", 65, "C m m m", (4.0, 6.0, 3.5, 90, 90, 90), [("Al", (0.1, 0.2, 0.0)), ("Ni", (0, 0, 0.5))],
     ((0.5, 0.5, 0), (-0.5, 0.5, 0), (0, 0, 1))),
    ("I-primitive", 229, "I m -3 m", (2.87, 2.87, 2.87, 90, 90, 90), [("Fe", (0, 0, 0))],
     ((-0.5, 0.5, 0.5), (0.5, -0.5, 0.5), (0.5, 0.5, -0.5))),
    ("F-primitive", 225, "F m -3 m", (5.64, 5.64, 5.64, 90, 90, 90), [("Na", (0, 0, 0)), ("Cl", (0.5, 0.5, 0.5))],
     ((0, 0.5, 0.5), (0.5, 0, 0.5), (0.5, 0.5, 0))),
    ("R-hexagonal-to-rhombohedral", 166, "R -3 m:H", (4.3, 4.3, 30.0, 90, 90, 120),
     [("Bi", (0, 0, 0.4)), ("Te", (0, 0, 0))],
     ((2 / 3, -1 / 3, -1 / 3), (1 / 3, 1 / 3, -2 / 3), (1 / 3, 1 / 3, 1 / 3))),
]


def conventional_cell(hm, cell, sites):
    """gemmi's positions of the conventional cell, as (symbol, fractional coordinates)."""
    st = gemmi.SmallStructure()
    st.cell = gemmi.UnitCell(*cell)
    st.spacegroup_hm = hm
    for i, (symbol, x) in enumerate(sites):
        site = gemmi.SmallStructure.Site()
        site.label, site.type_symbol, site.occ = "%s%d" % (symbol, i + 1), symbol, 1.0
        site.fract = gemmi.Fractional(*x)
        st.add_site(site)
    st.setup_cell_images()
    return [(s.type_symbol, np.array([s.fract.x, s.fract.y, s.fract.z])) for s in st.get_all_unit_cell_sites()]


def placed(base, p):
    """The positions of base repeated over the lattice, inside the cell on the axes of P."""
    P = np.array(p, dtype=float)
    Q = np.linalg.inv(P)
    corners = np.array([P @ np.array(c, dtype=float) for c in itertools.product((0, 1), repeat=3)])
    lo, hi = np.floor(corners.min(axis=0)).astype(int) - 1, np.ceil(corners.max(axis=0)).astype(int) + 1
    found = set()
    for t in itertools.product(*(range(lo[i], hi[i] + 1) for i in range(3))):
        for symbol, x in base:
            f = Q @ (x + np.array(t, dtype=float))
            f = np.where(np.abs(f - np.round(f)) < 1e-9, np.round(f), f)
            if np.all(f >= 0) and np.all(f < 1):
                found.add((symbol,) + tuple(round(float(v), 12) for v in f))
    return found


def centred():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "crystal")
    lines = ["# Structures of centred lattices (gemmi's positions of the conventional cell) in cells whose",
             "# axes carry a centring translation, placed by numpy. Written by",
             "# tools/gen_transformation_expected.py centred; do not edit."]
    for name, number, hm, cell, sites, p in CENTRED:
        base = conventional_cell(hm, cell, sites)
        P = np.array(p, dtype=float)
        found = placed(base, p)
        expected = round(abs(np.linalg.det(P)) * len(base))
        assert len(found) == expected, (name, len(found), expected)
        lines.append("case %s %d %s %s %d %d" % (name, number, " ".join(repr(float(v)) for v in cell),
                                                 " ".join(repr(float(v)) for row in p for v in row), len(base),
                                                 len(found)))
        lines += ["%s %.12g %.12g %.12g" % (sym, *x) for sym, x in sorted((b[0], tuple(b[1])) for b in base)]
        lines += ["%s %.12g %.12g %.12g" % f for f in sorted(found)]
    with open(os.path.join(out, "centred.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


THIRD = Fraction(1, 3)
# The rhombohedral (primitive) cell of the obverse setting, and a cell of two lattice points
# whose axes reach beyond a whole cell edge (c' = 4/3 a + 2/3 b + 2/3 c).
TO_RHOMBOHEDRAL = ((2 * THIRD, -THIRD, -THIRD), (THIRD, THIRD, -2 * THIRD), (THIRD, THIRD, THIRD))
DOUBLED = ((-THIRD, -THIRD, 4 * THIRD), (THIRD, -2 * THIRD, 2 * THIRD), (THIRD, THIRD, 2 * THIRD))
# Sites as (symbol, Z, Wyckoff position, coordinates to the four decimals a structure file keeps).
BI2TE3 = (166, "R -3 m:H", (4.386, 4.386, 30.497, 90, 90, 120),
          [("Bi", 83, "6 c", (0, 0, 0.4001)), ("Te", 52, "3 a", (0, 0, 0)), ("Te", 52, "6 c", (0, 0, 0.7907))])
AL2O3 = (167, "R -3 c:H", (4.759, 4.759, 12.991, 90, 90, 120),
         [("Al", 13, "12 c", (0, 0, 0.3522)), ("O", 8, "18 e", (0.3062, 0, 0.25))])
TYPED = [
    ("Bi2Te3-rhombohedral-4-decimals", BI2TE3, TO_RHOMBOHEDRAL, 4),
    ("Al2O3-rhombohedral-6-decimals", AL2O3, TO_RHOMBOHEDRAL, 6),
    ("Bi2Te3-two-lattice-points-4-decimals", BI2TE3, DOUBLED, 4),
]


def typed():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "crystal")
    lines = ["# Structures of hexagonal R lattices carried into cells of their lattice with a P typed to",
             "# four or six decimals: gemmi's cell on the exact fractions and gemmi's positions placed by",
             "# numpy. Written by tools/gen_transformation_expected.py typed; do not edit."]
    for name, (number, hm, cell, sites), p, decimals in TYPED:
        # Inside the cell, 0 <= x < 1, as a structure file holds them.
        base = [(sym, np.where(np.abs(x - np.round(x)) < 1e-9, 0.0, x - np.floor(x)))
                for sym, x in conventional_cell(hm, cell, [(site[0], site[3]) for site in sites])]
        found = placed(base, [[float(v) for v in row] for row in p])
        det = abs(np.linalg.det(np.array(p, dtype=float)))
        assert len(found) == round(det * len(base)), (name, len(found), det)
        texts = [["%.*f" % (decimals, v) for v in row] for row in p]
        shown = [[t if Fraction(t) == v else str(v) for t, v in zip(trow, row)] for trow, row in zip(texts, p)]
        op = gemmi.Op("x,y,z")
        op.rot = [[int(v * gemmi.Op.DEN) for v in row] for row in p]
        new = gemmi.UnitCell(*cell).changed_basis_backward(op, False)
        lines.append("case %s %d %s %d %d" % (name, number, " ".join(repr(float(v)) for v in cell), len(base),
                                              len(found)))
        lines.append("typed " + " ".join(t for row in texts for t in row))
        lines.append("shown " + " ".join(t for row in shown for t in row))
        lines.append("cell " + " ".join("%.10f" % v for v in (new.a, new.b, new.c, new.alpha, new.beta, new.gamma)))
        lines.append("sites %d" % len(sites))
        lines += ["%s %d %s %.4f %.4f %.4f" % (sym, z, wyckoff, *x) for sym, z, wyckoff, x in sites]
        lines += ["%s %.12g %.12g %.12g" % (sym, *x) for sym, x in sorted((b[0], tuple(b[1])) for b in base)]
        lines += ["%s %.12g %.12g %.12g" % f for f in sorted(found)]
    with open(os.path.join(out, "typed.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    wanted = sys.argv[1:] or ["cells", "supercells", "centred", "typed"]
    for what in wanted:
        {"cells": cells, "supercells": supercells, "centred": centred, "typed": typed}[what]()
