#!/usr/bin/env python3
"""Writes the ring pattern that the centre-refinement tests search: an 8-bit grey BMP of
384 x 384 pixels with five Gaussian rings (radii and heights in the proportions of a gold
pattern), a diffuse background falling off from the centre and a little seeded noise.

The centre is given in the program's pattern coordinates: column and row counted from 1,
a pixel's middle at its whole number.  Run:  python3 tools/gen_ring_pattern.py
"""
import struct
from pathlib import Path

import numpy as np

SIDE = 384
CENTRE_X, CENTRE_Y = 181.28, 202.48  # column, row (1-based, pixel middles at whole numbers)
RINGS = [(52.0, 1.00), (60.0, 0.52), (85.0, 0.36), (99.8, 0.40), (104.2, 0.12)]  # radius, height
SIGMA = 1.6
OUT = Path(__file__).resolve().parent.parent / "tests" / "data" / "pattern" / "ring_centre.bmp"


def pattern():
    rows, cols = np.mgrid[1:SIDE + 1, 1:SIDE + 1].astype(np.float64)
    r = np.hypot(cols - CENTRE_X, rows - CENTRE_Y)
    img = 60.0 * np.exp(-r / 70.0) + 12.0
    for radius, height in RINGS:
        img += 150.0 * height * np.exp(-0.5 * ((r - radius) / SIGMA) ** 2)
    img += np.random.RandomState(30).normal(0.0, 2.0, img.shape)
    return np.clip(np.rint(img), 0, 255).astype(np.uint8)


def write_bmp(path, img):
    h, w = img.shape
    row_bytes = (w + 3) // 4 * 4
    palette = b"".join(struct.pack("<BBBB", g, g, g, 0) for g in range(256))
    offset = 14 + 40 + len(palette)
    size = offset + row_bytes * h
    header = struct.pack("<2sIHHI", b"BM", size, 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, row_bytes * h, 2835, 2835, 256, 0)
    body = bytearray()
    for y in range(h - 1, -1, -1):  # bottom row first
        body += img[y].tobytes() + b"\0" * (row_bytes - w)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(header + info + palette + bytes(body))


if __name__ == "__main__":
    write_bmp(OUT, pattern())
    print(OUT, CENTRE_X, CENTRE_Y)
