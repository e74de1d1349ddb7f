#!/usr/bin/env bash
# Peak resident memory of the real program after a start-up search that lists 2,000 terminals.
# Runs inside the isolated network (tests/run_in_testnet.sh) under its own Xvfb.
# Usage: peak_memory.sh BUILD_DIR   prints "RESULT peak_rss_kib N" and "RESULT rows N"
set -u
build=$1
: "${OMBRIX_TESTNET:?run through tests/run_in_testnet.sh}"
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$work"' EXIT
ip netns exec "$OMBRIX_TESTNET-ta" "$build/ombrix-terminal-sim" --count 2000 --log "$work/ta.log" --lifetime 60 &
pids+=($!)
for _ in $(seq 100); do grep -q ready "$work/ta.log" 2>/dev/null && break; sleep 0.05; done
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")" XDG_RUNTIME_DIR="$work"
"$build/ombrix-search" >/dev/null 2>&1 &
program=$!
pids+=($program)
for _ in $(seq 200); do xdotool search --name '^Ombrix Search 1\.4$' >/dev/null 2>&1 && break; sleep 0.05; done
sleep 0.5
echo "RESULT peak_rss_kib $(awk '/^VmHWM/ {print $2}' /proc/$program/status)"
