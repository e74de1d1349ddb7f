#!/usr/bin/env bash
# End to end: the Windows window (ombrix-search.exe) under Wine and a real X server (Xvfb),
# inside the isolated network's "pc" namespace (run through tests/run_in_testnet.sh), with
# simulated terminals on both segments. A probe (ombrix-window-probe.exe) reads and drives the
# running window from outside: the list of terminals, the design's geometry and tab order, a
# Specific IP Address search, a pick, Alter against the simulator byte for byte with the
# answer's box, a double-click handed to the desktop's opener, and Exit. Then the same window
# at 144 dots per inch (150 %), as the program reads the screen's scale at start. Fonts and the
# room captions need are checked inside the window's process (win32_tests).
#   windows_window_under_wine.sh LINUX_BUILD_DIR WINDOWS_BUILD_DIR OUTPUT_DIR
set -u
linux=$1 windows=$2 out=$3
mkdir -p "$out"
sim="$linux/ombrix-terminal-sim"
. "$(dirname "$0")/../lib/isolated_run.sh"
export WINEPREFIX="${OMBRIX_WINEPREFIX:-$windows/wineprefix}"
# The window keeps its journal of changes in the prefix's user folder: this run starts without one.
rm -f "$WINEPREFIX"/drive_c/users/*/AppData/Local/"Ombrix Search"/journal*.jsonl
export WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="

cleanup() {
  wineserver -k 2>/dev/null
  stop_started
}
trap cleanup EXIT
probe() { timeout 60 wine "$windows/ombrix-window-probe.exe" "$@"; }

searches_from() { grep -c "^search from $2:" "$1" 2>/dev/null; }

start_sim ta "$out/ta.log" --terminal "00:0E:C6:A1:02:FF,10.51.1.10,255.255.255.0,10.51.1.254,OT-100,10.51.1.5,5051,1,80"
start_sim tb "$out/tb.log" --count 3 --base-ip 10.51.2.100 --duplicate

start_xvfb "$out" 1920x1080

# The desktop's opener, as Wine's shell reaches it for a web address: a stand-in that notes it.
mkdir -p "$out/bin"
printf '#!/bin/sh\necho "$1" >>"%s/opened"\n' "$out" >"$out/bin/xdg-open"
chmod +x "$out/bin/xdg-open"
export PATH="$out/bin:$PATH"
rm -f "$out/opened"

set_dpi() { # the screen's scale, as Windows keeps it
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' /v LogPixels \
    /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wineserver -w
}
wineserver -k 2>/dev/null
if [ ! -f "$WINEPREFIX/system.reg" ]; then timeout 300 wineboot --init >/dev/null 2>&1; fi
set_dpi 96
# A saved page opens in the default browser, as a browser's installer registers it on Windows:
# here Wine's, which hands it to the desktop's opener above.
wine reg add 'HKCR\.html' /ve /d htmlfile /f >/dev/null 2>&1
# Without a window manager under Xvfb, Wine draws the window's frame and title itself.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1

start_program() {
  wine "$windows/ombrix-search.exe" >"$out/program-$1.log" 2>&1 &
  program=$!
  pids+=($program)
}

# The picture once the screen holds still: two shots in a row alike (up to 5 s), so that a window
# still painting is not what the README shows.
settled_shot() { # settled_shot FILE X Y W H
  "$linux/ombrix-screenshot" "$1" "$2" "$3" "$4" "$5"
  for _ in $(seq 50); do
    "$linux/ombrix-screenshot" "$1.next.png" "$2" "$3" "$4" "$5"
    cmp -s "$1" "$1.next.png" && break
    mv "$1.next.png" "$1"
  done
  rm -f "$1.next.png"
}

start_program 96
check "the window appears" probe wait-window 60
check "the start-up search lists one row per terminal, each answer twice" probe wait-rows 4 10
probe grid-text >"$out/grid.txt"
check "terminal A is listed with its settings" \
  grep -q $'^1\t1\tOT-100\t10.51.1.10\t255.255.255.0\t10.51.1.254\t00 0E C6 A1 02 FF\t10.51.1.5\t5051\t80' "$out/grid.txt"
check "segment A's terminal got one search from 10.51.1.1" test "$(searches_from "$out/ta.log" 10.51.1.1)" = 1
check "segment B's terminals got one search from 10.51.2.1" test "$(searches_from "$out/tb.log" 10.51.2.1)" = 1
check "every control where the design puts it" probe geometry
check "version 1.4 and the icon at 16, 32 and 48 pixels in the program" \
  probe resources "$(winepath -w "$windows/ombrix-search.exe" 2>/dev/null)"
check "Tab follows the design's order, round to the first control" probe tab-order 23 \
  "Memo IP1 IP2 IP3 IP4 Mask1 Mask2 Mask3 Mask4 GW1 GW2 GW3 GW4 Alter MacS SIP1 Edit6 Edit7 IPRefresh ExitFrm StringGrid RadioButton1 Memo"
read -r wx wy ww wh < <(probe window-rect | tr -d '\r')
settled_shot "$out/window.png" "$wx" "$wy" "$ww" "$wh"
"$linux/ombrix-screenshot" "$out/screenshot.png"
# The client area alone, as the README shows both windows (the frame is Wine's, not the program's).
read -r cx cy cw ch < <(probe client-rect | tr -d '\r')
"$linux/ombrix-screenshot" "$out/client.png" "$cx" "$cy" "$cw" "$ch"
check "the window is centred on the 1920 by 1080 screen" \
  test "$(( (2 * wx + ww - 1920) / 2 )),$(( (2 * wy + wh - 1080) / 2 ))" = "0,0"

# Specific IP Address: the terminal of segment A.
probe click RadioButton2 expect-checked RadioButton2 1 5 set-text Edit1 10.51.1.10 click IPRefresh
check "a Specific IP Address search lists that terminal alone" probe wait-rows 1 10
check "the search went to that address" grep -q "^search from 10.51.1.1:.* to 10.51.1.10\$" "$out/ta.log"
check "the target field takes digits and dots only" probe set-text Edit1 "" type Edit1 "10.5x1;" expect-text-within Edit1 "10.51" 5

# Back to a broadcast, then a pick, Alter and its answer.
probe click RadioButton1 expect-checked RadioButton1 1 5 click IPRefresh wait-rows 4 10
check "a click on the header row picks nothing" probe grid-click 3 0 expect-text MacS ""
check "a click on a row fills the editor fields" probe grid-click 2 1 expect-text-within MacS "00 0E C6 A1 02 FF" 5 \
  expect-text IP4 10 expect-text Edit6 5051 expect-text GW4 254
check "the down arrow picks the next row" probe key StringGrid 40 expect-text-within MacS "02 00 00 00 00 00" 5
check "a click on the number column picks nothing" probe grid-click 0 1 expect-text MacS "02 00 00 00 00 00"
probe grid-click 2 1 set-text IP4 77
expected=$(probe config-hex | tr -d '\r')
probe click Alter
check "the answer's box shows after Alter" probe expect-box "Success ! Please Refresh Again After 5 Seconds !" none 10
check "Alter reached the simulator byte for byte" grep -q "^config bytes $expected\$" "$out/ta.log"
check "the terminal took the new address" grep -q "config 00:0E:C6:A1:02:FF full applied" "$out/ta.log"
journal=$(ls "$WINEPREFIX"/drive_c/users/*/AppData/Local/"Ombrix Search"/journal.jsonl 2>/dev/null | head -n1)
check "Alter is in the journal of changes, with what was sent and the answer" \
  grep -q '"front":"window","event":"change","mac":"00 0E C6 A1 02 FF".*"after":{"ip":"10.51.1.77".*"success":[1-9]' "${journal:-/nonexistent}"
