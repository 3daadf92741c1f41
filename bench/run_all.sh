#!/usr/bin/env bash
# Runs every benchmark program of the build and prints, for each path, its time beside its
# floor measured in the same run (the benchmark named in the path's label "ref:<Name>" as
# BM_Reference_<Name>, with the path's own arguments where the floor takes them) and the
# ratio of the two; then, for each path run on one thread and on every core (threads:1 and
# threads:0), its speed-up beside those of its floors. With repetitions, each figure is the
# median of the repetitions with their range (lowest-highest) beside it, the ratios and
# speed-ups taken repetition by repetition; the load average at the start and the end says
# how quiet the machine was.
#
# Then the peers (bench/peer_integration.py, bench/peer_tiff.py), each with a Python that has
# its modules (python3-pyfai, python3-tifffile), unless QV_BENCH_PEERS is 0; a peer that no
# Python here can run is named as missing, loudly, also after the load average at the end.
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
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for prog in "${programs[@]}"; do
  name=$(basename "$prog")
  echo "running $name ..." >&2
  (cd "$BIN" && QT_QPA_PLATFORM=offscreen "./$name" --benchmark_format=json --benchmark_out="$OUT/$name.json" \
     --benchmark_out_format=json "$@" >/dev/null 2>"$OUT/$name.err") || { echo "$name failed:" >&2; cat "$OUT/$name.err" >&2; }
done
python3 - "$OUT" <<'PY'
import glob, json, os, re, sys

def ms(b):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
    return b["real_time"] * scale

