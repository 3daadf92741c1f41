#!/usr/bin/env python3
"""Times the integrator most of our users know (pyFAI, Debian package python3-pyfai) on a
4096 x 4096 float pattern of the same kind as bench/radial.cpp (rings on a falling
background), with as many bins as our integration has channels, so that its time can be
set beside bench_radial's.  pyFAI integrates circles: the ellipse of bench_radial is left
out, which only makes the peer's work simpler.

Two forms are timed, each named in what it prints:
  like-for-like  integrate1d with a sparse-matrix (CSR) lookup, no pixel splitting (each
                 pixel counted whole in one bin, as our channels count it), no solid-angle
                 correction, and errors from the spread of the values around the ring
                 (error_model "azimuthal", as our standard deviations): the work of
                 BM_IntegrateBothPasses;
  fastest        integrate1d_legacy with the same lookup, no splitting, no solid angle and
                 no errors: the means only, the work of BM_IntegrateMeansOnly.
Run: bench/peer_integration.py [threads] [rounds]"""
import os
import sys
import time

threads = sys.argv[1] if len(sys.argv) > 1 else str(os.cpu_count())
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 7
os.environ["OMP_NUM_THREADS"] = threads

import logging  # noqa: E402

import numpy as np  # noqa: E402
import pyFAI  # noqa: E402
from pyFAI.azimuthalIntegrator import AzimuthalIntegrator  # noqa: E402

logging.getLogger("pyFAI").setLevel(logging.ERROR)  # integrate1d_legacy is deprecated: said once here

side, cx, cy = 4096, 2051.3, 2043.7
row, col = np.mgrid[1:side + 1, 1:side + 1].astype(np.float64)
r = np.hypot(col - cx, row - cy)
img = 2000.0 / (1 + r / 200)
for ring in (300.0, 520.0, 870.0, 1400.0):
    img += 800 * np.exp(-(r - ring) ** 2 / 18)
img = img.astype(np.float32)
bins = int(round(max(np.hypot(x - cx, y - cy) for x in (0, side) for y in (0, side))))
del row, col, r

ai = AzimuthalIntegrator(dist=1.0, poni1=cy * 1e-4, poni2=cx * 1e-4, pixel1=1e-4, pixel2=1e-4)


def like_for_like():
    return ai.integrate1d(img, bins, unit="r_mm", method=("no", "csr", "cython"), correctSolidAngle=False,
                          error_model="azimuthal")


def fastest():
    return ai.integrate1d_legacy(img, bins, unit="r_mm", method=("no", "csr", "cython"), correctSolidAngle=False)


forms = [("like-for-like: integrate1d, CSR, no pixel splitting, azimuthal errors (vs BM_IntegrateBothPasses)",
          like_for_like),
         ("fastest: integrate1d_legacy, CSR, no pixel splitting, means only (vs BM_IntegrateMeansOnly)", fastest)]
for _, fn in forms:
    fn()  # builds the sparse matrix once, outside the timing
times = {name: [] for name, _ in forms}
for _ in range(rounds):  # the forms interleaved, round by round
    for name, fn in forms:
        t = time.perf_counter()
        fn()
        times[name].append((time.perf_counter() - t) * 1000)
print(f"pyFAI {pyFAI.version}, {bins} bins, {threads} threads, {rounds} rounds:")
for name, _ in forms:
    v = sorted(times[name])
    print(f"  {name}: median {v[len(v) // 2]:.1f} ms (min {v[0]:.1f}, max {v[-1]:.1f})")