check "an illegal field shows its message" probe grid-click 2 1 set-text IP2 300 click Alter \
  expect-box "The format of IP Address field is illegal " none 10

# Undo last change on terminal A's row: the question names what is sent; No sends nothing, Yes
# puts back the address Alter replaced, verified, journalled as the window's undo.
applied() { grep -c "^config 00:0E:C6:A1:02:FF full applied" "$out/ta.log"; }
probe click IPRefresh wait-rows 4 10 grid-click 2 1
check "terminal A's row is the current one" probe expect-text MacS "00 0E C6 A1 02 FF"
check "Undo last change asks first, naming the terminal" probe grid-menu "Undo last change" \
  answer-question "This is sent to 00 0E C6 A1 02 FF:" no 10
# A request No had sent late would still show below: Yes's undo would then be the third.
check "No sends nothing" test "$(applied)" = 1
probe grid-menu "Undo last change" answer-question "This is sent to 00 0E C6 A1 02 FF:" yes 10
check "Yes sends the undo and says it was verified" probe expect-box "00 0E C6 A1 02 FF: verified" none 40
check "the terminal took its old address back" test "$(applied)" = 2
probe grid-text | tr -d '\r' >"$out/grid-undone.txt"
check "the grid shows terminal A at its old address again" \
  grep -q $'\t10.51.1.10\t255.255.255.0\t10.51.1.254\t00 0E C6 A1 02 FF' "$out/grid-undone.txt"