def median(v):
    v = sorted(v)
    n = len(v)
    return v[n // 2] if n % 2 else (v[n // 2 - 1] + v[n // 2]) / 2

def figure(v, digits=2, unit=""):
    """The median, with the range of the repetitions where there are several."""
    f = "%%.%df%s" % (digits, unit)
    text = f % median(v)
    if len(v) > 1:
        text += " (" + f % min(v) + "-" + f % max(v) + ")"
    return text

rows = []
times = {}  # (program, benchmark) -> [ms of each repetition], floors included
for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.json"))):
    prog = os.path.basename(path)[:-5]
    with open(path) as f:
        text = f.read()
    if not text.strip():
        continue  # no benchmark of this program matched the filter
    data = json.loads(text)
    runs = [b for b in data.get("benchmarks", []) if b.get("run_type", "iteration") == "iteration"]
    def base(b):
        return b.get("run_name", b["name"])
    def label_names(b):
        # The names a path's label gives ("ref:<Name> plain:<Name>"), by their kind.
        return dict(t.partition(":")[::2] for t in b.get("label", "").split())
    bench = {}  # name -> (first entry, [ms of each repetition])
    same_rounds = {}  # name -> [the floor's ms in the path's own rounds, each repetition]
    for b in runs:
        entry = bench.setdefault(base(b), [b, []])
        if b.get("error_message"):
            entry[0] = b
        else:
            entry[1].append(ms(b))
            if "floor_ms" in b:
                same_rounds.setdefault(base(b), []).append(b["floor_ms"])
    for name, (b, v) in bench.items():
        times[(prog, name)] = v
    refs = {n[len("BM_Reference_"):]: e for n, e in bench.items() if n.startswith("BM_Reference_")}
    plains = {n[len("BM_PlainPass_"):]: e for n, e in bench.items() if n.startswith("BM_PlainPass_")}
    def matching(table, name, b, kind="ref"):
        # The floor of the same arguments (threads:2, noisy:1, ...) where it has them. The label
        # names the reference ("ref:<Name>") and, where its name differs, the plain pass
        # ("plain:<Name>").
        names = label_names(b)
        if "ref" not in names:
            return None, None
        ref = names.get(kind, names["ref"])
        suffix = name[name.find("/"):] if "/" in name else ""
        for key in (ref + suffix, ref):
            if key in table:
                return key, table[key]
        return None, None
    def ratio(v, w):
        # Repetition by repetition where both have them all; else the medians.
        if len(v) == len(w) and len(v) > 1:
            return figure([a / b for a, b in zip(v, w)], 1, "x")
        return "%.1fx" % (median(v) / median(w))
    for name, (b, v) in bench.items():
        if name.startswith(("BM_Reference_", "BM_PlainPass_")):
            continue
        plain_key, plain = matching(plains, name, b, "plain")
        plain_text = ""
        if plain is not None and plain[1]:
            plain_text = "; plain pass %s ms, %s" % (figure(plain[1]), ratio(v, plain[1]))
        error = b.get("error_message", "")
        ref_key, ref = matching(refs, name, b)
        if error or not v:
            rows.append((prog, name, "-", "-", "-", "FAILED: " + error))
        elif name in same_rounds and len(same_rounds[name]) == len(v):
            # A path timed in rounds interleaved with its floor reports the floor's time in
            # those same rounds ("floor_ms"): the ratio is taken from them, so that the load
            # of the machine meets both sides alike.
            w = same_rounds[name]
            floor = label_names(b).get("ref", "")
            rows.append((prog, name, figure(v), figure(w), ratio(v, w),
                         "vs BM_Reference_" + floor + " in the same rounds" + plain_text))
        elif ref is None:
            rows.append((prog, name, figure(v), "-", "-", ""))
        elif ref[0].get("error_message") or not ref[1]:
            rows.append((prog, name, figure(v), "-", "-", "reference FAILED: " + ref[0].get("error_message", "")))
        else:
            # A memory-speed reference checks its own byte sum, not the path's output.
            kind = " (memory speed)" if ref[0].get("label", "") == "memory speed" else ""
            rows.append((prog, name, figure(v), figure(ref[1]), ratio(v, ref[1]),
                         "vs BM_Reference_" + ref_key + kind + plain_text))
head = ("program", "path", "ms", "reference ms", "ratio", "")
widths = [max(len(str(r[i])) for r in rows + [head]) for i in range(6)]
for r in [head] + rows:
    print("  ".join(str(v).ljust(w) for v, w in zip(r, widths)).rstrip())
if any("(memory speed)" in r[5] for r in rows):
    print("(memory speed): a bound that reads at memory speed the bytes the path must touch (some")
    print("also write as many as the path's output holds) and checks only its own sums, not the")
    print("path's output. What every other floor checks is said where it is defined, in bench/.")
# Speed-ups: each path run on one thread (threads:1) and on every core (threads:0), its time
# on one over its time on all. The memory-speed reference and the plain pass beside the paths
# show where the memory, rather than the path, stops the speed-up.
by_family = {}
for (prog, name), v in times.items():
    m = re.match(r"^(.*)/threads:(\d+)(/.*)?$", name)
    if m and v:
        by_family.setdefault((prog, m.group(1) + (m.group(3) or "")), {})[int(m.group(2))] = v
speedups = []
for (prog, family), t in sorted(by_family.items()):
    if 1 in t and 0 in t:
        one, every = t[1], t[0]
        if len(one) == len(every) and len(one) > 1:
            up = figure([a / b for a, b in zip(one, every)], 1, "x")
        else:
            up = "%.1fx" % (median(one) / median(every))
        counts = " ".join("%d:%.2f" % (k, median(t[k])) for k in sorted(t, key=lambda k: k or 1 << 30))
        speedups.append((prog, family, up, counts))
if speedups:
    print()
    head = ("program", "path", "speed-up, all cores", "median ms by threads (0: every core)")
    widths = [max(len(str(r[i])) for r in speedups + [head]) for i in range(4)]
    for r in [head] + speedups:
        print("  ".join(str(v).ljust(w) for v, w in zip(r, widths)).rstrip())
PY
# The peers, each with the first Python that has its modules: $QV_BENCH_PYTHON, the python3
# on PATH, /usr/bin/python3 (the first on PATH may be one of the user's own, without the
# system's packages). Where none has them, the missing rows are said loudly, here and again
# at the end.
missing=()
if [[ "${QV_BENCH_PEERS:-1}" != 0 ]]; then
  for peer in "peer_integration.py pyFAI python3-pyfai" "peer_tiff.py tifffile python3-tifffile"; do
    set -- $peer
    echo
    py=""
    tried=()
    for candidate in ${QV_BENCH_PYTHON:-} python3 /usr/bin/python3; do
      path=$(command -v "$candidate" 2>/dev/null) || continue
      tried+=("$path")
      if "$path" -c "import numpy, $2" 2>/dev/null; then
        py=$path
        break
      fi
    done
    if [[ -n $py ]]; then
      echo "bench/$1 with $py:"
      if [[ $1 == peer_tiff.py ]]; then "$py" "bench/$1" "$BUILD" || echo "bench/$1 failed"
      else "$py" "bench/$1" || echo "bench/$1 failed"; fi
    else
      line="PEER ROWS MISSING: bench/$1 did not run: no Python here has numpy and $2 (tried: ${tried[*]:-none});"
      line+=" install $3 or name a Python that has them in QV_BENCH_PYTHON"
      missing+=("$line")
      echo "*** $line"
      echo "*** $line" >&2
    fi
  done
else
  echo
  echo "the peers were not run (QV_BENCH_PEERS=0)"
fi
echo
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
for line in ${missing[@]+"${missing[@]}"}; do
  echo "*** $line"
done
