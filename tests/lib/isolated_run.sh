# Shared by the scripts that run whole programs in the isolated network (sourced, not run):
# simulated terminals, an X server of the run's own, and check lines. Set `sim` to the
# simulator's path first. Whatever is started goes into `pids`; `stop_started` ends it all.
: "${OMBRIX_TESTNET:?run through tests/run_in_testnet.sh}"
pids=()
passes=0
failures=0
ns() { echo "$OMBRIX_TESTNET-$1"; }
stop_started() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
}
check() { # check NAME COMMAND...
  if "${@:2}"; then passes=$((passes + 1)); echo "ok: $1"; else failures=$((failures + 1)); echo "FAILED: $1"; fi
}
start_sim() { # start_sim HOST LOG ARGS...: a simulator in that namespace, ready when this returns 0
  local host=$1 log=$2
  shift 2
  rm -f "$log"
  ip netns exec "$(ns "$host")" "$sim" --log "$log" --lifetime 300 "$@" &
  pids+=($!)
  for _ in $(seq 100); do grep -q ready "$log" 2>/dev/null && return 0; sleep 0.05; done
  return 1
}
. "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"
start_xvfb() { # start_xvfb DIR WIDTHxHEIGHT: an X server of this run's own; exports DISPLAY
  x_server_start "$2x24" "$1/xvfb.log" || { echo "no X server started" >&2; return 1; }
  pids+=("$x_server_pid")
}
shown_window() { # shown_window TITLE-REGEX [SECONDS]: the X window of that title once it shows (5 s)
  local found
  for _ in $(seq $((${2:-5} * 20))); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.05
  done
  return 1
}
gone_window() { # gone_window TITLE-REGEX: true once no window of that title shows (up to 5 s)
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.05
  done
  return 1
}
