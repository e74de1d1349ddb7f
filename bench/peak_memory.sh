#!/usr/bin/env bash
# Peak resident memory of the real program after a start-up search that lists 2,000 terminals.
# Runs inside the isolated network (tests/run_in_testnet.sh) under its own Xvfb.
# Usage: peak_memory.sh BUILD_DIR   prints "RESULT peak_rss_kib N" and "RESULT rows N"
set -u
build=$1
sim="$build/ombrix-terminal-sim"
. "$(dirname "$0")/../tests/lib/isolated_run.sh"
work=$(mktemp -d)
trap 'stop_started; rm -rf "$work"' EXIT
start_sim ta "$work/ta.log" --count 2000
start_xvfb "$work" 1024x768
export XDG_RUNTIME_DIR="$work"
"$build/ombrix-search" >/dev/null 2>&1 &
program=$!
pids+=($program)
for _ in $(seq 200); do xdotool search --name '^Ombrix Search 1\.4$' >/dev/null 2>&1 && break; sleep 0.05; done
sleep 0.5
echo "RESULT peak_rss_kib $(awk '/^VmHWM/ {print $2}' /proc/$program/status)"
