#!/usr/bin/python3
"""Writes tests/data/phases/au_thermal.txt: the line ratio I(0 4 4) / I(1 1 1) of a gold
marker without and with the temperature factor of <u^2> = 0.0079 A^2 (B = 8 pi^2 <u^2>).

The structure factors are cctbx's, with its electron scattering table, summed over the
whole cell of F m -3 m; a line's intensity is its multiplicity times |F|^2 times d^2 (the
weighting of a marker fitted to a gross distribution). The temperature factor alone scales
the ratio by exp(-2 B (s(044)^2 - s(111)^2)), s = 1/(2d), whatever the scattering table.

Needs the Debian package python3-cctbx; run with the system python:
    /usr/bin/python3 tools/gen_marker_thermal_expected.py
"""
import math
import os

from cctbx import crystal, miller, xray
from cctbx.array_family import flex

A = 4.0782
U2 = 0.0079
LINES = [(1, 1, 1), (0, 4, 4)]


def intensities(u2):
    cs = crystal.symmetry(unit_cell=(A, A, A, 90, 90, 90), space_group_symbol="F m -3 m")
    xs = xray.structure(crystal_symmetry=cs,
                        scatterers=flex.xray_scatterer([xray.scatterer("Au", site=(0, 0, 0), u=u2)]))
    xs.scattering_type_registry(table="electron")
    ms = miller.set(cs, flex.miller_index(LINES), anomalous_flag=False)
    f = ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc().data()
    m = ms.multiplicities().data()
    d = ms.d_spacings().data()
    return [abs(f[i]) ** 2 * m[i] * d[i] ** 2 for i in range(len(LINES))], list(d), list(m)


def main():
    cold, d, mult = intensities(0.0)
    warm, _, _ = intensities(U2)
    b = 8 * math.pi ** 2 * U2
    s2 = [1 / (4 * x * x) for x in d]
    out = ["# Gold marker, (0 4 4) / (1 1 1): written by tools/gen_marker_thermal_expected.py (cctbx)",
           "u2 %.10g" % U2,
           "d111 %.15g" % d[0],
           "d044 %.15g" % d[1],
           "multiplicity %d %d" % (mult[0], mult[1]),
           "ratio_without %.15g" % (cold[1] / cold[0]),
           "ratio_with %.15g" % (warm[1] / warm[0]),
           "thermal_factor %.15g" % math.exp(-2 * b * (s2[1] - s2[0]))]
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "tests", "data", "phases", "au_thermal.txt")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
