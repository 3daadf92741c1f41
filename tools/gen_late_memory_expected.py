#!/usr/bin/python3
"""Writes a compare-memory file that begins late and the expected back transform of the
arithmetic window (tests/data/distribution/), for tests/app/PairCorrelationWindowTest.cpp.

late_source_k-Gross.dat: the measured curve of gen_gofr_grids_expected.py (a falling halo
with the oscillations of two shells) on Q = 37 to 290 1/nm in steps of 0.25, as a memory
loaded from a file whose scan begins at 37 1/nm. On the fixture's channels (182 channels up
to about 45 1/nm, see gen_windowed_qiq_expected.py) it begins at channel `first` (the first
channel whose Q is not below 37); the channels below hold no data of it.

late_memory.txt:
  first  the first channel within the memory's Q range;
  bt     "<= FT" of direct-space memory 3 at the channels' Q, where memory 3 holds "FT =>" of
         gofr_q10_200_k-QiQ.dat: G(r) = (2 / pi) trapz(Qi(Q) sin(Q r), Q) on r = 0.001 k nm,
         k = 1..4000, and Qi'(Q) = trapz(G(r) sin(Q r), r) at each channel's Q.

Run with the system python (numpy):
    /usr/bin/python3 tools/gen_late_memory_expected.py
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_gofr_grids_expected import intensity, qiq  # noqa: E402
from gen_windowed_qiq_expected import channel_grid, write_memory  # noqa: E402

PI = 3.14159265358979
DS_POINTS = 4000


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = os.path.join(here, "..", "tests", "data", "distribution")
    late = 37 + 0.25 * np.arange(1013)  # 37 .. 290 1/nm
    write_memory(folder, "late_source_k-Gross.dat", "Gross", late, intensity(late))

    qc = channel_grid()
    first = int(np.argmax(qc >= late[0])) + 1

    q = 10 + 0.1 * np.arange(1901)  # gofr_q10_200
    r = 0.001 * np.arange(1, DS_POINTS + 1)
    g = (2 / PI) * np.trapz(qiq(q) * np.sin(np.outer(r, q)), q, axis=1)
    back = np.trapz(g * np.sin(np.outer(qc, r)), r, axis=1)

    out = ["# A memory that begins late: written by tools/gen_late_memory_expected.py (numpy %s)" % np.__version__,
           "first %d" % first,
           "bt " + " ".join("%r" % float(v) for v in back)]
    with open(os.path.join(folder, "late_memory.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
