#!/usr/bin/env bash
# Installs a build into a temporary prefix as a packager does, checks the
# tree's layout and what a distribution's packaging checks look at (search
# paths, headers that compile alone with the pkg-config flags, no hidden or
# stray files, the desktop entry), builds a small user of libdravik against
# that prefix alone (its CMake package, then its pkg-config file with two
# compilers at their own default standard), connects each to the installed
# simulator, and starts the installed program: with an argument and no
# display it ends with 0; offscreen it shows its window, having found its
# libraries and its data from bin/. Also: an install from a tree whose
# binaries are not all built stops before it copies anything.
# Usage: scripts/install-test.sh [build folder]   (default: build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
work=$(mktemp -d)
sim=""
moved=""
cleanup() {
  [ -z "$sim" ] || kill "$sim" 2>/dev/null || true
  [ -z "$moved" ] || mv "$moved.away" "$moved"
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "install test: $*" >&2
  exit 1
}
prefix=$work/prefix

# A binary not built: the install names it and copies nothing.
moved=$build/bin/varnis-sim
mv "$moved" "$moved.away"
if cmake --install "$build" --prefix "$work/partial" >"$work/partial.out" 2>&1; then
  fail "an install without the simulator built succeeded"
fi
said=$(tr -s ' \n' '  ' <"$work/partial.out") # CMake wraps its messages
[[ "$said" == *"bin/varnis-sim is not built; nothing is installed"* ]] ||
  fail "an install without the simulator built said: $said"
[ ! -e "$work/partial" ] || fail "an install without the simulator built left $(find "$work/partial" | head -3)"
mv "$moved.away" "$moved"
moved=""

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/varnis-tarvel bin/varnis-sim include/dravik/dravik.h include/sonvira/sonvira.h \
  include/keltrov/keltrov.h include/brimsol/brimsol.h include/varnis_tarvel/export.h \
  include/varnis_tarvel/window_target.h include/varnis_tarvel/sensor_call_watch.h \
  share/varnis-tarvel/Zentrafel/strings.txt \
  share/applications/varnis-tarvel.desktop share/icons/hicolor/128x128/apps/varnis-tarvel.png \
  share/man/man1/varnis-tarvel.1 share/man/man1/varnis-sim.1; do
  [ -e "$prefix/$f" ] || fail "$f is missing"
done
libdir=$(dirname "$(find "$prefix" -name 'libdravik.so.1' -print -quit)")
[ -d "$libdir" ] || fail "libdravik.so.1 is missing"
for lib in dravik sonvira keltrov brimsol; do
  soname=$(readelf -d "$libdir/lib$lib.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  [ "$soname" = "lib$lib.so.1" ] || fail "lib$lib.so has the soname '$soname'"
  [ -e "$libdir/pkgconfig/$lib.pc" ] || fail "$lib.pc is missing"
  # The file's version and the one pkg-config gives are one.
  file=$(basename "$(realpath "$libdir/lib$lib.so")")
  pc_version=$(sed -n 's/^Version: //p' "$libdir/pkgconfig/$lib.pc")
  [ "$file" = "lib$lib.so.$pc_version" ] || fail "lib$lib.so is $file, its pkg-config file says $pc_version"
done
loaded=$(ldd "$prefix/bin/varnis-tarvel" | awk '$1 == "libdravik.so.1" { print $3 }')
[ "$(realpath "$loaded")" = "$(realpath "$libdir/libdravik.so.1")" ] ||
  fail "the installed program loads libdravik from '$loaded', not from $libdir"
if ldd "$prefix/bin/varnis-tarvel" | grep -q "not found"; then fail "the installed program misses a library"; fi
echo "install test: layout of $prefix is complete"

# What packaging checks look at. Search paths: the program's finds lib/, the
# libraries and the simulator have none.
python3 tests/exports/check_runpath.py "$prefix/bin" "$libdir" >"$work/runpath.out" ||
  fail "search paths: $(cat "$work/runpath.out")"
# Headers only under folders of this project and its libraries, each one
# compiling alone with its library's flags at a compiler's default standard
# (clang 14's is below what the headers need).
include_dirs=$(cd "$prefix/include" && echo *)
[ "$include_dirs" = "brimsol dravik keltrov sonvira varnis_tarvel" ] ||
  fail "include/ holds '$include_dirs'"
for header in "$prefix"/include/*/*.h; do
  folder=$(basename "$(dirname "$header")")
  [ "$folder" != varnis_tarvel ] || folder=dravik
  # shellcheck disable=SC2046
  echo "#include \"${header#"$prefix/include/"}\"" |
    clang++-14 -fsyntax-only -Werror -Wall -x c++ - $(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags "$folder") ||
    fail "${header#"$prefix/"} does not compile alone with the flags of $folder.pc"
done
for lib in dravik sonvira keltrov brimsol; do
  PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --validate "$lib" || fail "$lib.pc is not valid"
done
# No hidden, empty or misplaced files: nothing executable outside bin/ and lib/.
stray=$(find "$prefix" -name '.*' -o -type d -empty -o -type f -perm /111 \( -path "$prefix/include/*" -o -path "$prefix/share/*" \))
[ -z "$stray" ] || fail "stray files: $stray"
desktop-file-validate "$prefix/share/applications/varnis-tarvel.desktop" || fail "the desktop entry is not valid"
echo "install test: search paths, headers, pkg-config files and desktop entry pass the packaging checks"

# A user's program, once through find_package, once through pkg-config.
cmake -S tests/install/consumer -B "$work/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/consumer" >/dev/null
PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --exists dravik || fail "pkg-config does not find dravik"
for cxx in g++ clang++-14; do
  # shellcheck disable=SC2046
  $cxx -Werror tests/install/consumer/consumer.cpp -o "$work/consumer-$cxx" \
    $(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs dravik) -Wl,-rpath,"$libdir" ||
    fail "the pkg-config-built user does not compile with $cxx"
done

# The installed simulator on loopback, an ephemeral port; both programs connect.
"$prefix/bin/varnis-sim" --address 127.0.0.1 --port 0 --discovery-port 0 --live-port 0 >"$work/sim.out" 2>&1 &
sim=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/^varnis-sim: XML-RPC on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/sim.out")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || fail "the installed simulator did not start: $(cat "$work/sim.out")"
"$work/consumer/dravik-consumer" 127.0.0.1 "$port" || fail "the CMake-built user did not connect"
for cxx in g++ clang++-14; do
  "$work/consumer-$cxx" 127.0.0.1 "$port" || fail "the pkg-config-built user ($cxx) did not connect"
done

# The installed program: an argument and no display ends it with 0.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/varnis-tarvel" --version || status=$?
[ "$status" -eq 0 ] || fail "the installed program given an argument without a display ended with $status"

# Offscreen it starts as far as its window, every box answered and echoed:
# a missing data folder or library would show the start-up failure boxes.
out=$work/program.out
err=$work/program.err
XDG_CONFIG_HOME=$work/settings VT_INSTANCE_NAME="install-test-$$" VT_NO_SPLASH=1 VT_STARTUP_REPORT=1 \
  VT_PROMPT_ANSWER=1 QT_QPA_PLATFORM=offscreen "$prefix/bin/varnis-tarvel" >"$out" 2>"$err" &
program=$!
for _ in $(seq 300); do
  grep -q '^shown$' "$out" && break
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
grep -q '^shown$' "$out" || fail "the installed program showed no window: $(cat "$err")"
if grep -q '|' "$err"; then fail "the installed program started with a message: $(cat "$err")"; fi
echo "install test: passed"
