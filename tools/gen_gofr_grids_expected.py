#!/usr/bin/python3
"""Writes the compare-memory files and the expected values of G(r) from Q*i(Q) over grids
that are not the channels (tests/data/distribution/), for tests/app/GofRGridsWindowTest.cpp.

The sine transforms (the arithmetic window's "FT =>", "Calculate G(r)") weight each point by
its own interval: G(r) = (2 / pi) trapz(Qi(Q) sin(Q r), Q) on the points of the grid, for
any rising grid.

Q*i(Q) files (two coordination shells, r = 0.235 and 0.384 nm, Gaussian spread 0.01 nm):
  gofr_q10_200:   Q = 10 to 200 1/nm in steps of 0.1,
  gofr_q100_200:  Q = 100 to 200 1/nm in steps of 0.1,
  gofr_xray:      an X-ray 2-theta scan, 2-theta = 5 to 150 degrees in steps of 0.05 with
                  Cu K-alpha 1 (0.15406 nm), Q = 4 pi sin(theta) / lambda: steps that
                  shrink from 0.036 to 0.01 1/nm.
Intensity files of one measured curve (a source of the pair-correlation road), on the
channels of the fixture's ring pattern (182 channels, see gen_windowed_qiq_expected.py) and
on a grid 1.2 times their Q:
  gofr_source_channels, gofr_source_wide.

Run with the system python (numpy):
    /usr/bin/python3 tools/gen_gofr_grids_expected.py
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_windowed_qiq_expected import channel_grid, write_memory  # noqa: E402

PI = 3.14159265358979
SHELLS = [(0.235, 4.0), (0.384, 12.0)]
SIGMA = 0.01
R_POINTS = [100, 235, 300, 384, 700, 1500, 3000]  # r = 0.001 k nm


def qiq(q):
    """Q*i(Q) of the two shells: sum N / r sin(Q r) exp(-sigma^2 Q^2 / 2)."""
    return sum(n / r * np.sin(q * r) for r, n in SHELLS) * np.exp(-SIGMA * SIGMA * q * q / 2)


def g_of_r(q, f):
    r = np.array(R_POINTS, dtype=float) * 0.001
    return (2 / PI) * np.trapz(f * np.sin(np.outer(r, q)), q, axis=1)


def intensity(q):
    """A measured curve: a falling halo with the oscillations of the two shells."""
    shells = sum(np.sin(q * r) / (q * r) for r, _ in SHELLS) * np.exp(-SIGMA * SIGMA * q * q / 2)
    return 3000 * np.exp(-0.04 * q) + 400 + 250 * shells


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = os.path.join(here, "..", "tests", "data", "distribution")
    grids = {
        "q10_200": 10 + 0.1 * np.arange(1901),
        "q100_200": 100 + 0.1 * np.arange(1001),
    }
    two_theta = np.radians(5 + 0.05 * np.arange(2901))
    grids["xray"] = 4 * PI * np.sin(two_theta / 2) / 0.15406
    out = ["# G(r) over grids of their own: written by tools/gen_gofr_grids_expected.py (numpy %s)" % np.__version__,
           "r " + " ".join(str(k) for k in R_POINTS)]
    for name, q in grids.items():
        f = qiq(q)
        write_memory(folder, "gofr_%s_k-QiQ.dat" % name, "QiQ", q, f)
        out.append("ft %s %d " % (name, len(q)) + " ".join("%r" % float(v) for v in g_of_r(q, f)))
    qc = channel_grid()
    write_memory(folder, "gofr_source_channels_k-Gross.dat", "Gross", qc, intensity(qc))
    write_memory(folder, "gofr_source_wide_k-Gross.dat", "Gross", 1.2 * qc, intensity(1.2 * qc))
    with open(os.path.join(folder, "gofr_grids.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
