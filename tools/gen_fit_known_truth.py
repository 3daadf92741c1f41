#!/usr/bin/env python3
"""Known-truth distributions for the profile fit, computed with numpy alone.

Every ring of a phase is the sum over all its signed reflections (h k l) of
|F(hkl)|^2 d^2 (the "d*d" weighting of a fit to a gross or net distribution), with
F = sum over the atoms of the cell of f(s) exp(2 pi i (h x + k y + l z)) and the
four-Gaussian electron amplitude f(s) = 4 pi (c + sum a_i exp(-b_i s^2)), s = 1/(2d), of
data/f_e_Sheng_Hua_param.dat (a1 b1 .. a4 b4 c per element). A ring sits at the channel
Q / R of its scattering vector Q = 20 pi / d [1/nm] (a calibration of R 1/nm per channel
without a wavelength term). Its profile is the area-normalised Gaussian
A / (sqrt(pi/2) w) exp(-2 (x - x0)^2 / w^2), of area scale x 100 x I / (largest I of the
phase), the line intensities as a marker holds them.

Writes into tests/data/fitting/:
  zno_u0382.txt     wurtzite ZnO (P 63 m c, a 3.2498, c 5.2066; Zn 2b z = 0, O 2b z = 0.382)
  two_phase_hump.txt Au and Si with scales 2 and 3 and a broad Gaussian hump

File layout: "calibration R", "channels N", "width w",
"phase <name> <scale> <volume>" with its "ring <d> <I>" lines (I = sum |F|^2 d^2, unscaled),
"hump <x0> <w> <area>" (when present), then "values" and N numbers (channels 1..N).
"""
import itertools
import os

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")
OUT = os.path.join(ROOT, "tests", "data", "fitting")

R = 0.25
N = 320
WIDTH = 4.0

PARAMS = np.loadtxt(os.path.join(ROOT, "data", "f_e_Sheng_Hua_param.dat")).reshape(-1)[: 92 * 9].reshape(92, 9)


def amplitude(z, s):
    p = PARAMS[z - 1].astype(np.float32).astype(float)  # the program keeps them as singles
    f = p[8]
    for i in range(4):
        f = f + p[2 * i] * np.exp(-p[2 * i + 1] * s * s)
    return 4 * np.pi * f


def channel(d):
    return 62.8318530717958 / d / R


def inverse_d(cell, h, k, l):
    a, b, c, al, be, ga = cell
    al, be, ga = np.radians([al, be, ga])
    G = np.array([[a * a, a * b * np.cos(ga), a * c * np.cos(be)],
                  [a * b * np.cos(ga), b * b, b * c * np.cos(al)],
                  [a * c * np.cos(be), b * c * np.cos(al), c * c]])
    v = np.array([h, k, l], float)
    return np.sqrt(v @ np.linalg.inv(G) @ v)


def volume(cell):
    a, b, c, al, be, ga = cell
    al, be, ga = np.radians([al, be, ga])
    return a * b * c * np.sqrt(1 - np.cos(al) ** 2 - np.cos(be) ** 2 - np.cos(ga) ** 2
                               + 2 * np.cos(al) * np.cos(be) * np.cos(ga))


def rings(cell, atoms, x_max):
    out = {}
    n = 12
    for h, k, l in itertools.product(range(-n, n + 1), repeat=3):
        if h == k == l == 0:
            continue
        q = inverse_d(cell, h, k, l)
        d = 1 / q
        if channel(d) > x_max:
            continue
        s = q / 2
        F = sum(amplitude(z, s) * np.exp(2j * np.pi * (h * x + k * y + l * zz)) for z, x, y, zz in atoms)
        I = abs(F) ** 2 * d * d
        if I < 1e-8 * sum(abs(amplitude(z, s)) for z, *_ in atoms) ** 2 * d * d:
            continue  # an extinction
        key = round(d, 6)
        out[key] = out.get(key, 0.0) + I
    return sorted(out.items(), reverse=True)


def gauss(area, x0, w, x):
    return area / (np.sqrt(np.pi / 2) * w) * np.exp(-2 * (x - x0) ** 2 / (w * w))


def write(name, phases, hump=None):
    x = np.arange(1, N + 1, dtype=float)
    y = np.zeros(N)
    lines = [f"calibration {R}", f"channels {N}", f"width {WIDTH}"]
    for pname, scale, cell, atoms in phases:
        rs = rings(cell, atoms, N + 20)
        lines.append(f"phase {pname} {scale} {volume(cell):.10g}")
        top = max(I for _, I in rs)
        for d, I in rs:
            lines.append(f"ring {d:.6f} {I:.10g}")
            # Line intensities as the marker holds them: 100 for the strongest.
            y += gauss(scale * 100 * I / top, channel(d), WIDTH, x)
    if hump:
        lines.append("hump %.10g %.10g %.10g" % hump)
        y += gauss(hump[2], hump[0], hump[1], x)
    lines.append("values")
    lines += [f"{v:.10g}" for v in y]
    with open(os.path.join(OUT, name), "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    t = 1 / 3
    zno = [(30, t, 2 * t, 0.0), (30, 2 * t, t, 0.5), (8, t, 2 * t, 0.382), (8, 2 * t, t, 0.882)]
    write("zno_u0382.txt", [("ZnO", 1.0, (3.2498, 3.2498, 5.2066, 90, 90, 120), zno)])
    fcc = [(0, 0, 0), (0, 0.5, 0.5), (0.5, 0, 0.5), (0.5, 0.5, 0)]
    au = [(79,) + p for p in fcc]
    si = [(14,) + tuple((np.array(p) + o) % 1) for p in fcc for o in [(0, 0, 0), (0.25, 0.25, 0.25)]]
    write("two_phase_hump.txt",
          [("Au", 20.0, (4.0782,) * 3 + (90,) * 3, au), ("Si", 30.0, (5.4309,) * 3 + (90,) * 3, si)],
          hump=(160.0, 60.0, 8000.0))


if __name__ == "__main__":
    main()
