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

# Waits up to $1 tenths of a second for the processes given to end; true
# when none is left.
all_gone() {
  local tenths=$1 tries
  shift
  for ((tries = 0; tries <= tenths; tries++)); do
    [ -n "$(still_running "$@")" ] || return 0
    [ "$tries" -eq "$tenths" ] || sleep 0.1
  done
  return 1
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
  echo "run.sh: the $what did not end on SIGTERM; it is killed." >&2
  mapfile -t pids < <(still_running "${pids[@]}")
  [ ${#pids[@]} -eq 0 ] || kill -KILL "${pids[@]}" 2>/dev/null || true
  all_gone 10 "${pids[@]}" || true
}
