#!/usr/bin/env bash
# Scrapes of `ombrix watch --metrics` answered while hostile clients hold its page server, as a
# site's IT person would meet them: for each load, N connections that send a whole GET of
# /metrics and then neither read nor close, and M idle ones, all renewed every 4.5 s (before the
# server's 5 s deadline); meanwhile a scraper asks for the page every 2 s for 30 s (15 scrapes,
# 1 s allowed each). Runs inside the isolated network (tests/run_in_testnet.sh).
# Usage: scrapes_under_load.sh BUILD_DIR [LABEL]   prints "RESULT LABELscrapes_N_M answered"
set -u
build=$1 label=${2:-}
. "$(dirname "$0")/../tests/lib/isolated_run.sh"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; wait 2>/dev/null; stop_started; rm -rf "$work"' EXIT
sim="$build/ombrix-terminal-sim"
start_sim ta "$work/ta.log" --count 20
XDG_DATA_HOME=$work "$build/ombrix" watch --quiet --interval 1 --metrics 127.0.0.1:9671 >/dev/null 2>&1 &
for _ in $(seq 50); do curl -s --max-time 1 -o /dev/null http://127.0.0.1:9671/metrics && break; sleep 0.1; done

hold() { # hold UNREADING IDLE SECONDS
  local until=$(($(date +%s) + $3))
  while [ "$(date +%s)" -lt "$until" ]; do
    local fds=()
    for _ in $(seq "$1"); do
      exec {fd}<>/dev/tcp/127.0.0.1/9671 && printf 'GET /metrics HTTP/1.1\r\nHost: localhost\r\n\r\n' >&$fd && fds+=("$fd")
    done
    for _ in $(seq "$2"); do exec {fd}<>/dev/tcp/127.0.0.1/9671 && fds+=("$fd"); done
    sleep 4.5
    for fd in "${fds[@]}"; do exec {fd}>&-; done
  done
} 2>/dev/null

for load in "16 0" "40 300"; do
  read -r unreading idle <<<"$load"
  hold "$unreading" "$idle" 31 &
  holder=$!
  sleep 1
  answered=0
  for _ in $(seq 15); do
    curl -s --max-time 1 http://127.0.0.1:9671/metrics | grep -q '^ombrix_watch_searches_total' && answered=$((answered + 1))
    sleep 2
  done
  kill "$holder" 2>/dev/null; wait "$holder" 2>/dev/null
  echo "RESULT ${label}scrapes_${unreading}_${idle} $answered"
  sleep 5
done
