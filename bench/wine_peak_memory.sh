#!/usr/bin/env bash
# The Windows window under Wine after a start-up search that lists 2,000 terminals: peak resident
# memory of its process (Wine's own libraries included), the rows it lists, and the .exe's size.
# Runs inside the isolated network (tests/run_in_testnet.sh) under its own Xvfb.
#   wine_peak_memory.sh LINUX_BUILD_DIR WINDOWS_BUILD_DIR
# prints "RESULT wine_peak_rss_kib N", "RESULT wine_rows N" and "RESULT exe_bytes N"
set -u
linux=$1 windows=$2
: "${OMBRIX_TESTNET:?run through tests/run_in_testnet.sh}"
export WINEPREFIX="$windows/wineprefix" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
work=$(mktemp -d)
pids=()
trap 'wineserver -k 2>/dev/null; for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$work"' EXIT
wineserver -k 2>/dev/null
ip netns exec "$OMBRIX_TESTNET-ta" "$linux/ombrix-terminal-sim" --count 2000 --log "$work/ta.log" --lifetime 120 &
pids+=($!)
for _ in $(seq 100); do grep -q ready "$work/ta.log" 2>/dev/null && break; sleep 0.05; done
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
wine "$windows/ombrix-search.exe" >/dev/null 2>&1 &
pids+=($!)
probe() { timeout 60 wine "$windows/ombrix-window-probe.exe" "$@"; }
probe wait-window 60 >/dev/null
sleep 0.5
program=$(pgrep -f 'ombrix-search\.exe' | head -n1)
echo "RESULT wine_rows $(probe rows | tr -d '\r')"
echo "RESULT wine_peak_rss_kib $(awk '/^VmHWM/ {print $2}' /proc/"$program"/status)"
echo "RESULT exe_bytes $(stat -c %s "$windows/ombrix-search.exe")"
