#!/usr/bin/python3
"""Writes the Kikuchi test patterns of the indexing tests: for a known orientation M (photo to
crystal Cartesian: x along a, y in the a-b plane, z along c*) the end points of the dark and the
bright line of three bands, whole pixels, and the rotations S.M of the crystal's point group
that a solve must find.

Photo frame: x to the right, y upward, z toward the viewer; the film lies at z = -Lpx (pixels),
the beam meets it at (BeamX, BeamY). A lattice direction u with (x, y, z) = M^T u, z < 0, shows at
pixel (BeamX + Lpx x/|z|, BeamY - Lpx y/|z|). The edges of the band of plane g are the cones at
+-theta_B about the plane (sin theta_B = lambda / 2d); the dark edge is the one nearer the beam.

Usage: /usr/bin/python3 tools/kikuchi_patterns.py > tests/indexing/KikuchiPatternCases.h
"""
import numpy as np
from scipy.optimize import brentq
from scipy.spatial.transform import Rotation

WIDTH = HEIGHT = 2048
RESOLUTION = 600.0           # pixels per inch
LAMBDA = 0.02507934          # Angstrom, 200 kV


def cartesian_frame(a, b, c, alpha, beta, gamma):
    al, be, ga = np.radians([alpha, beta, gamma])
    v = np.sqrt(1 - np.cos(al)**2 - np.cos(be)**2 - np.cos(ga)**2 + 2*np.cos(al)*np.cos(be)*np.cos(ga))
    return np.array([[a, b*np.cos(ga), c*np.cos(be)],
                     [0, b*np.sin(ga), c*(np.cos(al) - np.cos(be)*np.cos(ga))/np.sin(ga)],
                     [0, 0, c*v/np.sin(ga)]])


def unit(v):
    return v / np.linalg.norm(v)


