#!/usr/bin/env bash
# Installs what the build needs, builds the program, the libraries and the
# simulator (all that `cmake --install` installs; the tests build with
# scripts/test.sh), starts the sensor simulator on this machine and then the
# program against it (the simulator stops with it). Arguments go to the
# simulator (--help lists them); --build-only builds and starts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

# The arguments are read before anything is installed or built: --help
# answers at once, and a wrong one stops the command before its long work
# with what is wrong, the usage and status 2. It takes the options and
# values the simulator takes (tests/scripts/run_script_test.py holds the
# two to one table of cases); the simulator stays the last judge when it
# starts.
usage() {
  echo "usage: bash scripts/run.sh [--build-only] [simulator options]"
  echo "Builds the program and the simulator, starts the simulator and the program against it."
  echo "--build-only: build, start nothing. The other options go to the simulator:"
  echo
  cat sim/usage.txt
}
refuse() {
  echo "run.sh: $1" >&2
  usage >&2
  exit 2
}
# A whole number from 0 to $2, as the simulator reads one (strtol: white
# space, a sign, then decimal digits to the end).
whole_number() {
  local text=$1 sign="" space=$' \t\n\v\f\r'
  text=${text#"${text%%[!"$space"]*}"}
  case "$text" in [+-]*) sign=${text:0:1} text=${text:1} ;; esac
  case "$text" in "" | *[!0123456789]*) return 1 ;; esac
  text=${text#"${text%%[!0]*}"}
  # Every limit has fewer digits; more would wrap in the shell's arithmetic.
  [ ${#text} -le 9 ] || return 1
  [ "$sign" != - ] || [ -z "$text" ] || return 1
  [ "$((10#${text:-0}))" -le "$2" ]
}
# Four decimal octets, no leading zero (inet_pton, as the simulator reads it).
ipv4() {
  local octet='(0|[123456789][0123456789]?[0123456789]?)' part
  [[ $1 =~ ^$octet\.$octet\.$octet\.$octet$ ]] || return 1
  for part in "${BASH_REMATCH[@]:1}"; do
    [ "$part" -le 255 ] || return 1
  done
}

build_only=0
sim_args=()
# Where the simulator listens: its defaults, or what the arguments say.
address=127.0.0.1
port=8080
live_port=50002
discovery_given=0
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  option=${args[i]}
  case "$option" in
    --help | -h)
      usage
      exit 0
      ;;
    --build-only)
      build_only=1
      continue
      ;;
    --plausible) ;;
    --address | --port | --discovery-port | --live-port | --reading-period-ms | --image-memory | \
      --poll-hold-ms | --answer-late)
      [ $((i + 1)) -lt ${#args[@]} ] || refuse "$option needs a value"
      i=$((i + 1))
      value=${args[i]}
      case "$option" in
        --address)
          ipv4 "$value" || refuse "not an IPv4 address: $value"
          address=$value
          ;;
        --port | --discovery-port | --live-port)
          whole_number "$value" 65535 || refuse "not a port: $value"
          [ "$option" != --port ] || port=$value
          [ "$option" != --live-port ] || live_port=$value
          [ "$option" != --discovery-port ] || discovery_given=1
          ;;
        --reading-period-ms) whole_number "$value" 3600000 || refuse "not a period: $value" ;;
        --image-memory) whole_number "$value" 20 || refuse "not a size in MB: $value" ;;
        --poll-hold-ms) whole_number "$value" 19000 || refuse "not a hold in ms: $value" ;;
        --answer-late)
          method=${value%%=*}
          if [ -z "$method" ] || [ "$method" = "$value" ]; then
            refuse "not METHOD=MS: $value"
          fi
          whole_number "${value#*=}" 600000 || refuse "not a delay in ms: ${value#*=}"
          ;;
      esac
      sim_args+=("$option")
      option=$value
      ;;
    *) refuse "unknown option: $option" ;;
  esac
  sim_args+=("$option")
