#!/usr/bin/python3
"""Writes one table of compare-memory placements against the channels of the fixture's ring
pattern and what each road that meets such a memory with other data gives
(tests/data/distribution/), for tests/app/MemoryPlacementRoadsTest.cpp.

The channels: 182 channels up to about 45.6 1/nm (gen_windowed_qiq_expected.py); Qmax is
the last channel's Q. Every placement holds one measured curve (a falling halo with slow
oscillations) on a grid of its own, 0.8 or 1.3 times the channels' mean step:
  zero_beyond  Q = 0 (below channel 1) to 1.1 Qmax (beyond the last channel)
  zero_40      Q = 0 to 0.4 Qmax
  ch1_full     channel 1's Q to the last channel's Q exactly (230 even steps)
  between_80   half-way between channels 1 and 2 to channel 146's Q (80 %)
  p10_40       0.1 Qmax to 0.4 Qmax
  p37_beyond   0.37 Qmax to 1.2 Qmax
  p60_80       0.6 Qmax to 0.8 Qmax
  none         1.3 Qmax to 1.6 Qmax: no Q in common with the channels
Besides them `full` holds another curve on the channels' own grid (the first operand).

placements.txt, one line per item:
  place <name> <first> <count>   channels first..count lie within its Q range (first 0 and
                                 count 0 for `none`)
  ab <name> <k1> <k2> v..        "full - placement": full's points k1..k2 (1-based) within
                                 the placement's range, full minus the placement interpolated
                                 there (np.interp)
  ba <name> <k1> <k2> v..        "placement - full": the placement's points k1..k2 within the
                                 channels' range, minus full interpolated there
  conv <name> <n> v..            the self-convolution of the placement read on channels 1..n
                                 (n = count): D(i) = sum_j Q(j) S(j) K(|j - i|) / sum_j Q(j)
                                 S(j), K(0) = 0, K(d) = S(channel d), for a placement that holds
                                 channel 1 (first = 1)
  onch <name> v..                the placement read on channels first..count (np.interp)
  full v..                       `full` on the channels 1..count of the distribution
  bkgq <q1> ..                   the Q values of the background-point file
  bkgch <k1> ..                  the channels they load onto (the first channel whose Q is
                                 not below the point's); "Recall" puts channel 1 at 2
  recall <name> h..              the recalled heights: the placement at the Q of each
                                 recalled channel, where it holds data at every one
  recall <name> none <i>..       else the points (1-based) where it holds none

Run with the system python (numpy):
    /usr/bin/python3 tools/gen_memory_placements.py
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_windowed_qiq_expected import channel_grid, write_memory  # noqa: E402


def curve(q):
    """The measured curve of every placement."""
    return 400 + 3000 * np.exp(-0.04 * q) + 150 * np.sin(0.6 * q) * np.exp(-0.02 * q)


def full_curve(q):
    return 900 + 20 * q + 60 * np.cos(0.35 * q)


def placements(qc):
    n = len(qc)
    top = qc[-1]
    h = (qc[-1] - qc[0]) / (n - 1)

    def stepped(a, b, step):
        k = int(np.floor((b - a) / step + 1e-9))
        x = a + step * np.arange(k + 1)
        return x if abs(x[-1] - b) < 1e-12 else np.append(x, b)

    return [
        ("zero_beyond", stepped(0.0, 1.1 * top, 0.8 * h)),
        ("zero_40", stepped(0.0, 0.4 * top, 1.3 * h)),
        ("ch1_full", np.linspace(qc[0], qc[-1], 230)),
        ("between_80", stepped((qc[0] + qc[1]) / 2, qc[int(0.8 * n) - 1], 1.3 * h)),
        ("p10_40", stepped(0.1 * top, 0.4 * top, 0.8 * h)),
        ("p37_beyond", stepped(0.37 * top, 1.2 * top, 1.3 * h)),
        ("p60_80", stepped(0.6 * top, 0.8 * top, 0.8 * h)),
        ("none", stepped(1.3 * top, 1.6 * top, 1.3 * h)),
    ]


def within(points, lo, hi):
    """1-based first and last index of the rising points within [lo, hi] (0, -1 when none)."""
    tol = 1e-9 * max(abs(lo), abs(hi))
    idx = np.nonzero((points >= lo - tol) & (points <= hi + tol))[0]
    return (int(idx[0]) + 1, int(idx[-1]) + 1) if len(idx) else (0, -1)


def numbers(v):
    return " ".join("%r" % float(a) for a in v)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = os.path.join(here, "..", "tests", "data", "distribution")
    qc = channel_grid()
    n = len(qc)
    write_memory(folder, "placement_full_k-Gross.dat", "Gross", qc, full_curve(qc))
    full = full_curve(qc)

    bkgq = [0.5 * qc[0], 0.3 * qc[-1], 0.55 * qc[-1], 0.75 * qc[-1]]
    bkgch = [int(np.argmax(qc >= q)) + 1 for q in bkgq]
    recalled = [max(k, 2) for k in bkgch]

    out = ["# Memory placements: written by tools/gen_memory_placements.py (numpy %s)" % np.__version__,
           "full " + numbers(full),
           "bkgq " + numbers(bkgq),
           "bkgch " + " ".join(str(k) for k in bkgch)]
    for name, x in placements(qc):
        y = curve(x)
        write_memory(folder, "placement_%s_k-Gross.dat" % name, "Gross", x, y)
        first, count = within(qc, x[0], x[-1])
        out.append("place %s %d %d" % (name, first, max(count, 0)))
        if count < first:
            continue
        out.append("ab %s %d %d %s" % (name, first, count, numbers(full[first - 1:count] -
                                                                    np.interp(qc[first - 1:count], x, y))))
        k1, k2 = within(x, qc[0], qc[-1])
        out.append("ba %s %d %d %s" % (name, k1, k2, numbers(y[k1 - 1:k2] - np.interp(x[k1 - 1:k2], qc, full))))
        s = np.interp(qc[first - 1:count], x, y)
        out.append("onch %s %s" % (name, numbers(s)))
        if first == 1:
            w = qc[:count] * s
            kernel = np.concatenate(([0.0], s[:-1]))  # K(d) = S at channel d
            d = np.array([sum(w[j] * kernel[abs(j - i)] for j in range(count)) for i in range(count)]) / w.sum()
            out.append("conv %s %d %s" % (name, count, numbers(d)))
        holds = [x[0] <= qc[k - 1] <= x[-1] for k in recalled]
        if all(holds):
            out.append("recall %s %s" % (name, numbers(np.interp([qc[k - 1] for k in recalled], x, y))))
        else:
            out.append("recall %s none %s" % (name, " ".join(str(i + 1) for i, h in enumerate(holds) if not h)))

    with open(os.path.join(folder, "placements.txt"), "w") as f:
        f.write("\n".join(out) + "\n")
    bkg = ['"[Quorvane_V1.0.0]"', '"[Date : 2026-01-01]"', str(len(bkgq))] + ["%r" % float(q) for q in bkgq]
    with open(os.path.join(folder, "placement_BKGQ.dat"), "w", newline="") as f:
        f.write("\r\n".join(bkg) + "\r\n")


if __name__ == "__main__":
    main()
