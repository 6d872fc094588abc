#!/usr/bin/env bash
# Runs the benchmarks of a build, offscreen: every one, or those named
# (readings, startup, ... as in bench/<name>/). Those whose figures include
# the paint an operator's machine pays (imageview, liveimage, startup) start
# an X server of their own (Xvfb) where one is installed and say so.
# Each prints its figures and, for each, the figure it is compared with
# beside it ("compare: " lines).
#   --smoke      one short repetition of each (VT_BENCH_SMOKE=1), as CI runs
#                them: a few seconds each
#   --build DIR  the build tree (build/default)
# It builds the benchmarks it runs first (in a tree configured without them,
# as the run command's may be, it switches the tests on: BUILD_TESTING).
# A benchmark fails the run when it crashes or ends with an error, when a
# run reports an error, or when it prints no comparison line or one it could
# not measure. The figures themselves never fail it.
# Usage: scripts/bench.sh [--smoke] [--build DIR] [name...]
set -uo pipefail
cd "$(dirname "$0")/.."

smoke=0
build=build/default
names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --smoke) smoke=1 ;;
    --build) build="$2"; shift ;;
    *) names+=("$1") ;;
  esac
  shift
done

export QT_QPA_PLATFORM=offscreen
export QT_FONT_DPI=96
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/vt-runtime-$(id -u)}"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
if [ "$smoke" = 1 ]; then export VT_BENCH_SMOKE=1; fi

# The benchmarks are built here, before they run: the run command builds
# none, and scripts/test.sh first configures the default tree with the tests
# (and so the benchmarks) off. A tree without them gets them switched on, as
# the test command's own configure does; a preset that leaves them out
# (sanitizers, fuzzing) keeps its choice.
cache="$build/CMakeCache.txt"
cached() { sed -n "s/^$1:[A-Z]*=//p" "$cache" 2>/dev/null; }
is_on() { case "${1^^}" in ON | 1 | TRUE | YES | Y) return 0 ;; *) return 1 ;; esac; }
if [ ! -f "$cache" ]; then
  if [ "$build" != build/default ]; then
    echo "=== bench: no build tree in $build" >&2
    exit 1
  fi
  cmake --preset default >/dev/null || exit 1
fi
if ! is_on "$(cached VT_BUILD_BENCH)" || is_on "$(cached VT_FUZZ)"; then
  echo "=== bench: $build is configured without benchmarks; the default build has them:" \
    "bash scripts/bench.sh" >&2
  exit 1
fi
list="$build/bench/benchmarks.txt"
hidden='^CMAKE_DISABLE_FIND_PACKAGE_(GTest|Qt6Test|benchmark):[A-Z]*=(ON|1|TRUE|YES|Y)$'
if ! is_on "$(cached BUILD_TESTING)" || grep -Eqi "$hidden" "$cache" || [ ! -f "$list" ]; then
  echo "=== bench: configuring $build with the tests and benchmarks"
  cmake -S . -B "$build" -DBUILD_TESTING=ON -U CMAKE_DISABLE_FIND_PACKAGE_GTest \
    -U CMAKE_DISABLE_FIND_PACKAGE_Qt6Test -U CMAKE_DISABLE_FIND_PACKAGE_benchmark >/dev/null || exit 1
fi

targets=()
if [ ${#names[@]} -eq 0 ]; then
  while IFS= read -r t; do [ -z "$t" ] || targets+=("$t"); done <"$list"
else
  for name in "${names[@]}"; do
    found=""
    for t in "$name" "${name}_bench" "${name}_soak"; do
      if grep -qxF -- "$t" "$list"; then found="$t"; break; fi
    done
    if [ -z "$found" ]; then
      echo "=== bench: no benchmark named $name in $build; there are: $(tr '\n' ' ' <"$list")" >&2
      exit 1
    fi
    targets+=("$found")
  done
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "=== bench: no benchmarks in $build" >&2
  exit 1
fi
# CMAKE_BUILD_PARALLEL_LEVEL, when set, says how many jobs build at once.
if ! cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "${targets[@]}"; then
  echo "=== bench: the benchmarks did not build" >&2
  exit 1
fi
programs=()
for t in "${targets[@]}"; do programs+=("$build/bench/$t"); done

log_dir=$(mktemp -d)
trap 'rm -rf "$log_dir"' EXIT
failed=()
for program in "${programs[@]}"; do
  name=$(basename "$program")
  log="$log_dir/$name.log"
  echo "=== bench: $name"
  start=$SECONDS
  # A hung benchmark fails too; a whole run may take minutes.
  limit=$([ "$smoke" = 1 ] && echo 300 || echo 3600)
  timeout --signal=KILL "$limit" "$program" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  why=""
  if [ "$status" -ne 0 ]; then
    why="ended with status $status"
  elif grep -q "ERROR OCCURRED" "$log"; then
    why="a run reported an error"
  elif ! grep -q "compare: " "$log"; then
    why="printed no comparison"
  elif grep -q "compare: .*cannot measure" "$log"; then
    why="could not measure"
  fi
  if [ -n "$why" ]; then
    echo "=== bench: $name FAILED: $why"
    failed+=("$name")
  else
    echo "=== bench: $name ran in $((SECONDS - start)) s"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "=== bench: failed: ${failed[*]}"
  exit 1
fi
echo "=== bench: ${#programs[@]} benchmarks ran"
