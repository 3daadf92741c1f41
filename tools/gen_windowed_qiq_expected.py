#!/usr/bin/python3
"""Writes the compare-memory files and the expected G(r) of the windowed Q*i(Q) road
(tests/data/distribution/): tests/app/PairCorrelationWindowTest.cpp loads the files into
compare memories, applies the arithmetic window's "Apply Window" with "Qi(Q)" as the
result, and compares "Calculate G(r)" with the values written here.

The distribution is the fixture's ring pattern integrated on 182 channels at 200 kV, a
camera length of 1000 mm and pixels of 100 um; channel i lies at
Q = 2 pi 2 r / sqrt((r lambda)^2 + 4 (L lambda)^2), r = 0.1 i mm, with the electron
wavelength lambda = 12.26 / sqrt(1000 V (1 + 0.0009788 V)) Angstrom. The test checks
this grid against the program's before it compares G(r).

Memories:
  full:    a curve on every channel (the Q*i(Q) an earlier run leaves),
  short:   another curve on channels 1..126 only,
  other:   a curve on a grid of its own, 0.8 to 37.1 1/nm in steps of 0.33,
  outside: a curve at 60 to 80 1/nm, beyond the channels (refused).
"Apply Window" divides each point of its operand by 1 + exp((p - c) / w), p the chart's
channel at which the point lies: its index on the channels' own grid, and on a grid of its
own the channel of its Q (linear between the Q of two channels). Q*i(Q) is then the
windowed curve alone on the channels: taken as it is on the channels' own grid, linearly
interpolated from another grid, and 0 on every channel outside the operand's Q range.
G(r) = (2 / pi) trapz(Qi(Q) sin(Q r), Q) over the channels within the operand's Q range,
where Q*i(Q) holds data: the trapezoid rule on the channels' own Q (the 0 of the channels
outside is no data, and nothing is drawn down to it).

Run with the system python (numpy):
    /usr/bin/python3 tools/gen_windowed_qiq_expected.py
"""
import os

import numpy as np

PI = 3.14159265358979
TWO_PI = 62.8318530717958 / 10
CHANNELS = 182
SHORT = 126
R_POINTS = [150, 400, 1000, 2500]  # r = 0.001 k nm


def channel_grid():
    v = 200.0
    lam = 12.26 / np.sqrt(1000.0 * v * (1.0 + 0.0009788 * v))
    c = 1000.0 * lam
    r = np.arange(1, CHANNELS + 1, dtype=float) * 25.4 / 254.0
    return 2 * r / np.sqrt(r * lam * r * lam + 4 * c * c) * 62.8318530717958


def chart_channels(qc, x):
    """The channel of each Q of x on the channel axis (channel 0 at Q = 0)."""
    return np.interp(x, np.concatenate(([0.0], qc)), np.arange(len(qc) + 1, dtype=float))


def window(p, y, c, w):
    return y / (1 + np.exp((p - c) / w))


def onto_channels(qc, x, y):
    out = np.interp(qc, x, y)
    out[~held(qc, x)] = 0.0
    return out


def held(qc, x):
    """The channels within the Q range of x."""
    return (qc >= x[0]) & (qc <= x[-1])


def g_of_r(qc, qiq, holds):
    r = np.array(R_POINTS, dtype=float) * 0.001
    q = qc[holds]
    return (2 / PI) * np.trapz(qiq[holds] * np.sin(np.outer(r, q)), q, axis=1)


def write_memory(folder, name, kind, x, y):
    """A distribution file of the points x, y with the column `kind` ("Gross", "QiQ"), as a
    compare memory loads it."""
    lines = ['"[Quorvane_V1.0.0]"', '"[Date : 2026-01-01]"', '"[File : %s]"' % name, '"[Source = TEM]"',
             '"[X-axis_type = k {=2*Pi/d} [1/nm]]"', '"[Number of columns = 3]"',
             '"[Number of lines = %d ]"' % len(x), '" k","%s"," Standard Deviation"' % kind]
    lines += ["%r,%r,0" % (float(a), float(b)) for a, b in zip(x, y)]
    with open(os.path.join(folder, name), "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = os.path.join(here, "..", "tests", "data", "distribution")
    os.makedirs(folder, exist_ok=True)
    qc = channel_grid()
    full = 900 * np.sin(0.31 * qc) * np.exp(-0.0015 * qc * qc) + 40
    short = qc * (1.7 * np.sin(0.52 * qc) + 0.4 * np.cos(1.3 * qc))
    short = short[:SHORT]
    xo = 0.8 + 0.33 * np.arange(111)
    other = 25 * np.sin(0.44 * xo) * np.exp(-0.03 * xo) * xo
    xd = 60 + 0.2 * np.arange(101)
    outside = np.cos(xd)
    write_memory(folder, "qiq_full_k-QiQ.dat", "QiQ", qc, full)
    write_memory(folder, "qiq_short_k-QiQ.dat", "QiQ", qc[:SHORT], short)
    write_memory(folder, "qiq_other_k-QiQ.dat", "QiQ", xo, other)
    write_memory(folder, "qiq_outside_k-QiQ.dat", "QiQ", xd, outside)

    steps = [("full", full, qc, 170, 6), ("short", short, qc[:SHORT], 117, 4), ("other", other, xo, 95, 5)]
    out = ["# Windowed Q*i(Q) and G(r): written by tools/gen_windowed_qiq_expected.py (numpy %s)" % np.__version__,
           "channels %d" % CHANNELS,
           "grid " + " ".join("%r" % float(q) for q in qc),
           "r " + " ".join(str(k) for k in R_POINTS)]
    for name, y, x, c, w in steps:
        qiq = onto_channels(qc, x, window(chart_channels(qc, x), y, c, w))
        out.append("step %s %d %d" % (name, c, w))
        out.append("qiq " + " ".join("%r" % float(v) for v in qiq))
        out.append("g " + " ".join("%r" % float(v) for v in g_of_r(qc, qiq, held(qc, x))))
    with open(os.path.join(folder, "windowed_qiq.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
