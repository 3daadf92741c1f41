#!/usr/bin/env python3
"""Expected values of the sample tests (tests/data/sample/), from scipy and gemmi.

  euler.txt      ksi theta phi, then R (row by row) = Rotation.from_euler('ZXZ', ..., degrees=True)
  relative.txt   R1 and R2 = R1 * R(60 deg, [1 1 1]) as ZXZ Euler angles, the rotation vector of
                 R1^-1 R2, and R(60 deg, [1 1 1]) alone as ZXZ Euler angles
  hexagonal.txt  a, c and the columns of gemmi's UnitCell.orth for the hexagonal cell
  grain.txt      the 24 rotations of the cubic group O, the orientation matrices M1 and M2 of
                 two grains and, for every pair (i, j) of variants S_i*M1 and S_j*M2, the angle
                 (degrees) and the unit axis of (S_i M1)(S_j M2)^-1; the disorientation (the
                 minimum angle over the pairs)
  gonio.txt      two holder positions (goniometer tilt, holder tilt) and the angle between their
                 beam directions
  oblique.txt    layers of oblique cells, as added and turned by Euler angles: the cell, the
                 angles, the turned base R*M (M = gemmi's UnitCell.orth, R = scipy's ZXZ
                 rotation) row by row, the height of the cell along z (max - min z of its
                 corners), the direction along z in the cell's own coordinates (M^-1 R^-1 z,
                 largest component 1) and the plane parallel to the layer ((R M)^T z, largest
                 component 1)

Run from the repository root: python3 tools/gen_sample_expected.py [euler relative hexagonal grain gonio oblique
orientation]
(no names: all of them).
Needs python3-scipy, python3-numpy and python3-gemmi (Debian); the tests read the files only.
"""
import os
import sys

import numpy as np
from scipy.spatial.transform import Rotation

OUT = os.path.join(os.path.dirname(__file__), "..", "tests", "data", "sample")


def row(values):
    return " ".join(repr(float(v)) for v in values)


def euler():
    cases = [(0, 0, 0), (90, 0, 0), (30, 0, 0), (0, 30, 0), (0, 0, 30), (10, 20, 30), (-45, 60, 135),
             (123.4, 77.7, -12.5), (200, 170, 350), (0, 90, 45), (359.9, 0.1, 180)]
    with open(os.path.join(OUT, "euler.txt"), "w") as f:
        f.write("# ksi theta phi  R11 R12 R13 R21 R22 R23 R31 R32 R33 (scipy ZXZ, degrees)\n")
        for e in cases:
            R = Rotation.from_euler("ZXZ", e, degrees=True).as_matrix()
            f.write(row(e) + "  " + row(R.ravel()) + "\n")


def relative():
    r1 = Rotation.from_euler("ZXZ", (20, 35, 50), degrees=True)
    turn = Rotation.from_rotvec(np.radians(60) * np.array([1, 1, 1]) / np.sqrt(3))
    r2 = r1 * turn
    with open(os.path.join(OUT, "relative.txt"), "w") as f:
        f.write("# Euler angles (ZXZ, degrees) of R1 and of R2 = R1 * R(60 deg, [1 1 1]); the rotation vector"
                " (degrees) of R1^-1 R2; the Euler angles of R(60 deg, [1 1 1]) alone\n")
        f.write(row(r1.as_euler("ZXZ", degrees=True)) + "\n")
        f.write(row(r2.as_euler("ZXZ", degrees=True)) + "\n")
        f.write(row(np.degrees((r1.inv() * r2).as_rotvec())) + "\n")
        f.write(row(turn.as_euler("ZXZ", degrees=True)) + "\n")


def hexagonal():
    import gemmi  # only this file needs it
    cell = gemmi.UnitCell(2.95, 2.95, 4.68, 90, 90, 120)
    orth = np.array(cell.orth.mat.tolist())
    with open(os.path.join(OUT, "hexagonal.txt"), "w") as f:
        f.write("# a c, then gemmi UnitCell(a, a, c, 90, 90, 120).orth row by row\n")
        f.write("2.95 4.68\n")
        f.write(row(orth.ravel()) + "\n")


def grain():
    group = Rotation.create_group("O").as_matrix()
    rng = np.random.default_rng(20261214)
    m1 = Rotation.random(random_state=rng).as_matrix()
    m2 = Rotation.random(random_state=rng).as_matrix()
    with open(os.path.join(OUT, "grain.txt"), "w") as f:
        f.write("# 24 rotations of O (row by row); M1; M2; then per pair i j (1-based): angle axis; last: the"
                " disorientation in degrees\n")
        for s in group:
            f.write(row(s.ravel()) + "\n")
        f.write(row(m1.ravel()) + "\n")
        f.write(row(m2.ravel()) + "\n")
        best = 360.0
        for i, si in enumerate(group):
            for j, sj in enumerate(group):
                mis = (si @ m1) @ np.linalg.inv(sj @ m2)
                rv = Rotation.from_matrix(mis).as_rotvec()
                angle = np.linalg.norm(rv)
                axis = rv / angle if angle > 0 else np.zeros(3)
                best = min(best, np.degrees(angle))
                f.write("%d %d %r %s\n" % (i + 1, j + 1, float(np.degrees(angle)), row(axis)))
        f.write(repr(float(best)) + "\n")


