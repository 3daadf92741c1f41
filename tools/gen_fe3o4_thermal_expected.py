#!/usr/bin/python3
"""Writes tests/data/phases/fe3o4_thermal.txt: the marker of magnetite (Fe3O4, F d -3 m,
origin choice 2, a = 8.396 A) whose two iron sites carry different temperature factors,
Fe(8a) B = 0.39 A^2 and Fe(16d) B = 0.95 A^2, O(32e) B = 0.70 A^2 (<u^2> = B / 8 pi^2).

cctbx expands the three sites into the 56 positions of the cell (each keeps its site's
<u^2>) and computes the structure factors with each site's own temperature factor and the
four-Gaussian scattering factors c + sum a_i exp(-b_i s^2) of data/f_e_Sheng_Hua_param.dat
(the program's table, given to cctbx as its own Gaussians). A
line is one reflection of the Laue class m-3m with d >= 0.75 A; its marker intensity is
multiplicity x |F|^2 x d^2, scaled to 100 for the strongest.

Lines:  cell a
        site <symbol> <Z> <x> <y> <z> <u2>          (56 positions)
        line <h> <k> <l> <d> <multiplicity> <intensity>

Needs the Debian package python3-cctbx; run with the system python:
    /usr/bin/python3 tools/gen_fe3o4_thermal_expected.py
"""
import math
import os

from cctbx import crystal, eltbx, miller, xray
from cctbx.array_family import flex

A = 8.396
SITES = [("Fe1", "Fe", 26, (0.125, 0.125, 0.125), 0.39), ("Fe2", "Fe", 26, (0.5, 0.5, 0.5), 0.95),
         ("O1", "O", 8, (0.2549, 0.2549, 0.2549), 0.70)]
D_MIN = 0.75


def four_gaussians(z):
    """The a, b and c of element z from the program's parameter file (four (a, b) pairs, then c)."""
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "data", "f_e_Sheng_Hua_param.dat")) as fh:
        numbers = [float(v) for v in fh.read().replace(",", " ").split()]
    row = numbers[(z - 1) * 9:z * 9]
    return [row[0], row[2], row[4], row[6]], [row[1], row[3], row[5], row[7]], row[8]


def main():
    cs = crystal.symmetry(unit_cell=(A, A, A, 90, 90, 90), space_group_symbol="F d -3 m :2")
    scatterers = flex.xray_scatterer(
        [xray.scatterer(label, site=xyz, u=b / (8 * math.pi ** 2), scattering_type=symbol)
         for label, symbol, _, xyz, b in SITES])
    xs = xray.structure(crystal_symmetry=cs, scatterers=scatterers)
    custom = {}
    for _, symbol, z, _, _ in SITES:
        a, b, c = four_gaussians(z)
        custom[symbol] = eltbx.xray_scattering.gaussian(a, b, c)
    xs.scattering_type_registry(custom_dict=custom)
    p1 = xs.expand_to_p1(sites_mod_positive=True)
    z_of = {symbol: z for _, symbol, z, _, _ in SITES}
    out = ["# Magnetite with one temperature factor per site: written by tools/gen_fe3o4_thermal_expected.py",
           "cell %.10g" % A]
    for sc in p1.scatterers():
        out.append("site %s %d %.12g %.12g %.12g %.12g" % (sc.scattering_type, z_of[sc.scattering_type],
                                                          sc.site[0], sc.site[1], sc.site[2], sc.u_iso))
    assert len(p1.scatterers()) == 56, len(p1.scatterers())
    ms = miller.build_set(cs, anomalous_flag=False, d_min=D_MIN)
    f = ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc()
    data, mult, d = f.data(), ms.multiplicities().data(), ms.d_spacings().data()
    rows = []
    for i, hkl in enumerate(ms.indices()):
        intensity = abs(data[i]) ** 2 * mult[i] * d[i] ** 2
        rows.append((d[i], hkl, mult[i], intensity))
    strongest = max(r[3] for r in rows)
    rows.sort(key=lambda r: (-r[0], r[1]))
    for dd, hkl, m, intensity in rows:
        if intensity > 1e-9 * strongest:
            out.append("line %d %d %d %.12g %d %.12g" % (hkl[0], hkl[1], hkl[2], dd, m, 100 * intensity / strongest))
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "tests", "data", "phases", "fe3o4_thermal.txt"), "w") as fh:
        fh.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
