# Ending the processes a script started, read from /proc (no ps needed).
# Sourced by scripts/run.sh.

# Whether process $1 still runs (a zombie waiting to be reaped does not).
running() {
  local stat
  { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# Which of the processes given still run, one a line.
still_running() {
  local pid
  for pid in "$@"; do
    if running "$pid"; then echo "$pid"; fi
  done
}

# Hundredths of a second since the machine started, into the caller's
# $now: a clock that no change of the time of day moves, read without a
# child process.
read_clock() {
  local up
  read -r up _ </proc/uptime
  now=$((10#${up/./}))
}

# Whether any of the processes given still runs.
any_running() {
  local pid
  for pid in "$@"; do
    if running "$pid"; then return 0; fi
  done
  return 1
}

# Waits up to $1 tenths of a second for the processes given to end; true
# when none is left. Counted by the clock, not by the checks: on a loaded
# machine each check and each short sleep takes longer than it says.
all_gone() {
  local tenths=$1 now deadline
  shift
  read_clock
  deadline=$((now + 10 * tenths))
  while any_running "$@"; do
    read_clock
    [ "$now" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# The children of process $1, theirs and so on, one a line.
descendants() {
  local stat line pid ppid child
  local -A children=()
  for stat in /proc/[0-9]*/stat; do
    { read -r line <"$stat"; } 2>/dev/null || continue
    pid=${line%% *}
    line=${line##*) }
    read -r _ ppid _ <<<"$line"
    children[$ppid]+=" $pid"
  done
  local queue=("$1")
  while [ ${#queue[@]} -gt 0 ]; do
    pid=${queue[0]}
    queue=("${queue[@]:1}")
    for child in ${children[$pid]:-}; do
      echo "$child"
      queue+=("$child")
    done
  done
}

# The command name of process $1 ("" once it is gone).
command_name() {
  cat "/proc/$1/comm" 2>/dev/null || true
}

# Tells the user on standard error, and goes on when it cannot: a terminal
# that was closed (EIO) must not stop a teardown that runs under set -e.
say() {
  { printf '%s\n' "$*" >&3; } 3>&2 2>/dev/null || true
}

# Ends the processes given: SIGTERM, and SIGKILL for those still there after
# $2 tenths of a second, saying so ("run.sh: the $1 did not end on SIGTERM;
# it is killed.").
end_processes() {
  local what=$1 tenths=$2
  shift 2
  local pids
  mapfile -t pids < <(still_running "$@")
  [ ${#pids[@]} -gt 0 ] || return 0
  kill -TERM "${pids[@]}" 2>/dev/null || true
  all_gone "$tenths" "${pids[@]}" && return 0
  say "run.sh: the $what did not end on SIGTERM; it is killed."
  mapfile -t pids < <(still_running "${pids[@]}")
  [ ${#pids[@]} -eq 0 ] || kill -KILL "${pids[@]}" 2>/dev/null || true
  all_gone 10 "${pids[@]}" || true
}
