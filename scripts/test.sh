#!/usr/bin/env bash
# Installs what the build needs, builds and runs every test: the default
# build, then the libraries and program under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the libraries under ThreadSanitizer, then
# the clang build with the libFuzzer targets (so clang's warnings are seen too).
# The default build starts as a newcomer's does, with the run command's build,
# here with the tests switched off (BUILD_TESTING=OFF) and their packages
# hidden, and is installed into a temporary prefix (scripts/install-test.sh);
# then the tests join that tree and run, and each benchmark once, briefly
# (scripts/bench.sh --smoke). Each preset after the first builds while the
# one before it is tested.
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL, when set, say how many
# jobs build and test at once (else one per core).
# Usage: scripts/test.sh [preset...]   (default: default asan-ubsan tsan fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."

# The arguments are read before anything is installed or built: --help
# answers at once, and a wrong one stops the command before its long work.
usage() {
  echo "usage: bash scripts/test.sh [preset...]"
  echo "Installs what the build needs, checks the format, builds and runs every test of each preset"
  echo "(default: default asan-ubsan tsan fuzz; CMakePresets.json names them)."
  echo "CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL, when set, say how many jobs build and test at once."
}
for arg in "$@"; do
  case "$arg" in
    --help | -h)
      usage
      exit 0
      ;;
    -*)
      echo "test.sh: unknown option: $arg" >&2
      usage >&2
      exit 2
      ;;
    *)
      if ! grep -qF "\"name\": \"$arg\"" CMakePresets.json; then
        echo "test.sh: no preset named \"$arg\" in CMakePresets.json" >&2
        usage >&2
        exit 2
      fi
      ;;
  esac
done

bash scripts/install-deps.sh

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/vt-runtime-$(id -u)}"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen

echo "=== format: every C and C++ file as .clang-format makes it"
bash scripts/check-format.sh

presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(default asan-ubsan tsan fuzz)
build_jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
test_jobs=${CTEST_PARALLEL_LEVEL:-$(nproc)}
echo "=== disk: $(df -Ph . | awk 'NR == 2 { print $4 " free of " $2 }')"

# A machine short of disk cannot hold every preset's tree at once: a tree
# whose tests passed is removed when less than this much space is left.
min_free_kb=$((8 * 1024 * 1024))
free_kb() { df -Pk . | awk 'NR == 2 { print $4 }'; }

# The packages only the tests and benchmarks use: a tree without them must
# not look for them.
hide_test_packages=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)

# A preset's configure and build; the default one starts as a newcomer's
# does, with the run command's build without the tests, then the install.
build_preset() {
  local preset=$1
  if [ "$preset" = default ]; then
    echo "=== $preset: the run command's build without the tests and their packages, then the install (at $SECONDS s)"
    cmake --preset "$preset" --no-warn-unused-cli -DBUILD_TESTING=OFF "${hide_test_packages[@]}" >/dev/null
    bash scripts/run.sh --build-only
    # That build is all of this tree: no test, no benchmark is left to build
    # (a dry run cannot tell: it stops at CMake's check of its globs).
    local rest
    rest=$(cmake --build --preset "$preset" -j "$build_jobs")
    if ! grep -q "no work to do" <<<"$rest"; then
      echo "=== $preset: with BUILD_TESTING off the tree builds more than the run command's build:" >&2
      echo "$rest" >&2
      return 1
    fi
    # What a packager installs: a library user builds against it alone and
    # the installed program starts from it.
    bash scripts/install-test.sh "build/$preset"
  fi
  echo "=== $preset: configure and build (at $SECONDS s)"
  cmake --preset "$preset" -DBUILD_TESTING=ON -U 'CMAKE_DISABLE_FIND_PACKAGE_*' >/dev/null
  cmake --build --preset "$preset" -j "$build_jobs"
}

# The next preset builds while this one's tests run, at idle priority: the
# tests spend most of their time waiting on sensors and limits, and a
# waking test takes its processor back at once. That saves a build's length
# of CI for every preset after the first. Its output is shown when it is
# waited for. A disk short of room for two trees builds one after the other.
ahead_pid=""
ahead_log=""
build_ahead() {
  [ "$1" != default ] && [ "$(free_kb)" -ge $((2 * min_free_kb)) ] || return 0
  mkdir -p build
  ahead_log=build/$1.build-log
  set -m
  (
    chrt --idle -p 0 "$BASHPID" 2>/dev/null || renice -n 19 -p "$BASHPID" >/dev/null
    build_preset "$1"
  ) >"$ahead_log" 2>&1 &
  ahead_pid=$!
  set +m
}
stop_ahead() {
  [ -z "$ahead_pid" ] || kill -- -"$ahead_pid" 2>/dev/null || true
}
trap stop_ahead EXIT
# Builds a preset, or waits for its build ahead and shows its output.
ensure_built() {
  if [ -z "$ahead_pid" ]; then
    build_preset "$1"
    return
  fi
  local status=0
  wait "$ahead_pid" || status=$?
  ahead_pid=""
  cat "$ahead_log"
  rm -f "$ahead_log"
  if [ "$status" -ne 0 ]; then
    echo "=== $1: the build failed" >&2
    exit 1
  fi
}

for ((i = 0; i < ${#presets[@]}; i++)); do
  preset=${presets[i]}
  ensure_built "$preset"
  [ $((i + 1)) -ge ${#presets[@]} ] || build_ahead "${presets[i + 1]}"
  echo "=== $preset: test (at $SECONDS s)"
  ctest --preset "$preset" -j "$test_jobs"
  # Each benchmark once, briefly: it must run and print its comparisons;
  # its figures decide nothing here.
  if [ "$preset" = default ]; then
    echo "=== $preset: benchmarks, one short repetition each"
    bash scripts/bench.sh --smoke --build "build/$preset"
  fi
  if [ "$(free_kb)" -lt "$min_free_kb" ]; then
    echo "=== $preset: passed; removing build/$preset, the disk is nearly full"
    rm -rf "build/$preset"
  fi
done
echo "=== every preset passed (in $SECONDS s)"
