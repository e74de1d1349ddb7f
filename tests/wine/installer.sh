#!/usr/bin/env bash
# The NSIS installer run silently under Wine, then its uninstaller: the programs, the read-me,
# the Start-menu entry and the entry among the installed programs appear and go again, and the
# firewall rules are added and deleted with the right commands. Wine's own netsh accepts any
# rule and keeps none, so a stand-in that notes its command line takes its place for the run.
# Run through tests/run_in_testnet.sh (every Windows program runs inside the isolated network).
#   tests/wine/installer.sh WINDOWS_BUILD_DIR
set -uo pipefail
build=$1
export WINEPREFIX="${OMBRIX_WINEPREFIX:-$build/wineprefix}" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=;netsh.exe=n"
export OMBRIX_ARGUMENT_LOG="$build/installer-netsh.log"
system32="$WINEPREFIX/drive_c/windows/system32"
programs="$WINEPREFIX/drive_c/Program Files/Ombrix Search"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Ombrix Search.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\OmbrixSearch'
failures=0
check() { if "${@:2}"; then echo "ok: $1"; else failures=$((failures + 1)); echo "FAILED: $1"; fi; }

wineserver -k 2>/dev/null
if [ ! -f "$WINEPREFIX/system.reg" ]; then timeout 300 wineboot --init >/dev/null 2>&1; wineserver -w; fi
cp "$system32/netsh.exe" "$build/netsh.exe.wine"
restore() { cp "$build/netsh.exe.wine" "$system32/netsh.exe"; wineserver -k 2>/dev/null; }
trap restore EXIT
cp "$build/ombrix-argument-logger.exe" "$system32/netsh.exe"
rm -f "$OMBRIX_ARGUMENT_LOG"

timeout 300 wine "$build/ombrix-search-1.4-setup.exe" /S
timeout 120 wineserver -w
for f in ombrix-search.exe ombrix.exe README.txt LICENSE THIRD-PARTY-NOTICES.txt uninstall.exe; do
  check "installed $f" test -f "$programs/$f"
done
check "the installed window program is the one built" cmp -s "$programs/ombrix-search.exe" "$build/ombrix-search.exe"
check "a Start-menu entry" test -f "$shortcut"
check "listed among the installed programs" bash -c "wine reg query '$key' /v DisplayVersion 2>/dev/null | grep -q '1\.4'"
rule='advfirewall firewall add rule name="Ombrix Search" dir=in action=allow protocol=UDP program="C:\Program Files\Ombrix Search\ombrix-search.exe" enable=yes'
check "an inbound UDP rule for the window program" grep -qF "$rule" "$OMBRIX_ARGUMENT_LOG"
check "an inbound UDP rule for the command-line program" \
  grep -qF 'add rule name="Ombrix Search (command line)" dir=in action=allow protocol=UDP program="C:\Program Files\Ombrix Search\ombrix.exe"' "$OMBRIX_ARGUMENT_LOG"
check "the installed command-line program runs" bash -c "timeout 60 wine '$programs/ombrix.exe' --help >/dev/null 2>&1"

: >"$OMBRIX_ARGUMENT_LOG"
timeout 300 wine "$programs/uninstall.exe" /S
timeout 120 wineserver -w
check "the program folder is gone" test ! -e "$programs"
check "the Start-menu entry is gone" test ! -e "$shortcut"
check "no longer listed among the installed programs" bash -c "! wine reg query '$key' >/dev/null 2>&1"
check "both firewall rules deleted" bash -c "grep -c 'firewall delete rule name=\"Ombrix Search' '$OMBRIX_ARGUMENT_LOG' | grep -qx 2"
echo "installer: $failures failed"
[ "$failures" = 0 ]