done
# An address that is one but not of this machine shows only when a socket
# is bound to it: tried here with perl, which every Debian system has
# (python3 may come only with install-deps.sh); without perl the simulator
# tells it at its start.
if command -v perl >/dev/null 2>&1; then
  status=0
  why=$(LC_ALL=C perl -MSocket -e 'socket(my $s, PF_INET, SOCK_STREAM, 0) or exit 3;
exit 0 if bind($s, pack_sockaddr_in(0, inet_aton($ARGV[0])));
exit 3 unless $!{EADDRNOTAVAIL};
print "$!";
exit 1' "$address") || status=$?
  [ "$status" -ne 1 ] || refuse "not an address of this machine: $address ($why)"
fi

bash scripts/install-deps.sh
# A user's build keeps warnings as warnings, so that a newer compiler's
# warning cannot stop it; a tree the test command configured keeps the
# -Werror it chose (switching would rebuild the whole tree each time).
werror=OFF
if [ -f build/default/CMakeCache.txt ]; then
  werror=$(sed -n 's/^VT_WERROR:BOOL=//p' build/default/CMakeCache.txt)
fi
cmake --preset default -DVT_WERROR="${werror:-OFF}" >/dev/null
# CMAKE_BUILD_PARALLEL_LEVEL, when set, says how many jobs build at once.
cmake --build --preset default -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target varnis-tarvel vt_installable
[ "$build_only" -eq 0 ] || exit 0

build=build/default
bin=$build/bin

# On every way out (the program closed, a simulator that did not start,
# Ctrl+C, SIGTERM, the terminal closed) all this command started ends: first
# the program, which gets SIGTERM alone so that it can end cleanly (its
# X server still there under xvfb-run, which then ends that server itself),
# then what is left of its road (xvfb-run, Xvfb), then the simulator; each
# gets SIGKILL when it is still there after a short grace, so none is left
# behind, holding a port, a display or this script's output. The
# simulator's output copy (tee) ends with it, and the temporary file goes.
# Of all these only this script hears the terminal (Ctrl+C goes to the
# terminal's foreground group, a closed terminal's hang-up to the shell's
# job, this script's group): the program and the simulator run in process
# groups of their own and the copy ignores both signals, so that none ends
# before its turn.
. scripts/process_tree.sh
sim=""
tee_pid=""
sim_out=""
program=""
stop_grace_tenths=15
stop_program() {
  [ -n "$program" ] || return 0
  local road pid first=()
  mapfile -t road < <(echo "$program"; descendants "$program")
  for pid in "${road[@]}"; do
    case "$(command_name "$pid")" in
      xvfb-run | Xvfb) ;;
      *) first+=("$pid") ;;
    esac
  done
  end_processes program "$stop_grace_tenths" "${first[@]}"
  # xvfb-run ends its X server once the program has ended; what it left, or
  # started meanwhile, ends here. Ended by xvfb-run, Xvfb is no longer its
  # child: those of the first look are ended too.
  all_gone "$stop_grace_tenths" "$program" || true
  mapfile -t -O ${#road[@]} road < <(descendants "$program")
  end_processes "program's X server" "$stop_grace_tenths" "${road[@]}"
  wait "$program" 2>/dev/null || true
}
stop_all() {
  # A second Ctrl+C must not cut this short, nor a terminal or a reader of
  # this script's output that is gone: the teardown does all it can.
  trap '' INT TERM HUP QUIT PIPE
  set +e
  stop_program
  if [ -n "$sim" ]; then
    end_processes simulator "$stop_grace_tenths" "$sim"
    wait "$sim" 2>/dev/null
  fi
  # The copy ends by itself once it has written the simulator's last words.
  if [ -n "$tee_pid" ] && ! all_gone 5 "$tee_pid"; then
    end_processes "simulator's output copy (tee)" 5 "$tee_pid"
  fi
  [ -z "$sim_out" ] || rm -f "$sim_out"
}
trap stop_all EXIT
# A signal ends all, then the script by the same signal (as its caller expects).
for signal in INT TERM HUP QUIT; do
  # shellcheck disable=SC2064 # the signal's name now
  trap "trap - EXIT; stop_all; trap - $signal; kill -s $signal \$\$" "$signal"
done

# A sensor on a running line: configurations in range, so the pages open on
# values they accept, the first one active, so the monitor reads at once;
# a reading every half second in the monitor and the function test (the
# arguments given here come after, and win).
ours=(--plausible --reading-period-ms 500)
# Discovery queries go to port 113, which needs root: without it (or with the
# port taken) the simulator gets a free one, and the program queries that one
# too (VT_DISCOVERY_PORT, below), so Find sensors finds the simulator.
udp_port_free() {
  python3 -c 'import socket, sys
try:
    socket.socket(socket.AF_INET, socket.SOCK_DGRAM).bind((sys.argv[1], int(sys.argv[2])))
except (OSError, ValueError):
    sys.exit(1)' "$1" "$2"
}
if [ "$discovery_given" -eq 0 ] && ! udp_port_free "$address" 113; then
  ours+=(--discovery-port 0)
