#!/usr/bin/env python3
"""Times the integrator most of our users know (pyFAI, Debian package python3-pyfai) on a
4096 x 4096 float pattern of the same kind as bench/radial.cpp (rings on a falling
background), with as many bins as our integration has channels, so that its time can be
set beside bench_radial's.  pyFAI integrates circles: the ellipse of bench_radial is left
out, which only makes the peer's work simpler.  Run: bench/peer_integration.py [threads]"""
import os
import sys
import time

threads = sys.argv[1] if len(sys.argv) > 1 else str(os.cpu_count())
os.environ["OMP_NUM_THREADS"] = threads

import numpy as np  # noqa: E402
import pyFAI  # noqa: E402
from pyFAI.azimuthalIntegrator import AzimuthalIntegrator  # noqa: E402

side, cx, cy = 4096, 2051.3, 2043.7
row, col = np.mgrid[1:side + 1, 1:side + 1].astype(np.float64)
r = np.hypot(col - cx, row - cy)
img = 2000.0 / (1 + r / 200)
for ring in (300.0, 520.0, 870.0, 1400.0):
    img += 800 * np.exp(-(r - ring) ** 2 / 18)
img = img.astype(np.float32)
bins = int(round(max(np.hypot(x - cx, y - cy) for x in (0, side) for y in (0, side))))

ai = AzimuthalIntegrator(dist=1.0, poni1=cy * 1e-4, poni2=cx * 1e-4, pixel1=1e-4, pixel2=1e-4)
method = ("full", "csr", "cython")
ai.integrate1d(img, bins, unit="r_mm", method=method, error_model="poisson")  # builds the sparse matrix
times = []
for _ in range(7):
    t = time.perf_counter()
    ai.integrate1d(img, bins, unit="r_mm", method=method, error_model="poisson")
    times.append((time.perf_counter() - t) * 1000)
times.sort()
print(f"pyFAI {pyFAI.version} integrate1d CSR, {bins} bins, {threads} threads: median {times[3]:.1f} ms "
      f"(min {times[0]:.1f}, max {times[-1]:.1f})")