check "the undo is in the journal as the window's" \
  grep -q '"front":"window undo","event":"change","mac":"00 0E C6 A1 02 FF".*"after":{"ip":"10.51.1.10"' "${journal:-/nonexistent}"

# The web page: a double-click opens the current row's page; one on the header row too. Wine's
# shell hands the address on in its canonical form, without the default port and with a slash.
probe click IPRefresh wait-rows 4 10 grid-click 2 2 grid-dblclick 2 2
for _ in $(seq 100); do [ "$(wc -l <"$out/opened" 2>/dev/null)" = 1 ] && break; sleep 0.1; done
probe grid-dblclick 4 0
for _ in $(seq 100); do [ "$(wc -l <"$out/opened" 2>/dev/null)" = 2 ] && break; sleep 0.1; done
check "a double-click hands the row's web address to the desktop's opener" \
  test "$(head -n1 "$out/opened" 2>/dev/null)" = "http://10.51.2.100/"
check "a double-click on the header opens the current row's page" \
  test "$(sed -n 2p "$out/opened" 2>/dev/null)" = "http://10.51.2.100/"

# A site file opened from the grid's menu and the system's file dialog: the found door's row
# carries its mark, and the Site window lists every door, the one that did not answer among them.
printf '%s\r\n' "mac,ip,mask,gateway,software_ip,software_port,terminal_id,name,location,note" \
  "00 0E C6 A1 02 FF,,,,,,,Main entrance,Ground floor,card and PIN after 19:00" \
  "02 00 00 00 01 09,10.51.1.25,255.255.255.0,10.51.1.254,10.51.1.5,5051,9,Back gate,Yard," >"$out/site.csv"
cp "$out/site.csv" "$out/site-before.csv"
probe click IPRefresh wait-rows 4 10 grid-menu "Open site file..." \
  answer-dialog "Open site file" "$(winepath -w "$out/site.csv" 2>/dev/null)"
probe site-lines | tr -d '\r' >"$out/site-lines.txt"
check "the Site window lists the door that did not answer" \
  grep -qx -- '- Back gate, Yard - 02 00 00 00 01 09 - missing' "$out/site-lines.txt"
check "the Site window marks the found door ok" \
  grep -qx -- '= Main entrance, Ground floor - 00 0E C6 A1 02 FF - ok' "$out/site-lines.txt"
probe grid-text | tr -d '\r' >"$out/grid-site.txt"
check "the found door's row carries its mark in the fixed column" \
  grep -q $'^=[0-9]*\t.*\t00 0E C6 A1 02 FF\t' "$out/grid-site.txt"
read -r sx sy sw sh < <(probe site-rect | tr -d '\r')
read -r wx wy ww wh < <(probe window-rect | tr -d '\r')
check "the Site window lies beside the main window, over none of it" \
  test $(( sx >= wx + ww || sx + sw <= wx || sy >= wy + wh || sy + sh <= wy )) = 1
right=$(( wx + ww > sx + sw ? wx + ww : sx + sw )); bottom=$(( wy + wh > sy + sh ? wy + wh : sy + sh ))
left=$(( wx < sx ? wx : sx )); top=$(( wy < sy ? wy : sy ))
settled_shot "$out/window-with-site.png" "$left" "$top" $((right - left)) $((bottom - top))

