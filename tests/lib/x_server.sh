# An X server of a run's own: Xvfb without TCP, on the first display number free on this machine
# (sourced, not run). The number is claimed by the server's lock file in /tmp, which all network
# namespaces share. Left to pick one itself (-displayfd), Xvfb makes no lock file and asks only
# whether the socket's name is taken, and each namespace has names of its own: runs side by side
# got the same display and shared one socket file, which the first to end took from the others.
#   x_server_start WIDTHxHEIGHTxDEPTH [LOG]   sets x_server_pid and exports DISPLAY; 1 if none started
x_server_start() {
  local screen=$1 log=${2:-/dev/null} number
  for number in $(seq 10 200); do
    # A number held by a live server is refused at once: its lock file says so.
    Xvfb ":$number" -screen 0 "$screen" -nolisten tcp >"$log" 2>&1 &
    x_server_pid=$!
    for _ in $(seq 200); do
      kill -0 "$x_server_pid" 2>/dev/null || break
      if [ "$(tr -d ' ' 2>/dev/null <"/tmp/.X$number-lock")" = "$x_server_pid" ] &&
        xdpyinfo -display ":$number" >/dev/null 2>&1; then
        export DISPLAY=":$number"
        return 0
      fi
      sleep 0.05
    done
    kill "$x_server_pid" 2>/dev/null
    wait "$x_server_pid" 2>/dev/null
  done
  return 1
}