fi

# Its standard output also goes to a file, where it says where it listens.
sim_out=$(mktemp)
exec {to_tee}> >(trap '' INT HUP QUIT && exec tee "$sim_out")
tee_pid=$!
# Job control on for the start: a process group of its own.
set -m
"$bin/varnis-sim" "${ours[@]}" "${sim_args[@]}" </dev/null >&"$to_tee" &
sim=$!
set +m
exec {to_tee}>&-

# The program starts only against a simulator that listens: one that could
# not (its port taken, an address not of this machine) has said why and ended.
listen_limit_s=30
deadline=$((SECONDS + listen_limit_s))
until grep -q '^varnis-sim: XML-RPC on ' "$sim_out"; do
  if ! kill -0 "$sim" 2>/dev/null; then
    status=0
    wait "$sim" || status=$?
    sim=""
    echo "run.sh: the simulator did not start (its message is above); the program is not started." >&2
    # 3: another program holds the port (the simulator's exit status for it).
    if [ "$status" -eq 3 ]; then
      # The port as the simulator read it (it takes leading zeros, a sign).
      digits=${port//[^0-9]/}
      taken=$((10#${digits:-0}))
      # The command given again with the next port, or after the last one
      # (65535) with port 0, a free one the system picks: the address and
      # every other argument stay as they were.
      next=$((taken < 65535 ? taken + 1 : 0))
      which=""
      [ "$next" -ne 0 ] || which=" (0: a free one)"
      retry=()
      moved=0
      for ((i = 0; i < ${#sim_args[@]}; i++)); do
        retry+=("${sim_args[i]}")
        if [ "${sim_args[i]}" = --port ] && [ $((i + 1)) -lt ${#sim_args[@]} ]; then
          retry+=("$next")
          moved=1
          i=$((i + 1))
        fi
      done
      [ "$moved" -eq 1 ] || retry+=(--port "$next")
      echo "run.sh: another program holds port $taken; give the simulator another one$which:" \
        "bash scripts/run.sh$(printf ' %q' "${retry[@]}") (--live-port N moves the live image's port $live_port)." >&2
    fi
    exit 1
  fi
  if [ "$SECONDS" -ge "$deadline" ]; then
    echo "run.sh: the simulator did not say within $listen_limit_s s that it listens; the program is not started." >&2
    exit 1
  fi
  sleep 0.1
done

# What it serves, as it says (a port given as 0 is known only now): its
# lines come in one piece once it listens.
announced() {
  sed -n "s/^varnis-sim: $1 on .*:\([0-9][0-9]*\)\$/\1/p" "$sim_out"
}
port=$(announced XML-RPC)
announced_live_port=$(announced "live image")
live_port=${announced_live_port:-$live_port}
discovery_port=$(announced discovery)
[ -z "$discovery_port" ] || export VT_DISCOVERY_PORT="$discovery_port"
# Read: the file goes now (the copy writes on into it unseen until it ends).
rm -f "$sim_out"
sim_out=""

# The program keeps its settings in a folder of this build, never the
# user's: a saved connection "Simulator" to the simulator started here,
# selected, so the first screen offers it and Connect reaches it. Other
# settings (language, colours) stay from one run to the next.
export XDG_CONFIG_HOME="$PWD/$build/run-settings"
python3 scripts/run_settings.py "$XDG_CONFIG_HOME/Varnis/Tarvel 1.ini" \
  --address "$address" --port "$port" --live-port "$live_port"

# A typed loopback address connects as it is; a saved connection to one
# (the simulator's) only with this variable.
export VT_ALLOW_LOOPBACK_SENSOR=1
# Started in the background, so that a signal reaches this script at once
# (a command in the foreground would hold it back until its end), and in a
# process group of its own (job control on for the start), so that Ctrl+C
# and a closed terminal reach this script only: the program then ends
# first, before its X server.
set -m
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/varnis-tarvel" </dev/null &
else
  "$bin/varnis-tarvel" </dev/null &
fi
program=$!
set +m
# The program's status is the command's.
wait "$program"
