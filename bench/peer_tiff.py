#!/usr/bin/env python3
"""Sets our TIFF reading beside the TIFF reader most of our users know (tifffile, Debian
package python3-tifffile), both from the same memory state, in interleaved rounds of the
same run.

The file is the one bench_imagefiles opens: an uncompressed 16-bit 4096 x 4096 TIFF in one
strip, written here byte for byte as bench/imagefiles.cpp writes it.  Two memory states:

  memory used before  tifffile reads into the same numpy array each time (imread(out=...)),
                      as BM_ReadTifPicture reads into the picture memory of the last picture;
  fresh memory        tifffile reads into a new array in a new process each time (its first
                      reading), as BM_ReadTifPictureNewMemory reads into memory just taken
                      from the system.

Each round times, one after the other: the byte read of the file into memory used before
(the floor), tifffile, and our reader (bench_imagefiles, median of its repetitions); the
medians over the rounds are printed with how many rounds each won.

tifffile reads an uncompressed file on one thread. Our reader runs on every core as the
program reads a picture (threads 0, the default), or on the number of threads given: 1 sets
like against like, and is the only fair choice where the script runs pinned to one core
(taskset -c 7), which the reader's thread count does not see.
Run: bench/peer_tiff.py [build folder] [rounds] [threads]"""
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

import numpy as np  # noqa: E402
import tifffile  # noqa: E402

build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build")
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 7
threads = int(sys.argv[3]) if len(sys.argv) > 3 else 0
bench = os.path.join(build, "bin", "bench_imagefiles")
if not os.access(bench, os.X_OK):
    sys.exit(f"{bench} is missing: build the benchmarks first")

side = 4096
pixels = (np.arange(side * side, dtype=np.uint64) * 7 & 0xFFFF).astype("<u2").tobytes()
entries = [(256, 3, 1, side), (257, 3, 1, side), (258, 3, 1, 16), (259, 3, 1, 1), (262, 3, 1, 1),
           (273, 4, 1, 8), (277, 3, 1, 1), (278, 4, 1, side), (279, 4, 1, len(pixels))]
ifd = struct.pack("<H", len(entries))
for tag, typ, count, value in entries:
    ifd += struct.pack("<HHII", tag, typ, count, value)
ifd += struct.pack("<I", 0)
# The file, and the files of the benchmark program run from here (its temporary folder is
# this one), go when the script ends, whether it finished, failed or was stopped.
folder = tempfile.mkdtemp(prefix="qv_peer_tiff_")
signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
signal.signal(signal.SIGHUP, lambda *_: sys.exit(129))
path = os.path.join(folder, "big.tif")
buffer = bytearray()
out = np.empty((side, side), dtype="<u2")


def median(values):
    values = sorted(values)
    return values[len(values) // 2]


def timed_ms(fn, repeats=5):
    times = []
    for _ in range(repeats):
        t = time.perf_counter()
        fn()
        times.append((time.perf_counter() - t) * 1000)
    return median(times)


def read_bytes():
    with open(path, "rb", buffering=0) as f:
        f.readinto(buffer)


# tifffile's first reading in a fresh process, the time taken inside that process.
fresh_code = ("import time, tifffile; t = time.perf_counter(); tifffile.imread(%r); "
              "print((time.perf_counter() - t) * 1000)" % path)


def tifffile_fresh():
    return median(float(subprocess.run([sys.executable, "-c", fresh_code], capture_output=True, text=True,
                                       check=True).stdout) for _ in range(3))


def ours():
    """Medians of BM_ReadTifPicture (memory used before) and BM_ReadTifPictureNewMemory [ms]."""
    # Both on the threads asked for (threads:0, every core, as the program reads a picture).
    names = (f"BM_ReadTifPicture/threads:{threads}", f"BM_ReadTifPictureNewMemory/threads:{threads}")
    result = subprocess.run([bench, f"--benchmark_filter=^BM_ReadTifPicture(NewMemory)?/threads:{threads}$",
                             "--benchmark_repetitions=5", "--benchmark_format=json"],
                            capture_output=True, text=True,
                            env=dict(os.environ, QT_QPA_PLATFORM="offscreen", TMPDIR=folder))
    if result.returncode != 0:
        sys.exit(f"{bench} failed ({result.returncode}):\n{result.stderr}")
    # A filter that matches no benchmark leaves no report at all (or one without benchmarks).
    try:
        benchmarks = json.loads(result.stdout).get("benchmarks", []) if result.stdout.strip() else []
    except ValueError:
        benchmarks = []
    found = {}
    for b in benchmarks:
        if b.get("error_message"):
            sys.exit(f"{b['name']} failed: {b['error_message']}")
        if b.get("aggregate_name") == "median":
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
            found[b["run_name"]] = b["real_time"] * scale
    missing = [n for n in names if n not in found]
    if missing:
        sys.exit(f"{bench} ran none of {', '.join(missing)}: the benchmark names changed?")
    return found[names[0]], found[names[1]]


def main():
    with open(path, "wb") as f:
        f.write(b"II" + struct.pack("<HI", 42, 8 + len(pixels)) + pixels + ifd)
    buffer[:] = bytes(os.path.getsize(path))
    tifffile.imread(path, out=out)
    assert int(out[0, 1]) == 7 and int(out[-1, -1]) == (side * side - 1) * 7 & 0xFFFF

    rows = []
    for r in range(rounds):
        read_bytes()
        floor = timed_ms(read_bytes)
        peer_used = timed_ms(lambda: tifffile.imread(path, out=out))
        peer_fresh = tifffile_fresh()
        our_used, our_fresh = ours()
        rows.append((floor, peer_used, our_used, peer_fresh, our_fresh))
        print(f"round {r + 1}: byte read {floor:.1f} ms | memory used before: tifffile {peer_used:.1f} ms, "
              f"ours {our_used:.1f} ms | fresh memory: tifffile {peer_fresh:.1f} ms, ours {our_fresh:.1f} ms", flush=True)

    columns = list(zip(*rows))
    used_wins = sum(1 for row in rows if row[2] < row[1])
    fresh_wins = sum(1 for row in rows if row[4] < row[3])
    ours_on = "every core" if threads == 0 else f"{threads} thread{'s' if threads > 1 else ''}"
    print(f"\ntifffile {tifffile.__version__} (one thread), ours on {ours_on}, {rounds} rounds, medians:")
    print(f"  byte read of the file (floor)      {median(columns[0]):6.1f} ms")
    print(f"  memory used before: tifffile       {median(columns[1]):6.1f} ms, ours {median(columns[2]):6.1f} ms "
          f"({median(columns[2]) / median(columns[0]):.1f}x the byte read); ours faster in {used_wins} of {rounds} rounds")
    print(f"  fresh memory:       tifffile       {median(columns[3]):6.1f} ms, ours {median(columns[4]):6.1f} ms; "
          f"ours faster in {fresh_wins} of {rounds} rounds")


try:
    main()
finally:
    shutil.rmtree(folder, ignore_errors=True)
