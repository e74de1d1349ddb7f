#!/usr/bin/env bash
# Runs a command with an X server of its own (Xvfb, no TCP), for Windows windows under Wine, and
# stops the server afterwards.
#   tests/wine/with_display.sh COMMAND [ARGUMENTS...]
set -u
. "$(dirname "$0")/../lib/x_server.sh"
x_server_start 1920x1080x24 || { echo "Xvfb did not start" >&2; exit 1; }
trap 'kill $x_server_pid 2>/dev/null; wait $x_server_pid 2>/dev/null' EXIT
export OMBRIX_WINE_DISPLAY=1
"$@"