# Handover report...: the site's name asked first (proposed from the site file's name, given
# anew), then the page is saved where the file dialog was told and handed to the shell's open of
# that file, which reaches the desktop's opener.
rm -f "$out/handover.html"
probe grid-menu "Handover report..." answer-text "Harbour office" \
  answer-dialog "Handover report" "$(winepath -w "$out/handover.html" 2>/dev/null)" | tr -d '\r' >"$out/site-name.txt"
for _ in $(seq 100); do [ "$(wc -l <"$out/opened" 2>/dev/null)" = 3 ] && break; sleep 0.1; done
check "the site's name is proposed from the site file's" grep -qx 'proposed: site' "$out/site-name.txt"
check "the report is saved" grep -q 'Main entrance' "$out/handover.html"
check "the report carries the site's name as given" grep -q '<h1>Handover report: Harbour office</h1>' \
  "$out/handover.html"
check "the desktop's opener was handed the report" grep -q 'handover.html$' "$out/opened"
check "no box came up" probe expect-no-box 1

# Six terminals out of the box on one factory address, on segment A. Give addresses... opens its
# dialog as designed; under Wine the system cannot ask the segment which addresses are taken, so
# the plan says why nothing can be sent, Send stays disabled and Cancel sends nothing.
for n in 1 2 3 4 5 6; do echo "02:00:00:00:01:0$n,192.168.1.100,255.255.255.0,192.168.1.1,OT-100,10.0.0.5,5051,$n,80"; done \
  >"$out/factory.txt"
start_sim tf "$out/tf.log" --file "$out/factory.txt"
probe click IPRefresh wait-rows 10 10
check "Give addresses... opens the dialog as designed" probe grid-menu "Give addresses..." addresses-dialog 10 \
  dialog-geometry
probe dialog-set FirstIp 10.51.1.30 dialog-set LastIp 10.51.1.40 dialog-set GatewayIp 10.51.1.254 \
  dialog-click PlanBtn dialog-wait-text PlanMemo 30 dialog-wait-enabled PlanBtn 30 \
  dialog-wait-text PlanMemo 1 | tr -d '\r' >"$out/plan.txt"
# What the dialog says while the segment is asked lasts as long as the system takes to answer, under
# Wine no time at all: the Windows window's own tests hold the segment and read it there.
# The site file open since names terminal A's door without an ip: planned as `assign --expect`
# plans, A is one of the terminals to give an address, beside the six.
check "the plan says no address could be found free" grep -q "no free address for 7 of the 7" "$out/plan.txt"
check "the mask proposed is the PC's subnet holding the range" \
  test "$(probe dialog-wait-text MaskIp 1 | tr -d '\r')" = 255.255.255.0
check "Send stays disabled" probe dialog-expect-enabled SendBtn 0
# Between the plan and Cancel lies nothing but the dialog's face: 218 by 30 pixels of it, once
# the dialog has painted.
read -r cx cy _ _ < <(probe dialog-client-rect | tr -d '\r')
face=$(probe face-colour | tr -d '\r')
face_pixels() {
  "$linux/ombrix-screenshot" "$out/screenshot-addresses.png" &&
    "$linux/ombrix-screenshot" --count "$out/screenshot-addresses.png" $((cx + 12)) $((cy + 292)) 218 30 "$face" \
      2>/dev/null || echo 0
}
for _ in $(seq 100); do [ "$(face_pixels)" = 6540 ] && break; sleep 0.05; done
check "the dialog is drawn on the face colour of its controls" test "$(face_pixels)" = 6540
read -r dx dy dw dh < <(probe dialog-rect | tr -d '\r')
"$linux/ombrix-screenshot" "$out/addresses.png" "$dx" "$dy" "$dw" "$dh"
check "Cancel closes the dialog" probe dialog-click CancelBtn dialog-wait-closed 5

