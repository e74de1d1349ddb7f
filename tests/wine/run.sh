#!/usr/bin/env bash
# Runs a Windows program under Wine in the given prefix (made on first use), and stops that
# prefix's Wine server afterwards: sockets belong to the server, so a server that outlived an
# earlier run would still sit in that run's network namespace.
#   tests/wine/run.sh PREFIX PROGRAM.exe [ARGUMENTS...]
set -uo pipefail
# A tier run side by side with others names a prefix of its own (OMBRIX_WINEPREFIX).
export WINEPREFIX=${OMBRIX_WINEPREFIX:-$1}; shift
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
export WINEARCH=win64
# A display is not needed for console programs; keep Wine from looking for one.
[ -n "${OMBRIX_WINE_DISPLAY:-}" ] || unset DISPLAY
mkdir -p "$WINEPREFIX"
wineserver -k 2>/dev/null
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  timeout 300 wineboot --init >/dev/null 2>&1
  wineserver -w
fi
timeout "${OMBRIX_WINE_TIMEOUT:-600}" wine "$@"
status=$?
wineserver -k 2>/dev/null
exit $status
