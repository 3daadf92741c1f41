#!/usr/bin/python3
"""Writes X-ray powder scans as other programs write them, and what a compare memory holds of
them (tests/data/distribution/), for tests/distribution/MergeByQRoadTest.cpp.

One scan of one sample, 2-theta 10..90 degrees (Cu K-alpha, 1.5406 A), split into two
adjoining ranges as a diffractometer measures them:
    I(2t) = 2000 + 250000 exp(-((2t - 28.44) / 0.12)^2) + 90000 exp(-((2t - 47.30) / 0.14)^2)
            + 60000 exp(-((2t - 56.12) / 0.15)^2)
  scan_plain.xy      10.000..30.000 step 0.020, "10.000 252208.00" per line, no header
  scan_header.xy     the same lines under the four header lines an X-ray scan needs
  scan_low.xy        10.000..50.000 with the header
  scan_high.xy       50.000..90.000 with the header

What the memory holds of scan_header.xy (the program reads the angle as a 32-bit float):
  scan_header.txt    one line per point: Q = 4 pi sin(theta) / lambda in 1/nm (pi and
                     4 pi / 0.1 as the program writes them), I (1 + tan^2 theta)
  first Q of scan_low.xy and scan_high.xy on the last line ("first <low> <high>").

Run with the system python (numpy):
    /usr/bin/python3 tools/gen_xrd_scans.py
"""
import os

import numpy as np

LAMBDA = 1.5406
PI = 3.14159265358979
HEADER = '"[Source = XRD]"\r\n"[X-axis type = 2Theta]"\r\n"[Lambda = 1.5406]"\r\n"Si powder"\r\n'
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "distribution")


def intensity(two_theta):
    return (2000 + 250000 * np.exp(-((two_theta - 28.44) / 0.12) ** 2)
            + 90000 * np.exp(-((two_theta - 47.30) / 0.14) ** 2)
            + 60000 * np.exp(-((two_theta - 56.12) / 0.15) ** 2))


def scan(first, last):
    n = int(round((last - first) / 0.02)) + 1
    # The numbers as the lines hold them.
    two_theta = np.array([float(f"{v:.3f}") for v in first + 0.02 * np.arange(n)])
    counts = np.array([float(f"{v:.2f}") for v in intensity(two_theta)])
    return two_theta, counts


def lines(two_theta, counts):
    return "".join(f"{t:.3f} {c:.2f}\r\n" for t, c in zip(two_theta, counts))


def q_of(two_theta):
    theta = (np.float32(two_theta) / np.float32(2)).astype(np.float64)
    return 125.6637061435916 * np.sin(theta * PI / 180) / np.float64(np.float32(LAMBDA)), theta


def write(name, text):
    with open(os.path.join(OUT, name), "w", newline="") as f:
        f.write(text)


def main():
    t, c = scan(10, 30)
    write("scan_plain.xy", lines(t, c))
    write("scan_header.xy", HEADER + lines(t, c))
    low_t, low_c = scan(10, 50)
    high_t, high_c = scan(50, 90)
    write("scan_low.xy", HEADER + lines(low_t, low_c))
    write("scan_high.xy", HEADER + lines(high_t, high_c))
    q, theta = q_of(t)
    i = c * (np.tan(theta * PI / 180) ** 2 + 1)
    out = "# Q [1/nm], I of scan_header.xy as a compare memory holds it (tools/gen_xrd_scans.py)\n"
    out += "".join(f"{a!r} {b!r}\n" for a, b in zip(q, i))
    out += f"first {q_of(low_t[:1])[0][0]!r} {q_of(high_t[:1])[0][0]!r}\n"
    write("scan_header.txt", out)


if __name__ == "__main__":
    main()