# The back gate's terminal is gone and new ones answer: its line's menu in Site doors offers them,
# the first is chosen. The door's address must be free before anything is sent, and under Wine
# the system cannot tell: the box says so, nothing is sent and the site file stays as it was (the
# Windows window's own tests carry a replacement through to the site file on a segment that
# answers). The README's picture of the Windows window's replacement is taken here.
configs() { cat "$out"/t?.log | grep -c '^config'; }
configs_before=$(configs)
check "the back gate's line offers a new terminal" probe site-menu 1 0 box-rect 30
read -r bx by bw bh < <(probe box-rect 5 | tr -d '\r')
settled_shot "$out/replace-refused.png" "$bx" "$by" "$bw" "$bh"
check "whether the door's address is free cannot be told, and the box says so" \
  probe expect-note "whether 10.51.1.25, the door's address, is free cannot be told" 5
check "the replacement sent nothing" test "$(configs)" = "$configs_before"
check "and left the site file as it was" cmp -s "$out/site.csv" "$out/site-before.csv"
check "with no file beside it" test ! -e "$out/site.csv.bak"

# A subnet sweep: STOP stands over Refresh and ends it after the host at hand. A whole sweep takes
# over 25 s (100 ms a host), so Refresh back within 5 s of STOP means the sweep was cut short.
probe click RadioButton2 expect-checked RadioButton2 1 5 set-text Edit1 10.51.2.0 click IPRefresh
check "STOP shows while a sweep runs" probe expect-shown BitBtn1 1 5 expect-shown IPRefresh 0 1
probe click BitBtn1
check "STOP ends the sweep" probe expect-shown IPRefresh 1 5 expect-shown BitBtn1 0 1

# An adapter unplugged during a sweep: the standard exception box, with its error icon, once.
# Pulled once the sweep from 10.51.1.1 has reached terminal A (host 10 of 255).
asked=$(searches_from "$out/ta.log" 10.51.1.1)
probe set-text Edit1 10.51.1.0 click IPRefresh
for _ in $(seq 200); do [ "$(searches_from "$out/ta.log" 10.51.1.1)" -gt "$asked" ] && break; sleep 0.05; done
ip link set pcA down
check "an adapter unplugged mid-sweep shows the exception box" probe expect-box-prefix "Socket Error # " error 30
ip link set pcA up
check "no second box follows" probe expect-no-box 2
check "the next broadcast lists every terminal again" probe click RadioButton1 expect-checked RadioButton1 1 5 click IPRefresh wait-rows 10 10

check "Cancel and everything after it sent nothing to the six" bash -c "! grep -q '^config' '$out/tf.log'"

probe click ExitFrm
check "Exit closes the window" probe wait-closed 15
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$program" 2>/dev/null; then
  check "Exit ends the program" false
else
  wait "$program"
  check "Exit ends the program with status 0" test $? = 0
fi

# 150 %: every size times one factor.
set_dpi 144
start_program 144
check "the window appears at 144 dpi" probe wait-window 60
check "every control scaled by 1.5 at 144 dpi" probe scale 144 geometry
probe click IPRefresh wait-rows 10 10 grid-menu "Open site file..." \
  answer-dialog "Open site file" "$(winepath -w "$out/site.csv" 2>/dev/null)"
check "the Site window scaled by 1.5 at 144 dpi" probe scale 144 site-geometry
check "the Give addresses dialog scaled by 1.5 at 144 dpi" probe scale 144 grid-menu "Give addresses..." \
  addresses-dialog 10 dialog-geometry
probe dialog-click CancelBtn dialog-wait-closed 5
read -r wx wy ww wh < <(probe window-rect | tr -d '\r')
settled_shot "$out/window-144dpi.png" "$wx" "$wy" "$ww" "$wh"

# The close box during a sweep stops it: two addresses' sweeps would take over 50 s.
probe click RadioButton2 expect-checked RadioButton2 1 5 set-text Edit1 10.51.2.0 click IPRefresh
check "STOP shows while the last sweep runs" probe expect-shown BitBtn1 1 5
probe close
check "the close box during a sweep closes the window once the host at hand is done" probe wait-closed 5
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
check "and ends the program" bash -c "! kill -0 $program 2>/dev/null"
set_dpi 96

echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
