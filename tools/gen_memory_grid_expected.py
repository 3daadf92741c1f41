#!/usr/bin/python3
"""Writes the compare-memory files and the expected values of the roads that pair a compare
memory with the channels of the distribution (tests/data/distribution/), for
tests/phases/MemoryGridRoadsTest.cpp.

One measured curve, a straight ground under a broad hump,
    I(Q) = 40 + 1.5 Q + 60 exp(-((Q - 22) / 2.5)^2),
is written twice: on the channels of the fixture's ring pattern (182 channels, see
gen_windowed_qiq_expected.py) and on a grid 1.2 times their Q. Wherever the program pairs a
memory with the channels it reads the memory at each channel's own Q, linearly interpolated
between the memory's points (np.interp), point k itself on the channels' own grid.

Expected values, per memory ("channels", "wide"):
  onchannels   the memory at channels 1..182 as the profile fit measures it: interpolated at
               each channel's Q, 0 on a channel outside the memory's Q range;
  bkg          the background points double-clicked on the memory's own curve (1-based
               point numbers), at the pixel radius of their Q; the spline through them with
               zero slope at both ends (scipy CubicSpline, clamped), the program's "Spline"
               background, at the channels between the first and the last point, and the net
               intensity there (the memory at the channel's Q less the background, never
               negative);
  poly         "Fit Polynomial" of order 3 with its boundary at channel 60: the region starts
               at the memory's point that lies in that channel (the channel of its Q not below
               59.5; point 60 on the channels' grid); the least-squares polynomial in Q through
               the region (np.polyfit) at every point of the memory.
  hump         the channel at which the hump's centre (Q = 22 1/nm) lies.

Run with the system python (numpy, scipy):
    /usr/bin/python3 tools/gen_memory_grid_expected.py
"""
import os
import sys

import numpy as np
from scipy.interpolate import CubicSpline

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_windowed_qiq_expected import channel_grid, write_memory  # noqa: E402

TWENTY_PI = 62.8318530717958
BOUNDARY = 60
ORDER = 3
PICKS = {"channels": [20, 40, 60, 130, 160], "wide": [17, 33, 50, 108, 133]}


def intensity(q):
    return 40 + 1.5 * q + 60 * np.exp(-((q - 22) / 2.5) ** 2)


def radius_of_q(q):
    """The pixel radius of Q at 200 kV, L = 1000 mm, 100 um pixels (the inverse of the grid)."""
    v = 200.0
    lam = 12.26 / np.sqrt(1000.0 * v * (1.0 + 0.0009788 * v))
    c = 1000.0 * lam
    u = q / TWENTY_PI
    r = 2 * u * c / np.sqrt(4 - u * u * lam * lam)
    return r / 0.1


def channel_of_q(qc, q):
    """The channel of Q on the channel axis, linear between channels, beyond along the end step."""
    i = np.clip(np.searchsorted(qc, q, side="right") - 1, 0, len(qc) - 2)
    return (i + 1) + (q - qc[i]) / (qc[i + 1] - qc[i])


def numbers(values):
    return " ".join("%r" % float(v) for v in values)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = os.path.join(here, "..", "tests", "data", "distribution")
    qc = channel_grid()
    channels = np.arange(1, len(qc) + 1, dtype=float)
    out = ["# Memories met with the channels: written by tools/gen_memory_grid_expected.py (numpy %s)" % np.__version__,
           "grid " + numbers(qc),
           "hump %r" % float(np.interp(22.0, qc, channels))]
    for name, x in (("channels", qc), ("wide", 1.2 * qc)):
        y = intensity(x)
        write_memory(folder, "memgrid_%s_k-Gross.dat" % name, "Gross", x, y)
        inside = (qc >= x[0] * (1 - 1e-9)) & (qc <= x[-1] * (1 + 1e-9))
        out.append("onchannels %s " % name + numbers(np.where(inside, np.interp(qc, x, y), 0.0)))

        picks = PICKS[name]
        kx = radius_of_q(x[np.array(picks) - 1])
        ky = y[np.array(picks) - 1]
        spline = CubicSpline(kx, ky, bc_type=((1, 0.0), (1, 0.0)))
        first, last = int(np.ceil(kx[0])), int(np.rint(kx[-1])) - 1  # from the last point on, the tail
        c = np.arange(first, last + 1, dtype=float)
        bkg = spline(c)
        net = np.maximum(np.interp(qc[first - 1:last], x, y) - bkg, 0.0)
        out.append("picks %s " % name + " ".join(str(p) for p in picks))
        out.append("knots %s " % name + numbers(kx))
        out.append("heights %s " % name + numbers(ky))
        out.append("bkg %s %d " % (name, first) + numbers(bkg))
        out.append("net %s %d " % (name, first) + numbers(net))

        start = int(np.argmax(channel_of_q(qc, x) >= BOUNDARY - 0.5))
        coef = np.polyfit(x[start:], y[start:], ORDER)
        out.append("poly %s %d %d %d " % (name, BOUNDARY, start + 1, ORDER) + numbers(np.polyval(coef, x)))
    with open(os.path.join(folder, "memgrid.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
