#!/usr/bin/env bash
# The Windows window under Wine after a start-up search that lists 2,000 terminals: peak resident
# memory of its process (Wine's own libraries included), the rows it lists, and the .exe's size.
# Runs inside the isolated network (tests/run_in_testnet.sh) under its own Xvfb.
#   wine_peak_memory.sh LINUX_BUILD_DIR WINDOWS_BUILD_DIR
# prints "RESULT wine_peak_rss_kib N", "RESULT wine_rows N" and "RESULT exe_bytes N"
set -u
linux=$1 windows=$2
sim="$linux/ombrix-terminal-sim"
. "$(dirname "$0")/../tests/lib/isolated_run.sh"
export WINEPREFIX="$windows/wineprefix" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null; stop_started; rm -rf "$work"' EXIT
wineserver -k 2>/dev/null
start_sim ta "$work/ta.log" --count 2000
start_xvfb "$work" 1920x1080
wine "$windows/ombrix-search.exe" >/dev/null 2>&1 &
pids+=($!)
probe() { timeout 60 wine "$windows/ombrix-window-probe.exe" "$@"; }
probe wait-window 60 >/dev/null
sleep 0.5
program=$(pgrep -f 'ombrix-search\.exe' | head -n1)
echo "RESULT wine_rows $(probe rows | tr -d '\r')"
echo "RESULT wine_peak_rss_kib $(awk '/^VmHWM/ {print $2}' /proc/"$program"/status)"
echo "RESULT exe_bytes $(stat -c %s "$windows/ombrix-search.exe")"
