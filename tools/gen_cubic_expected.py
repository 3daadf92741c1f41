#!/usr/bin/python3
"""Writes tests/data/phases/cubic_lattices.txt: for a primitive, a body-centred and a
face-centred cubic lattice of a = 4.0495 Angstrom, every reflection (h k l) with
h >= k >= l >= 0 and d >= 0.75 Angstrom that the lattice allows, in the order h, k, l,
with its spacing and its multiplicity in m-3m.

Absences come from gemmi's systematic-absence test of P m -3 m, I m -3 m and F m -3 m,
spacings from gemmi's unit cell, multiplicities from the distinct images of (h k l)
under the space group's operations.

Needs the Debian package python3-gemmi; run with the system python:
    /usr/bin/python3 tools/gen_cubic_expected.py
"""
import os

import gemmi

A = 4.0495
D_MIN = 0.75
LATTICES = [("P", "P m -3 m"), ("I", "I m -3 m"), ("F", "F m -3 m")]

out_path = os.path.join(os.path.dirname(__file__), "..", "tests", "data", "phases", "cubic_lattices.txt")
cell = gemmi.UnitCell(A, A, A, 90, 90, 90)
with open(out_path, "w") as out:
    out.write("# Cubic lattices: written by tools/gen_cubic_expected.py (gemmi %s)\n" % gemmi.__version__)
    out.write("# lattice a dmin, then: h k l d multiplicity\n")
    for letter, name in LATTICES:
        ops = gemmi.SpaceGroup(name).operations()
        out.write("lattice %s %.4f %.2f\n" % (letter, A, D_MIN))
        nmax = int(A / D_MIN) + 1
        for h in range(1, nmax + 1):
            for k in range(0, h + 1):
                for l in range(0, k + 1):
                    d = cell.calculate_d([h, k, l])
                    if d < D_MIN or ops.is_systematically_absent([h, k, l]):
                        continue
                    images = {tuple(op.apply_to_hkl([h, k, l])) for op in ops.sym_ops}
                    images |= {tuple(-x for x in i) for i in images}
                    out.write("%d %d %d %.6f %d\n" % (h, k, l, d, len(images)))
        out.write("end\n")
