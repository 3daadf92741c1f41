#!/usr/bin/python3
"""Expected cells of the unit-cell transformation tests, from gemmi.

P holds the new axes in its columns: (a', b', c') = (a, b, c) P. gemmi's
changed_basis_backward with the operation whose rotation matrix is P gives the
cell on the new axes. Prints the rows of the table in tests/crystal/CellTransformationTest.cpp.
Needs the Debian package python3-gemmi (run with /usr/bin/python3).
"""
import gemmi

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


for name, cell, p in CASES:
    old = gemmi.UnitCell(*cell)
    new = old.changed_basis_backward(gemmi.Op(triplet(p)), False)
    values = [new.a, new.b, new.c, new.alpha, new.beta, new.gamma, new.volume]
    print('    {"%s", {%s}, {%s}, {%s}},' % (
        name, ", ".join(repr(float(v)) for v in cell),
        ", ".join(str(v) for row in p for v in row),
        ", ".join("%.6f" % v for v in values)))