def gonio():
    """Angle between the beam directions of two holder positions: the beam (0 0 1) seen from
    the specimen after a goniometer tilt a about the holder axis (x) and then a holder tilt b
    about the axis the holder carries (intrinsic rotations X then Y), from scipy's Rotation."""
    def beam(a, b):
        return Rotation.from_euler("XY", [a, b], degrees=True).inv().apply([0, 0, 1])
    cases = [(0, 0, 10, 0), (0, 0, 0, 0), (30, 30, -30, 30), (40, -25, -35, 20), (20, 30, -10, 15),
             (-35, 12, 25, -20), (0, 0, 30, 30), (5, 5, 5, 5), (60, 0, -60, 0), (10, -45, 10, 45),
             (0, 70, 0, -70)]
    with open(os.path.join(OUT, "gonio.txt"), "w") as f:
        f.write("# tilt1 holder1 tilt2 holder2 angle between the beam directions (degrees, scipy Rotation XY)\n")
        for c in cases:
            cosine = float(np.dot(beam(c[0], c[1]), beam(c[2], c[3])))
            angle = np.degrees(np.arccos(np.clip(cosine, -1, 1)))
            f.write(row(c) + " " + repr(float(angle)) + "\n")


def oblique():
    import gemmi  # only this file and hexagonal.txt need it
    cells = {
        "triclinic": (5.1, 6.2, 7.3, 80, 85, 95),
        "monoclinic": (9.8, 5.6, 7.3, 90, 118.5, 90),
        "hexagonal": (3.0, 3.0, 5.0, 90, 90, 120),
        "rhombohedral": (4.0, 4.0, 4.0, 70, 70, 70),
        "steep": (5.0, 7.0, 9.0, 60, 70, 110),
        "flat": (2.5, 48.0, 3.1, 100, 95, 62),
        "tall": (5.0, 5.0, 150.0, 90, 90, 90),
        "long": (4.2, 5.3, 800.0, 87, 93, 91),
        "cube": (4.0, 4.0, 4.0, 90, 90, 90),
    }
    cases = [
        ("triclinic", (0, 0, 0)), ("monoclinic", (0, 0, 0)), ("hexagonal", (0, 0, 0)), ("rhombohedral", (0, 0, 0)),
        ("steep", (0, 0, 0)), ("flat", (0, 0, 0)), ("tall", (0, 0, 0)), ("long", (0, 0, 0)),
        ("triclinic", (10, 20, 30)), ("triclinic", (123.4, 77.7, -12.5)), ("triclinic", (0.001, 0.002, 0.003)),
        ("steep", (-45, 60, 135)), ("flat", (200, 170, 350)), ("long", (33, 44, 55)),
        ("cube", (0, 90, 45)), ("cube", (10, 20, 30)),
    ]
    with open(os.path.join(OUT, "oblique.txt"), "w") as f:
        f.write("# a b c alpha beta gamma  ksi theta phi  R*M row by row  height along z  direction along z"
                " (largest 1)  plane parallel to the layer (largest 1)\n")
        for name, e in cases:
            cell = cells[name]
            M = np.array(gemmi.UnitCell(*cell).orth.mat.tolist())
            B = Rotation.from_euler("ZXZ", e, degrees=True).as_matrix() @ M
            corners = [B @ np.array(c, dtype=float) for c in
                       ((0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1), (1, 1, 0), (0, 1, 1), (1, 0, 1), (1, 1, 1))]
            z = [c[2] for c in corners]
            height = max(z) - min(z)
            direction = np.linalg.inv(B) @ np.array([0, 0, 1.0])
            plane = B.T @ np.array([0, 0, 1.0])
            direction /= np.abs(direction).max()
            plane /= np.abs(plane).max()
            f.write("  ".join([row(cell), row(e), row(B.ravel()), repr(float(height)), row(direction), row(plane)])
                    + "\n")


def orientation():
    import gemmi
    cells = [(4.0, 4.0, 4.0, 90, 90, 90), (5.0, 5.0, 150.0, 90, 90, 90), (100.0, 5.0, 5.0, 93, 87, 120),
             (3.0, 3.0, 5.0, 90, 90, 120), (5.1, 6.2, 7.3, 90, 101.5, 90), (2.5, 40.0, 7.0, 90, 90, 90),
             (5.0, 6.0, 7.0, 80, 85, 95), (3.0, 4.0, 60.0, 70, 100, 110)]
    turns = [(0, 0, 0), (90, 0, 0), (30, 40, 50), (10, 20, 30), (123.4, 77.7, -12.5), (-45, 60, 135)]
    with open(os.path.join(OUT, "orientation.txt"), "w") as f:
        f.write("# a b c alpha beta gamma  ksi theta phi  B = R*M row by row  then 4 frames x 3 rows of the unit"
                " Descartian vector each row's answer points along\n")
        for cell in cells:
            M = np.array(gemmi.UnitCell(*cell).orth.mat.tolist())
            for e in turns:
                B = Rotation.from_euler("ZXZ", e, degrees=True).as_matrix() @ M
                star = np.linalg.inv(B).T
                along = []
                for frame in range(4):
                    for k in range(3):
                        unit = np.eye(3)[k]
                        v = [B @ unit, unit, star @ unit, unit][frame]
                        along.append(v / np.linalg.norm(v))
                f.write("  ".join([row(cell), row(e), row(B.ravel())] + [row(v) for v in along]) + "\n")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    parts = {"euler": euler, "relative": relative, "hexagonal": hexagonal, "grain": grain, "gonio": gonio,
             "oblique": oblique, "orientation": orientation}
    for name in sys.argv[1:] or parts:
        parts[name]()
