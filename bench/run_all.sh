#!/usr/bin/env bash
# Runs every benchmark program of the build and prints, for each path, its time beside its
# floor measured in the same run (the benchmark named in the path's label "ref:<Name>" as
# BM_Reference_<Name>, with the path's own arguments where the floor takes them) and the
# ratio of the two; then, for each path run on one thread and on every core (threads:1 and
# threads:0), its speed-up beside those of its floors.
#
#   bench/run_all.sh [build folder] [extra benchmark options, e.g. --benchmark_repetitions=7]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
shift || true
BIN="$BUILD/bin"
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
# The programs keep their files in a temporary folder of this run, which goes with it even
# where a program fails or is stopped before it could clean up.
export TMPDIR="$OUT/tmp"
mkdir "$TMPDIR"
shopt -s nullglob
programs=("$BIN"/bench_*)
if ((${#programs[@]} == 0)); then
  echo "No benchmark programs in $BIN (configure with -DQV_BUILD_BENCH=ON and build)." >&2
  exit 1
fi
for prog in "${programs[@]}"; do
  name=$(basename "$prog")
  echo "running $name ..." >&2
  (cd "$BIN" && QT_QPA_PLATFORM=offscreen "./$name" --benchmark_format=json --benchmark_out="$OUT/$name.json" \
     --benchmark_out_format=json "$@" >/dev/null 2>"$OUT/$name.err") || { echo "$name failed:" >&2; cat "$OUT/$name.err" >&2; }
done
python3 - "$OUT" <<'PY'
import glob, json, os, sys
rows = []
all_times = []  # (program, benchmark, ms) of every run, floors included
for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.json"))):
    prog = os.path.basename(path)[:-5]
    with open(path) as f:
        text = f.read()
    if not text.strip():
        continue  # no benchmark of this program matched the filter
    data = json.loads(text)
    runs = [b for b in data.get("benchmarks", []) if b.get("run_type", "iteration") in ("iteration", "aggregate")]
    # With repetitions, the medians stand for the runs.
    if any(b.get("aggregate_name") == "median" for b in runs):
        runs = [b for b in runs if b.get("aggregate_name") == "median"]
    def ms(b):
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
        return b["real_time"] * scale
    def base(b):
        return b.get("run_name", b["name"])
    def label_of(b):
        return b.get("label", "")
    refs, plains = {}, {}
    for b in runs:
        if base(b).startswith("BM_Reference_"):
            refs[base(b)[len("BM_Reference_"):]] = b
        if base(b).startswith("BM_PlainPass_"):
            plains[base(b)[len("BM_PlainPass_"):]] = b
    def matching(table, b):
        # The floor of the same arguments (threads:2, noisy:1, ...) where it has them.
        if not label_of(b).startswith("ref:"):
            return None
        name = label_of(b)[4:]
        suffix = base(b)[base(b).find("/"):] if "/" in base(b) else ""
        return table.get(name + suffix) or table.get(name)
    for b in runs:
        if not b.get("error_message"):
            all_times.append((prog, base(b), ms(b)))
        if base(b).startswith(("BM_Reference_", "BM_PlainPass_")):
            continue
        plain = matching(plains, b)
        plain_text = ""
        if plain is not None and not plain.get("error_message"):
            plain_text = "; plain pass %.2f ms, %.1fx" % (ms(plain), ms(b) / ms(plain))
        label = b.get("label", "")
        error = b.get("error_message", "")
        ref = matching(refs, b)
        if error:
            rows.append((prog, base(b), "-", "-", "-", "FAILED: " + error))
        elif ref is None:
            rows.append((prog, base(b), "%.2f" % ms(b), "-", "-", ""))
        elif ref.get("error_message"):
            rows.append((prog, base(b), "%.2f" % ms(b), "-", "-", "reference FAILED: " + ref["error_message"]))
        else:
            rows.append((prog, base(b), "%.2f" % ms(b), "%.2f" % ms(ref), "%.1fx" % (ms(b) / ms(ref)),
                         "vs " + base(ref) + plain_text))
head = ("program", "path", "ms", "reference ms", "ratio", "")
widths = [max(len(str(r[i])) for r in rows + [head]) for i in range(6)]
for r in [head] + rows:
    print("  ".join(str(v).ljust(w) for v, w in zip(r, widths)).rstrip())
# Speed-ups: each path run on one thread (threads:1) and on every core (threads:0), its time
# on one over its time on all. The memory-speed reference and the plain pass beside the paths
# show where the memory, rather than the path, stops the speed-up.
import re
by_family = {}
for prog, name, t in all_times:
    m = re.match(r"^(.*)/threads:(\d+)(/.*)?$", name)
    if m:
        by_family.setdefault((prog, m.group(1)), {})[int(m.group(2))] = t
speedups = []
for (prog, family), times in sorted(by_family.items()):
    if 1 in times and 0 in times and times[0] > 0:
        counts = " ".join("%d:%.2f" % (k, times[k]) for k in sorted(times, key=lambda k: k or 1 << 30))
        speedups.append((prog, family, "%.1f" % (times[1] / times[0]), counts))
if speedups:
    print()
    head = ("program", "path", "speed-up, all cores", "ms by threads (0: every core)")
    widths = [max(len(str(r[i])) for r in speedups + [head]) for i in range(4)]
    for r in [head] + speedups:
        print("  ".join(str(v).ljust(w) for v, w in zip(r, widths)).rstrip())
PY
