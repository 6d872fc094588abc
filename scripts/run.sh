#!/usr/bin/env bash
# Installs what the build needs, builds the program, the libraries and the
# simulator (all that `cmake --install` installs; the tests build with
# scripts/test.sh), starts the sensor simulator on this machine and then the
# program against it (the simulator stops with it). Arguments go to the
# simulator (--help lists them); --build-only builds and starts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

# Options are read before anything is installed or built: --help answers at once.
build_only=0
sim_args=()
for arg in "$@"; do
  case "$arg" in
    --help | -h)
      echo "usage: bash scripts/run.sh [--build-only] [simulator options]"
      echo "Builds the program and the simulator, starts the simulator and the program against it."
      echo "--build-only: build, start nothing. The other options go to the simulator:"
      echo
      cat sim/usage.txt
      exit 0
      ;;
    --build-only) build_only=1 ;;
    *) sim_args+=("$arg") ;;
  esac
done

bash scripts/install-deps.sh
cmake --preset default >/dev/null
# CMAKE_BUILD_PARALLEL_LEVEL, when set, says how many jobs build at once.
cmake --build --preset default -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target varnis-tarvel vt_installable
[ "$build_only" -eq 0 ] || exit 0

build=build/default
bin=$build/bin

# Where the simulator listens: its defaults, or what the arguments say.
address=127.0.0.1
port=8080
live_port=50002
for ((i = 0; i < ${#sim_args[@]}; i++)); do
  case "${sim_args[i]}" in
    --address) address="${sim_args[i + 1]:-$address}" ;;
    --port) port="${sim_args[i + 1]:-$port}" ;;
    --live-port) live_port="${sim_args[i + 1]:-$live_port}" ;;
  esac
done

# The program keeps its settings in a folder of this build, never the
# user's: a saved connection "Simulator" to the simulator started here,
# selected, so the first screen offers it and Connect reaches it. Other
# settings (language, colours) stay from one run to the next.
export XDG_CONFIG_HOME="$PWD/$build/run-settings"
python3 scripts/run_settings.py "$XDG_CONFIG_HOME/Varnis/Tarvel 1.ini" \
  --address "$address" --port "$port" --live-port "$live_port"

# A sensor on a running line: configurations in range, so the pages open on
# values they accept, the first one active, so the monitor reads at once;
# a reading every half second in the monitor and the function test (the
# arguments given here come after, and win). Its standard output also goes
# to a file, where it says that it listens.
sim_out=$(mktemp)
"$bin/varnis-sim" --plausible --reading-period-ms 500 "${sim_args[@]}" > >(tee "$sim_out") &
sim=$!
trap 'kill $sim 2>/dev/null || true; rm -f "$sim_out"' EXIT

# The program starts only against a simulator that listens: one that could
# not (its port taken, an address not of this machine) has said why and ended.
for ((tries = 0; ; tries++)); do
  grep -q '^varnis-sim: XML-RPC on ' "$sim_out" && break
  if ! kill -0 "$sim" 2>/dev/null; then
    status=0
    wait "$sim" || status=$?
    echo "run.sh: the simulator did not start (its message is above); the program is not started." >&2
    if [ "$status" -ne 2 ]; then
      # The command given again with the next port: the address and every
      # other argument stay as they were.
      retry=()
      moved=0
      for ((i = 0; i < ${#sim_args[@]}; i++)); do
        retry+=("${sim_args[i]}")
        if [ "${sim_args[i]}" = --port ] && [ $((i + 1)) -lt ${#sim_args[@]} ]; then
          retry+=("$((port + 1))")
          moved=1
          i=$((i + 1))
        fi
      done
      [ "$moved" -eq 1 ] || retry+=(--port "$((port + 1))")
      echo "run.sh: if another program holds port $port, give the simulator another one:" \
        "bash scripts/run.sh$(printf ' %q' "${retry[@]}") (--live-port N moves the live image's port $live_port)." >&2
    fi
    exit 1
  fi
  if [ "$tries" -ge 300 ]; then
    echo "run.sh: the simulator did not say within 30 s that it listens; the program is not started." >&2
    exit 1
  fi
  sleep 0.1
done

# A typed loopback address connects as it is; a saved connection to one
# (the simulator's) only with this variable.
export VT_ALLOW_LOOPBACK_SENSOR=1
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/varnis-tarvel"
else
  "$bin/varnis-tarvel"
fi
