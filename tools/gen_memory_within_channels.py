#!/usr/bin/python3
"""Writes a compare-memory file that lies within the channels at both ends, and the channels
it covers (tests/data/distribution/), for tests/phases/MemoryGridRoadsTest.cpp.

memgrid_inner_k-Gross.dat: the measured curve of gen_memory_grid_expected.py (a straight
ground under a broad hump at Q = 22 1/nm) on Q = 12 to 37 1/nm in steps of 0.1, as a memory
loaded from a file whose scan begins above the first channel of the fixture's ring pattern
(182 channels to about 45.6 1/nm, see gen_windowed_qiq_expected.py) and ends below its last.

memgrid_inner.txt:
  first  the first channel whose Q is not below the memory's first Q;
  last   the last channel whose Q is not above the memory's last Q.
The channels outside first..last hold no data of it.

Run with the system python (numpy):
    /usr/bin/python3 tools/gen_memory_within_channels.py
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_memory_grid_expected import intensity  # noqa: E402
from gen_windowed_qiq_expected import channel_grid, write_memory  # noqa: E402


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = os.path.join(here, "..", "tests", "data", "distribution")
    x = 12 + 0.1 * np.arange(251)  # 12 .. 37 1/nm
    write_memory(folder, "memgrid_inner_k-Gross.dat", "Gross", x, intensity(x))
    qc = channel_grid()
    first = int(np.argmax(qc >= x[0])) + 1
    last = int(np.nonzero(qc <= x[-1])[0][-1]) + 1
    out = ["# A memory within the channels: written by tools/gen_memory_within_channels.py (numpy %s)" % np.__version__,
           "first %d" % first,
           "last %d" % last]
    with open(os.path.join(folder, "memgrid_inner.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
