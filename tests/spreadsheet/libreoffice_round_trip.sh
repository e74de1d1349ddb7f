#!/usr/bin/env bash
# The round trip through a real spreadsheet, as installers make it: scan's CSV opened in
# LibreOffice Calc (English and German imports, formulas evaluated), saved as CSV again and
# applied. An unedited sheet sends nothing, one edited cell sends exactly that change, what the
# German import turned into a number is named, and the scan's CSV opened with comma, semicolon or
# tab separators holds no formula cell. Runs in the isolated network's "pc" namespace
# (tests/run_in_testnet.sh).
#   tests/spreadsheet/libreoffice_round_trip.sh BUILD_DIR
set -uo pipefail
build=$1
fail() { echo "FAILED: $*" >&2; exit 1; }
command -v soffice >/dev/null || fail "LibreOffice Calc is missing: run scripts/install-deps"
work=$(mktemp -d /tmp/ombrix-calc-XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null; wait; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

# Texts a careless reader, writer or spreadsheet would change.
ip netns exec "$OMBRIX_TESTNET-ta" "$build/ombrix-terminal-sim" --lifetime 300 --log "$work/terminals.log" \
  --terminal $'00:0E:C6:00:00:1A,10.51.1.21,255.255.255.0,10.51.1.254,Caf\xe9,caf\xe9-srv,5051,1,80' \
  --terminal "00:0E:C6:00:00:1B,10.51.1.22,255.255.255.0,10.51.1.254,OT,'+1,5051,2,80" \
  --terminal "00:0E:C6:00:00:1C,10.51.1.23,255.255.255.0,10.51.1.254,=1+1, =1+1 ,5051,3,80" \
  --terminal $'00:0E:C6:00:00:1D,10.51.1.24,255.255.255.0,10.51.1.254,OT,a;b\tc"d,5051,4,80' \
  --terminal "00:0E:C6:00:00:1E,10.51.1.25,255.255.255.0,10.51.1.254,@SUM(A1),=cmd|' /C calc'!A0,5051,5,80" \
  --terminal "00:0E:C6:00:00:1F,10.51.1.26,255.255.255.0,10.51.1.254,'=x,192.168.178.100,5051,6,80" \
  --terminal "00:0E:C6:00:00:20,10.51.1.27,255.255.255.0,10.51.1.254,x;=1+1,a;-1,5051,7,80" &
for _ in $(seq 50); do grep -q ready "$work/terminals.log" 2>/dev/null && break; sleep 0.1; done
sent() { grep -c '^config 0' "$work/terminals.log"; }

# One profile of the test's own, so no user's settings (or a running Calc) take part.
calc() { HOME=$work timeout 120 soffice -env:UserInstallation="file://$work/profile" --headless "$@" >/dev/null 2>&1; }
# CSV import options: separator, quote, UTF-8, first line 1, standard cell formats, the language,
# quoted fields as text off, special numbers off, ..., formulas evaluated (as a person opening
# the file with a locale's defaults would meet them at their worst).
import_as() { echo "CSV:$1,34,76,1,,$2,false,false,false,false,false,-1,true"; }

"$build/ombrix" scan --format csv >"$work/scan.csv" || fail "scan failed"
[ "$(grep -c '^00 0E C6' "$work/scan.csv")" = 7 ] || fail "scan did not list seven terminals: $(cat "$work/scan.csv")"

# English: saved back as CSV, applied unedited.
calc --infilter="$(import_as 44 1033)" --convert-to ods --outdir "$work/en" "$work/scan.csv"
calc --convert-to "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,true,true" --outdir "$work/en-csv" "$work/en/scan.ods"
[ -s "$work/en-csv/scan.csv" ] || fail "Calc wrote no CSV"
# Calc drops the tab inside a cell: that value is named and the terminal keeps its own (exit 1).
out=$("$build/ombrix" apply "$work/en-csv/scan.csv" --settle 0 2>&1)
status=$?
[ "$(grep -c 'unchanged: not sent' <<<"$out")" = 7 ] || fail "the unedited English sheet would change something: $out"
[ "$(sent)" = 0 ] || fail "the unedited English sheet sent a request"
grep -q 'line 5: software_ip "a;bc\"d" differs from what the terminal reports only in control characters' <<<"$out" ||
  fail "the dropped tab was not named: $out"
[ "$status" = 1 ] || fail "apply exited $status although a value was refused: $out"
echo "ok: an unedited sheet (English import) sends nothing, and names the tab Calc dropped"

# German: the dotted software IP comes back as the number 192168178100; named, nothing sent.
before=$(sent)
calc --infilter="$(import_as 44 1031)" --convert-to ods --outdir "$work/de" "$work/scan.csv"
calc --convert-to "csv:Text - txt - csv (StarCalc):59,34,76,1,,1031,true,true" --outdir "$work/de-csv" "$work/de/scan.ods"
out=$("$build/ombrix" apply "$work/de-csv/scan.csv" --settle 0 2>&1)
[ $? != 0 ] || fail "the German sheet's number was taken: $out"
grep -q 'software_ip "192168178100" is 192.168.178.100 without its dots: a spreadsheet read the address as a number' \
  <<<"$out" || fail "the number was not named: $out"
[ "$(sent)" = "$before" ] || fail "the German sheet sent a request"
echo "ok: an address the German import made a number is named and nothing is sent"

# One cell edited: exactly that change goes, the guarded texts as they were.
sed -i 's/"10\.51\.1\.22"/"10.51.1.82"/' "$work/en-csv/scan.csv"
out=$("$build/ombrix" apply "$work/en-csv/scan.csv" --settle 0 2>&1)
grep -q '^3 .*10\.51\.1\.82 *verified' <<<"$out" || fail "the edited change was not verified: $out"
[ "$(grep -c '^config 0' "$work/terminals.log")" -ge 1 ] || fail "nothing was sent: $out"
[ "$(grep '^config 0' "$work/terminals.log" | grep -vc '^config 00:0E:C6:00:00:1B full')" = 0 ] ||
  fail "a request went to a terminal nobody edited: $(grep '^config 0' "$work/terminals.log")"
grep -q '^config 00:0E:C6:00:00:1B full applied' "$work/terminals.log" || fail "the edited terminal did not take it"
# Bytes 40 on of the request: the software IP '+1 (27 2B 31) and its terminating zero.
grep '^config bytes' "$work/terminals.log" | tail -1 | grep -q '^config bytes .\{80\}272b3100' ||
  fail "the software IP was not sent as the terminal had it: $(grep '^config bytes' "$work/terminals.log")"
echo "ok: one edited cell sends exactly that change"

# No formula cell, whichever separator the file is opened with.
for separator in 44 59 9; do
  for language in 1033 1031; do
    dir="$work/xlsx-$separator-$language"
    calc --infilter="$(import_as $separator $language)" --convert-to xlsx --outdir "$dir" "$work/scan.csv"
    [ -s "$dir/scan.xlsx" ] || fail "Calc wrote no xlsx for separator $separator"
    unzip -p "$dir/scan.xlsx" 'xl/worksheets/*.xml' | grep -q '<f[ >]' &&
      fail "a formula cell with separator $separator, language $language"
  done
done
echo "ok: opened with comma, semicolon or tab separators, the scan's CSV holds no formula cell"
