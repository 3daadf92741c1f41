#!/usr/bin/env python3
"""Expected values for the fit report and the amorphous-peak estimate, computed with numpy.

Writes into tests/data/fitting/:
  durbin_watson.txt   window start, window stop, expected d, channel count, the residuals
                      of channels 1..n. The statistic sums (D(i) - D(i-1))^2 and D(i)^2 over
                      the channels from the window's rounded start + 1 to its rounded stop
                      (statsmodels' form also counts the first residual; not used here).
  amorphous.txt       per case: three channels, three heights, then x0, w, area of the
                      Gaussian A/(sqrt(pi/2) w) exp(-2 (x-x0)^2 / w^2) through them, from
                      numpy.polyfit on the logarithms.
"""
import os

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "data", "fitting")


def durbin_watson():
    rng = np.random.default_rng(20261214)
    n = 40
    d = rng.normal(0.0, 3.0, n) + 0.8 * np.sin(np.arange(1, n + 1) / 3.0)
    start, stop = 3.4, 38.6
    first, last = int(np.rint(start)), int(np.rint(stop))  # 3 and 39, halves to even
    chans = np.arange(first + 1, last + 1)
    D = np.concatenate([[0.0], d])  # 1-based
    num = np.sum((D[chans] - D[chans - 1]) ** 2)
    den = np.sum(D[chans] ** 2)
    with open(os.path.join(OUT, "durbin_watson.txt"), "w") as f:
        f.write(f"{start} {stop} {num / den:.15g} {n}\n")
        for v in d:
            f.write(f"{v:.17g}\n")


def amorphous():
    cases = [
        ([100.0, 110.0, 120.0], [100.0, 200.0, 100.0]),
        ([52.0, 61.0, 83.0], [34.5, 57.25, 21.0]),
    ]
    with open(os.path.join(OUT, "amorphous.txt"), "w") as f:
        for xs, hs in cases:
            p2, p1, p0 = np.polyfit(xs, np.log(hs), 2)
            w = np.sqrt(-2.0 / p2)
            x0 = -p1 / (2.0 * p2)
            h = np.exp(p0 - p1 * p1 / (4.0 * p2))
            area = h * w * np.sqrt(np.pi / 2.0)
            f.write(" ".join(f"{v:.17g}" for v in xs + hs + [x0, w, area]) + "\n")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    durbin_watson()
    amorphous()
