#!/usr/bin/env bash
# Runs a command with an X server of its own (Xvfb, no TCP), for Windows windows under Wine, and
# stops the server afterwards.
#   tests/wine/with_display.sh COMMAND [ARGUMENTS...]
set -u
display_file=$(mktemp)
exec 5>"$display_file"
Xvfb -displayfd 5 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -f "$display_file"' EXIT
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.05; done
[ -s "$display_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$display_file")" OMBRIX_WINE_DISPLAY=1
"$@"
