#!/usr/bin/python3
"""Writes the compare-memory files and the expected merged distributions of merging memories
over Q grids of their own (tests/data/distribution/), for
tests/distribution/MergeByQRoadTest.cpp.

The distribution is the fixture's ring pattern on 182 channels (see
gen_windowed_qiq_expected.py). Three measured curves:
    I(Q) = 40 + 1.5 Q + 60 exp(-((Q - 22) / 2.5)^2)   memgrid_channels_k-Gross.dat, on the
                                                      channels (gen_memory_grid_expected.py)
    J(Q) = 2.2 I(Q) + 50 exp(-((Q - 35) / 3)^2)       merge_same_k-Gross.dat, on the channels
    K(Q) = 0.45 I(Q) + 25 exp(-((Q - 15) / 2)^2)      merge_spaced_k-Gross.dat: 120 points
                                                      from the channels' first Q on, 1.2 times
                                                      their spacing, Q = q1 + 1.2 (q - q1)
(memgrid_wide_k-Gross.dat, I on 1.2 times the channels' Q, starts at another Q: refused.)

The merge of a source S into the merged distribution M (points 1..n at the merged Q) over
the normalisation window a..b: S is read at each merged point's own Q, linearly
interpolated between its points (np.interp), at the points that lie within its Q range;
on the merged distribution's own grid that is its point i. Over the window's points that
the source reaches and where M > 0: r = mean of S / M, m = mean of M. With r > 1 each point
the source reaches becomes r M where S >= r m, else S; with r < 1 it becomes S / r where
M >= m and stays otherwise. The points the source does not reach stay.

Expected values:
  grid        the channels' Q;
  same        M after merging memory 1 (I), then J over the window 30..80;
  spaced      that M after merging K over the window 40..100 (points beyond K's last Q
              stay);
  reach       the last merged point within K's Q range (1-based).

Run with the system python (numpy):
    /usr/bin/python3 tools/gen_merge_grid_expected.py
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_memory_grid_expected import intensity, numbers  # noqa: E402
from gen_windowed_qiq_expected import channel_grid, write_memory  # noqa: E402

SAME_WINDOW = (30, 80)
SPACED_WINDOW = (40, 100)
SPACED_POINTS = 120


def merge(m, s, reached, window):
    """The merge of s (values at the merged points, used where `reached`) into m."""
    m = m.copy()
    a, b = window
    ratio, total, k = 0.0, 0.0, 0
    for j in range(a - 1, b):
        if reached[j] and m[j] > 0:
            ratio += s[j] / m[j]
            total += m[j]
            k += 1
    r, mean = ratio / k, total / k
    for i in np.flatnonzero(reached):
        if r > 1:
            m[i] = r * m[i] if s[i] >= r * mean else s[i]
        elif m[i] >= mean:
            m[i] = s[i] / r
    return m


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = os.path.join(here, "..", "tests", "data", "distribution")
    qc = channel_grid()
    i_curve = intensity(qc)
    j_curve = 2.2 * intensity(qc) + 50 * np.exp(-((qc - 35) / 3) ** 2)
    xs = qc[0] + 1.2 * (qc[:SPACED_POINTS] - qc[0])
    k_curve = 0.45 * intensity(xs) + 25 * np.exp(-((xs - 15) / 2) ** 2)
    write_memory(folder, "merge_same_k-Gross.dat", "Gross", qc, j_curve)
    write_memory(folder, "merge_spaced_k-Gross.dat", "Gross", xs, k_curve)

    everywhere = np.ones(len(qc), dtype=bool)
    same = merge(i_curve, j_curve, everywhere, SAME_WINDOW)
    reached = qc <= xs[-1]
    spaced = merge(same, np.interp(qc, xs, k_curve), reached, SPACED_WINDOW)
    out = ["# Merged by Q: written by tools/gen_merge_grid_expected.py (numpy %s)" % np.__version__,
           "grid " + numbers(qc),
           "same %d %d " % SAME_WINDOW + numbers(same),
           "spaced %d %d " % SPACED_WINDOW + numbers(spaced),
           "reach %d" % int(np.flatnonzero(reached)[-1] + 1)]
    with open(os.path.join(folder, "merge_grid.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