def case(name, cell, centring, sg, bravais, bravais_name, planes, lpx, group):
    T = cartesian_frame(*cell)
    Tinv_t = np.linalg.inv(T).T
    g = [np.array(p, float) for p in planes]
    normals = [Tinv_t @ p for p in g]                 # crystal Cartesian plane normals
    d = [1/np.linalg.norm(n) for n in normals]
    zones = [np.cross(g[0], g[1]), np.cross(g[1], g[2]), np.cross(g[2], g[0])]
    zc = [unit(T @ z) for z in zones]
    for i in (1, 2):                                   # one side for all three zones
        if zc[i] @ zc[0] < 0:
            zc[i] = -zc[i]
    travel = unit(zc[0] + zc[1] + zc[2])               # electron travel, crystal Cartesian
    # Photo axes: beam toward the viewer (-travel), TEMX chosen off the zone plane, TEMY = Z x X.
    Z = -travel
    X = unit(np.cross(np.array([0.3, 1.0, 0.2]), Z))
    Y = np.cross(Z, X)
    M = np.column_stack([X, Y, Z])                     # photo -> crystal Cartesian
    assert abs(np.linalg.det(M) - 1) < 1e-12
    beam = np.array([WIDTH/2 + 17.0, HEIGHT/2 - 23.0])

    def pixel(r):                                      # photo-frame direction, z < 0
        return beam[0] + lpx*r[0]/abs(r[2]), beam[1] - lpx*r[1]/abs(r[2])

    def ray(px, py):                                   # pixel -> photo-frame direction
        return np.array([px - beam[0], -(py - beam[1]), -lpx])

    lines = []
    for n, dd in zip(normals, d):
        np_ = M.T @ unit(n)                            # plane normal, photo frame
        sin_t = LAMBDA/(2*dd)
        # Centre line on the film: np_x X + np_y Y - np_z lpx = 0 (X right, Y up from the beam).
        nx, ny, nz = np_
        foot = np.array([nx, ny]) * (nz*lpx) / (nx*nx + ny*ny)
        along = unit(np.array([-ny, nx]))
        across = unit(np.array([nx, ny]))
        edges = []
        for sgn in (+1, -1):
            pts = []
            for t in (-320.0, 320.0):
                base = foot + t*along
                f = lambda s: (np.array([*(base + s*across), -lpx]) @ np_) - sgn*sin_t*np.linalg.norm([*(base + s*across), -lpx])
                s = brentq(f, -2000, 2000)
                X_, Y_ = base + s*across
                px, py = beam[0] + X_, beam[1] - Y_
                assert 0 < px < WIDTH and 0 < py < HEIGHT
                pts.append((int(round(px)), int(round(py))))
            mid = np.mean(np.array(pts, float), axis=0) - beam
            edges.append((np.hypot(*mid), pts))
        edges.sort(key=lambda e: e[0])                 # the dark edge is nearer the beam
        (_, dark), (_, bright) = edges
        lines.append((dark, bright))
    for z in zones:
        r = M.T @ (T @ z)
        if r[2] > 0:
            r = -r
        px, py = pixel(r)
        assert 0 < px < WIDTH and 0 < py < HEIGHT
    rotations = [S @ M for S in group]
    for S in group:                                    # the group maps the lattice onto itself
        R = np.linalg.inv(T) @ S @ T
        assert np.allclose(R, np.round(R), atol=1e-9), name
    llambda = lpx*LAMBDA*25.4/RESOLUTION
    out = []
    out.append('    {"%s", {%r, %r, %r, %r, %r, %r}, "%s", %d, %d, "%s",' % ((name,) + tuple(cell) + (centring, sg, bravais, bravais_name)))
    out.append('     %r, %r, %r, %r, %d, %d, {%r, %r},' % (RESOLUTION, llambda, LAMBDA, float(lpx), WIDTH, HEIGHT, beam[0], beam[1]))
    out.append('     {{' + ', '.join('{%d, %d, %d, %d, %d, %d, %d, %d}' % (dk[0][0], dk[0][1], dk[1][0], dk[1][1], br[0][0], br[0][1], br[1][0], br[1][1]) for dk, br in lines) + '}},')
    out.append('     {{' + ', '.join('{%d, %d, %d}' % tuple(p) for p in planes) + '}},')
    out.append('     {' + ', '.join('{{' + ', '.join('%.12f' % v for v in R.flatten()) + '}}' for R in rotations) + '}},')
    return '\n'.join(out)


print('// Generated by tools/kikuchi_patterns.py (numpy, scipy); do not edit.')
print('// Per case: model, calibration, beam, the dark and bright line of three bands (x1, y1, x2, y2')
print('// of each, whole pixels), their planes, and the rotations S.M (row by row) a solve must find.')
print('#pragma once')
print('#include <array>')
print('#include <vector>')
print('namespace qv::test {')
print('struct KikuchiPatternCase {')
print('  const char* Name; double Cell[6]; const char* Centring; int SpaceGroup, BravaisN; const char* BravaisName;')
print('  double Resolution, Llambda, Lambda, Lpx; int Width, Height; double Beam[2];')
print('  std::array<std::array<int, 8>, 3> Lines; std::array<std::array<int, 3>, 3> Planes;')
print('  std::vector<std::array<double, 9>> Rotations;')
print('};')
print('inline const KikuchiPatternCase KikuchiPatternCases[] = {')
cubic = [r.as_matrix() for r in Rotation.create_group('O')]
hexagonal = [r.as_matrix() for r in Rotation.create_group('D6')]
print(case('Cu', (3.615, 3.615, 3.615, 90.0, 90.0, 90.0), 'F', 225, 6, 'Cubic',
           [(-2, -2, 0), (-3, 1, -1), (-2, 4, -2)], 6000, cubic))
print(case('Ti', (2.95, 2.95, 4.686, 90.0, 90.0, 120.0), 'P', 194, 5, 'Hexagonal',
           [(-1, -1, -1), (-1, 0, -2), (0, -1, 2)], 4000, hexagonal))
print('};')
print('}  // namespace qv::test')
