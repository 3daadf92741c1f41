#!/usr/bin/env python3
"""Times the TIFF reader most of our users know (tifffile, Debian package python3-tifffile)
on the file bench_imagefiles opens: an uncompressed 16-bit 4096 x 4096 TIFF in one strip,
written here byte for byte as bench/imagefiles.cpp writes it.  Beside the reading of the
file's bytes alone, the reading into a numpy array is timed twice: into memory the process
has used before (as BM_ReadTifPicture, whose picture memory is reused), and the first
reading of a fresh process (as BM_ReadTifPictureNewMemory).  Run: bench/peer_tiff.py"""
import os
import struct
import subprocess
import sys
import tempfile
import time

import numpy as np  # noqa: E402
import tifffile  # noqa: E402

side = 4096
pixels = (np.arange(side * side, dtype=np.uint64) * 7 & 0xFFFF).astype("<u2").tobytes()
entries = [(256, 3, 1, side), (257, 3, 1, side), (258, 3, 1, 16), (259, 3, 1, 1), (262, 3, 1, 1),
           (273, 4, 1, 8), (277, 3, 1, 1), (278, 4, 1, side), (279, 4, 1, len(pixels))]
ifd = struct.pack("<H", len(entries))
for tag, typ, count, value in entries:
    ifd += struct.pack("<HHII", tag, typ, count, value)
ifd += struct.pack("<I", 0)
folder = tempfile.mkdtemp(prefix="qv_peer_tiff_")
path = os.path.join(folder, "big.tif")
with open(path, "wb") as f:
    f.write(b"II" + struct.pack("<HI", 42, 8 + len(pixels)) + pixels + ifd)

def median_ms(fn, rounds=7):
    times = []
    for _ in range(rounds):
        t = time.perf_counter()
        fn()
        times.append((time.perf_counter() - t) * 1000)
    times.sort()
    return times[len(times) // 2], times[0], times[-1]

buffer = bytearray(os.path.getsize(path))
def read_bytes():
    with open(path, "rb", buffering=0) as f:
        f.readinto(buffer)
read_bytes()
med, lo, hi = median_ms(read_bytes)
print(f"reading the file's bytes into memory used before: median {med:.1f} ms (min {lo:.1f}, max {hi:.1f})")

a = tifffile.imread(path)
assert a.shape == (side, side) and int(a[0, 1]) == 7 and int(a[-1, -1]) == (side * side - 1) * 7 & 0xFFFF
med, lo, hi = median_ms(lambda: tifffile.imread(path))
print(f"tifffile {tifffile.__version__} imread, memory used before: median {med:.1f} ms (min {lo:.1f}, max {hi:.1f})")

# The first reading in a fresh process, the time taken inside that process.
code = ("import time, tifffile; t = time.perf_counter(); tifffile.imread(%r); "
        "print((time.perf_counter() - t) * 1000)" % path)
firsts = sorted(float(subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                                     check=True).stdout) for _ in range(7))
print(f"tifffile imread, first in a process: median {firsts[3]:.1f} ms (min {firsts[0]:.1f}, max {firsts[-1]:.1f})")
os.remove(path)
os.rmdir(folder)
