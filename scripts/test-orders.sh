#!/usr/bin/env bash
# Runs every test program (or those named) in the orders ctest does not: shuffled with ten
# more seeds, twice in one process (--gtest_repeat=2), and from another working folder; and
# once more, shuffled, under a second set of fonts (QV_TEST_FONTS, Nimbus Sans unless
# SECOND_FONTS names another set: tests/support/TestFonts.h). Each run ends after ten
# minutes at the latest (a test waiting for a dialog would not end). The build must exist
# (./test.sh or cmake --build build).
#
#   scripts/test-orders.sh                 every program
#   scripts/test-orders.sh test_app        one program
#   SEEDS="31337 202" scripts/test-orders.sh
#   SECOND_FONTS=lato scripts/test-orders.sh
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BIN=$ROOT/build/bin
export QT_QPA_PLATFORM=offscreen QV_TEST_DATA=$ROOT/tests/data
SEEDS=${SEEDS:-"1 2 3 4 5 6 7 8 9 10"}
SECOND_FONTS=${SECOND_FONTS:-nimbus}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
if [ $# -gt 0 ]; then PROGRAMS="$*"; else PROGRAMS=$(cd "$BIN" && ls test_* 2>/dev/null); fi
if [ -z "$PROGRAMS" ]; then
  echo "no test programs in $BIN: build first" >&2
  exit 2
fi
ELSEWHERE=$(mktemp -d)
LOGS=$(mktemp -d)
trap 'rm -rf "$ELSEWHERE" "$LOGS"' EXIT

# One line per run: the font set, the folder it runs in, then the program and its arguments.
runs() {
  for p in $PROGRAMS; do
    for s in $SEEDS; do echo "- $BIN $p --gtest_shuffle --gtest_random_seed=$s"; done
    echo "- $BIN $p --gtest_repeat=2"
    echo "- $ELSEWHERE $p"
    echo "$SECOND_FONTS $BIN $p --gtest_shuffle --gtest_random_seed=11"
  done
}

run_one() {
  local fonts=$1 folder=$2 program=$3
  shift 3
  local log="$LOGS/$fonts$program$(echo "$*" | tr -c 'a-z0-9' '_').log"
  local env=()
  [ "$fonts" != "-" ] && env=(QV_TEST_FONTS="$fonts")
  local shown="$program $* (in $folder)"
  [ "$fonts" != "-" ] && shown="QV_TEST_FONTS=$fonts $shown"
  if (cd "$folder" && env "${env[@]}" timeout 600 "$BIN/$program" "$@" --gtest_brief=1 >"$log" 2>&1); then
    echo "ok      $shown"
  else
    echo "FAILED  $shown"
    grep -E '^\[  FAILED  \]|Failure|^after ' "$log" | head -20 | sed 's/^/        /'
    return 1
  fi
}
export -f run_one
export BIN LOGS

runs | xargs -P "$JOBS" -L 1 bash -c 'run_one "$@"' _ >"$LOGS/summary" 2>&1
status=$?
cat "$LOGS/summary"
if [ $status -ne 0 ]; then
  echo "Some runs failed. Run one again with the arguments shown, e.g."
  echo "  (cd build/bin && QT_QPA_PLATFORM=offscreen QV_TEST_DATA=\$PWD/../../tests/data ./test_app --gtest_shuffle --gtest_random_seed=3)"
  echo "with QV_TEST_FONTS=<set> in front for a run under another font set."
  exit 1
fi
echo "All runs passed."
