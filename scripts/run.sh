#!/usr/bin/env bash
# Installs what the build needs, builds the program, the libraries and the
# simulator (the tests build with scripts/test.sh), starts the sensor
# simulator on this machine and then the program against it (the simulator
# stops with it). Arguments go to the simulator (varnis-sim --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target varnis-tarvel varnis-sim

build=build/default
bin=$build/bin

# Where the simulator listens: its defaults, or what the arguments say.
address=127.0.0.1
port=8080
live_port=50002
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[i]}" in
    --help | -h) exec "$bin/varnis-sim" --help ;;
    --address) address="${args[i + 1]:-$address}" ;;
    --port) port="${args[i + 1]:-$port}" ;;
    --live-port) live_port="${args[i + 1]:-$live_port}" ;;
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
# arguments given here come after, and win).
"$bin/varnis-sim" --plausible --reading-period-ms 500 "$@" &
sim=$!
trap 'kill $sim 2>/dev/null || true' EXIT
# A typed loopback address connects as it is; a saved connection to one
# (the simulator's) only with this variable.
export VT_ALLOW_LOOPBACK_SENSOR=1
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/varnis-tarvel"
else
  "$bin/varnis-tarvel"
fi
