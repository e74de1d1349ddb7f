#!/usr/bin/env bash
# End to end: the real program under a real X server (Xvfb), inside the isolated network's "pc"
# namespace (run through tests/run_in_testnet.sh), with simulated terminals on both segments.
# Checks the window, the searches the terminals received, that the window still answers input,
# a few pixels of the layout, and that Exit ends the program with status 0.
# Usage: program_under_xvfb.sh BUILD_DIR OUTPUT_DIR
set -u
build=$1
out=$2
mkdir -p "$out"
sim="$build/ombrix-terminal-sim"
. "$(dirname "$0")/../lib/isolated_run.sh"
trap stop_started EXIT
searches_from() { grep -c "^search from $2:" "$1" 2>/dev/null; }

start_sim ta "$out/ta.log" --terminal "00:0E:C6:A1:02:FF,10.51.1.10,255.255.255.0,10.51.1.254,OT-100,10.51.1.5,5051,1,80"
start_sim tb "$out/tb.log" --count 3 --base-ip 10.51.2.100

start_xvfb "$out" 1024x768
export XDG_RUNTIME_DIR=$(mktemp -d)

# The desktop's opener, as the window reaches it for a saved page: a stand-in that notes it.
mkdir -p "$out/bin"
printf '#!/bin/sh\necho "$1" >>"%s/opened"\n' "$out" >"$out/bin/xdg-open"
chmod +x "$out/bin/xdg-open"
export PATH="$out/bin:$PATH"
rm -f "$out/opened"

started=$(date +%s%N)
"$build/ombrix-search" >"$out/program.log" 2>&1 &
program=$!
window=""
for _ in $(seq 750); do
  window=$(xdotool search --name '^Ombrix Search 1\.4$' 2>/dev/null | head -n1)
  [ -n "$window" ] && break
  sleep 0.02
done
shown=$(date +%s%N)
check "the window appears with its title" test -n "$window"
usable=2
echo "start-up: $(( (shown - started) / 1000000 )) ms from launch to window, $(( (shown - started) / 1000000 - 500 * usable )) ms beyond the fixed waits"

check "segment A's terminal got one search from 10.51.1.1" test "$(searches_from "$out/ta.log" 10.51.1.1)" = 1
check "segment B's terminals got one search from 10.51.2.1" test "$(searches_from "$out/tb.log" 10.51.2.1)" = 1
check "nothing crossed segments" test "$(searches_from "$out/ta.log" 10.51.2.1)$(searches_from "$out/tb.log" 10.51.1.1)" = 00

# Evidence the window has painted its rows, or has listed them again after a search: row N's MAC in
# the grid (the search clears the grid as it starts and lists what answered as it ends).
rows_listed() { # rows_listed N: true once row N shows its MAC (up to 20 s)
  for _ in $(seq 200); do
    "$build/ombrix-screenshot" "$out/poll.png" "$X" "$Y" "$WIDTH" "$HEIGHT" >/dev/null 2>&1 &&
      [ "$("$build/ombrix-screenshot" --count "$out/poll.png" 560 $((4 + 20 * $1)) 95 12 dark)" -gt 20 ] && return 0
    sleep 0.1
  done
  return 1
}
focused() { # focused WINDOW: true once WINDOW has the keyboard (up to 5 s)
  for _ in $(seq 100); do [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0; sleep 0.05; done
  return 1
}
# The box that answers a question: a window titled as the program's boxes other than the question,
# which on a busy machine may still be closing when the answer comes.
answer_box() { # answer_box QUESTION SECONDS
  local found
  for _ in $(seq $(($2 * 20))); do
    found=$(xdotool search --onlyvisible --name '^Ombrix Search$' 2>/dev/null | grep -vx "$1" | head -n1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.05
  done
  return 1
}
press_in() { # press_in WINDOW KEYS...: the keys once WINDOW has the keyboard, not before
  focused "$1" && xdotool key "${@:2}"
}
[ -n "$window" ] && eval "$(xdotool getwindowgeometry --shell "$window")"
check "the start-up search's rows are painted" rows_listed 4
"$build/ombrix-screenshot" "$out/screenshot.png"
check "a screenshot was taken" test -s "$out/screenshot.png"
if [ -n "$window" ]; then
  eval "$(xdotool getwindowgeometry --shell "$window")"
  "$build/ombrix-screenshot" "$out/window.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
  count() { "$build/ombrix-screenshot" --count "$out/screenshot.png" $((X + $1)) $((Y + $2)) "$3" "$4" "$5"; }
  # The header row over the first column: grey fixed cells.
  check "the grid's fixed cells are grey" test "$(count 22 2 100 16 '#808080')" -gt 800
  # The usage note's area in the lower group: red text.
  check "the usage note is red" test "$(count 635 400 137 73 red)" -gt 100
  # "Refresh" is wider than "STOP": ink at the left of the caption shows Refresh, not STOP.
  check "STOP is hidden and Refresh shows" test "$(count 676 269 6 12 dark)" -gt 3

  # Refresh with the mouse: the window must still take input after start-up.
  xdotool mousemove --window "$window" 698 276 click 1
  for _ in $(seq 100); do [ "$(searches_from "$out/ta.log" 10.51.1.1)" = 2 ] && break; sleep 0.05; done
  check "Refresh clicked with the mouse searches again" test "$(searches_from "$out/ta.log" 10.51.1.1)" = 2
  for _ in $(seq 100); do [ "$(searches_from "$out/tb.log" 10.51.2.1)" = 2 ] && break; sleep 0.05; done
  check "and lists the four again" rows_listed 4

  # The grid's context menu with the X server's own keys and button: one menu each time, never two.
  shown_windows() { xdotool search --onlyvisible --pid "$program" 2>/dev/null | wc -l; }
  menu_opens() { # menu_opens WHAT XDOTOOL-ARGS...
    local what=$1; shift
    before=$(shown_windows)
    xdotool "$@"
    for _ in $(seq 40); do [ "$(shown_windows)" -gt "$before" ] && break; sleep 0.05; done
    sleep 0.3
    check "$what opens one menu" test "$(shown_windows)" = $((before + 1))
    xdotool key Escape
    for _ in $(seq 40); do [ "$(shown_windows)" = "$before" ] && break; sleep 0.05; done
    sleep 0.3
    check "$what: Escape closes it and no second menu follows" test "$(shown_windows)" = "$before"
  }
  xdotool mousemove --window "$window" 80 48 click 1 # row 2 of the grid: the grid has the focus
  menu_opens "the menu key" key Menu
  menu_opens "Shift+F10" key shift+F10
  menu_opens "the right button" mousemove --window "$window" 200 68 click 3
  open_menu() { # the grid's menu by its key, once it shows
    local before
    before=$(shown_windows)
    xdotool key Menu
    for _ in $(seq 100); do [ "$(shown_windows)" -gt "$before" ] && return 0; sleep 0.05; done
    return 1
  }

  # Alter moves terminal A (the first row: segment A is searched first); Undo last change asks
  # first, and Yes puts it back, verified and journalled.
  applied() { grep -c "^config 00:0E:C6:A1:02:FF full applied" "$out/ta.log"; }
  journal="$XDG_DATA_HOME/ombrix-search/journal.jsonl"
  xdotool mousemove --window "$window" 80 30 click 1 # row 1
  xdotool mousemove --window "$window" 596 290 click 1 key ctrl+a
  xdotool type --delay 5 77
  xdotool mousemove --window "$window" 572 492 click 1
  box=$(shown_window '^Ombrix Search$')
  check "Alter answers with its box" test -n "$box"
  press_in "$box" Return
  gone_window '^Ombrix Search$'
  check "Alter moved terminal A" test "$(applied)" = 1
  xdotool mousemove --window "$window" 80 30 click 1 # row 1
  open_menu
  xdotool key Down Down Down Down Down Down Return # the keys pass over the grey Site doors
  question=$(shown_window '^Ombrix Search$')
  check "Undo last change asks first" test -n "$question"
  check "the question has the keys" focused "$question"
  xdotool key alt+y
  result=$(answer_box "$question" 40) # sent, settled, searched for again
  check "Undo last change says what became of it" test -n "$result"
  press_in "$result" Return
  gone_window '^Ombrix Search$'
  check "Yes put terminal A back" test "$(applied)" = 2
  check "the undo is journalled as the window's, with the address put back" \
    grep -q '"front":"window undo","event":"change","mac":"00 0E C6 A1 02 FF".*"after":{"ip":"10.51.1.10"' "$journal"
  check "and its verification" grep -q '"front":"window undo","event":"verification".*"verified"' "$journal"

  # A site file opened from the grid's menu by keys, typed into the file dialog: the found door's
  # row carries its mark, and the Site window lists the door that did not answer.
  site="$out/site doors.csv"
  printf '%s\n' "mac,ip,mask,gateway,software_ip,software_port,terminal_id,name,location,note" \
    "00 0E C6 A1 02 FF,10.51.1.10,255.255.255.0,10.51.1.254,10.51.1.5,5051,1,Main entrance,Ground floor,card and PIN after 19:00" \
    "02 00 00 00 01 09,10.51.1.25,255.255.255.0,10.51.1.254,10.51.1.5,5051,9,Back gate,Yard," >"$site"
  cp "$site" "$out/site-before.csv"
  xdotool mousemove --window "$window" 80 48 click 1
  open_menu
  xdotool key Down Down Down Down Down Return
  dialog=$(shown_window '^Open site file$')
  check "Open site file... asks for the file" test -n "$dialog"
  check "and has the keys" focused "$dialog"
  xdotool type --delay 5 "$site"
  xdotool key Return
  doors=$(shown_window '^Site doors$')
  check "the Site window shows" test -n "$doors"
  marks() { "$build/ombrix-screenshot" --count "$out/site.png" "$X" "$Y" 40 140 "$1"; }
  for _ in $(seq 100); do # the marks are painted
    "$build/ombrix-screenshot" "$out/site.png"
    [ "$(marks '#bfe6da')" -gt 50 ] && break
    sleep 0.05
  done
  "$build/ombrix-screenshot" "$out/window-site.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
  # The grid's fixed column: the "ok" tint behind the found door's row number, the "new" one
  # behind the terminals the file does not list.
  check "the found door's row carries the ok mark" test "$(marks '#bfe6da')" -gt 50
  check "the terminals the file does not list carry the new mark" test "$(marks '#c7e4f6')" -gt 150
  if [ -n "$doors" ]; then
    site_geometry=$(xdotool getwindowgeometry --shell "$doors")
    sx=$(echo "$site_geometry" | sed -n 's/^X=//p'); sy=$(echo "$site_geometry" | sed -n 's/^Y=//p')
    sw=$(echo "$site_geometry" | sed -n 's/^WIDTH=//p'); sh=$(echo "$site_geometry" | sed -n 's/^HEIGHT=//p')
    "$build/ombrix-screenshot" "$out/site-window.png" "$sx" "$sy" "$sw" "$sh"
    check "the Site window lies beside the main window, over none of it" \
      test $(( sx >= X + WIDTH || sx + sw <= X || sy >= Y + HEIGHT || sy + sh <= Y )) = 1
    # Both windows together, as the README shows them.
    right=$(( X + WIDTH > sx + sw ? X + WIDTH : sx + sw )); bottom=$(( Y + HEIGHT > sy + sh ? Y + HEIGHT : sy + sh ))
    "$build/ombrix-screenshot" "$out/window-with-site.png" "$X" "$Y" $((right - X)) $((bottom - Y))
    check "the Site window lists the missing door on its tint" \
      test "$("$build/ombrix-screenshot" --count "$out/site.png" "$sx" "$sy" "$sw" "$sh" '#f2c4aa')" -gt 200
    # Left open beside the main window: without a window manager nothing closes it as its close
    # box would. The next step clicks into the main window.
  fi

  # Handover report... (the menu's last item) by keys: the site's name asked first (proposed from
  # the site file's name, typed over), then the page is saved where the file dialog was told, and
  # handed to the desktop's opener as that file, with no box in between.
  rm -f "$out/handover.html" "$out/opened"
  xdotool mousemove --window "$window" 80 48 click 1
  open_menu
  xdotool key Up Return
  name_box=$(shown_window '^Handover report$')
  check "Handover report... asks for the site's name" test -n "$name_box"
  check "and has the keys" focused "$name_box"
  xdotool key ctrl+a
  xdotool type --delay 5 "Harbour office"
  "$build/ombrix-screenshot" "$out/site-name.png"
  xdotool key Return
  dialog=""
  for _ in $(seq 100); do # the file dialog carries the same title: the window that is not the box
    dialog=$(xdotool search --onlyvisible --name '^Handover report$' 2>/dev/null | grep -vx "$name_box" | head -n1)
    [ -n "$dialog" ] && break
    sleep 0.05
  done
  check "then asks where to save" test -n "$dialog"
  check "with the keys" focused "$dialog"
  xdotool type --delay 5 "$out/handover.html"
  xdotool key Return
  for _ in $(seq 100); do [ -s "$out/opened" ] && break; sleep 0.05; done
  check "the report is saved" grep -q 'Main entrance' "$out/handover.html"
  check "the report carries the site's name as typed" grep -q '<h1>Handover report: Harbour office</h1>' \
    "$out/handover.html"
  check "the desktop's opener was handed the report" grep -Eq "^(file://)?$out/handover.html\$" "$out/opened"
  check "no box came up" bash -c "! xdotool search --onlyvisible --name '^Ombrix Search\$'"

  # Six terminals out of the box on one factory address, on segment A: Give addresses... (the
  # menu's last item but one) opens its dialog; the addresses typed, Return plans and never
  # sends. Escape leaves without sending; the second time Send sends the plan, and each of the
  # six is verified at its new address. The README's picture of the dialog is taken here.
  for n in 1 2 3 4 5 6; do echo "02:00:00:00:01:0$n,192.168.1.100,255.255.255.0,192.168.1.1,OT-100,10.0.0.5,5051,$n,80"; done \
    >"$out/factory.txt"
  start_sim tf "$out/tf.log" --file "$out/factory.txt"
  xdotool mousemove --window "$window" 698 276 click 1
  for _ in $(seq 100); do [ "$(searches_from "$out/tf.log" 10.51.1.1)" -ge 1 ] && break; sleep 0.05; done
  check "Refresh lists the six new terminals too" rows_listed 10
  plan_addresses() { # the dialog opened from the menu, the range typed and planned
    xdotool mousemove --window "$window" 80 48 click 1
    open_menu
    xdotool key Up Up Return
    addresses=$(shown_window '^Give addresses$') || return 1
    focused "$addresses" || return 1
    xdotool type --delay 5 "10.51.1.30"
    xdotool key Tab
    xdotool type --delay 5 "10.51.1.40"
    xdotool key Tab
    xdotool type --delay 5 "10.51.1.254"
    xdotool key Return
    # The segment is asked about each address of the range; then the plan's sixth line shows.
    for _ in $(seq 300); do
      eval "$(xdotool getwindowgeometry --shell "$addresses" | sed 's/^/A_/')"
      "$build/ombrix-screenshot" "$out/poll.png" "$A_X" "$A_Y" "$A_WIDTH" "$A_HEIGHT" >/dev/null 2>&1 &&
        [ "$("$build/ombrix-screenshot" --count "$out/poll.png" 20 184 240 12 dark)" -gt 30 ] && return 0
      sleep 0.1
    done
    return 1
  }
  check "Give addresses... opens its dialog" plan_addresses
  if [ -n "$addresses" ]; then
    eval "$(xdotool getwindowgeometry --shell "$addresses" | sed 's/^/A_/')"
    "$build/ombrix-screenshot" "$out/addresses.png" "$A_X" "$A_Y" "$A_WIDTH" "$A_HEIGHT"
    xdotool key Escape
    check "Escape closes the dialog" gone_window '^Give addresses$'
    check "Return planned and Escape left: nothing was sent" bash -c "! grep -q '^config' '$out/tf.log'"
    plan_addresses
    xdotool mousemove --window "$addresses" 288 306 click 1 # Send
    check "Send closes the dialog" gone_window '^Give addresses$'
    result=$(shown_window '^Ombrix Search$' 60)
    check "Give addresses says what became of the six" test -n "$result"
    press_in "$result" Return
    check "the box closes" gone_window '^Ombrix Search$'
    check "each of the six took its address" test "$(grep -c 'full applied' "$out/tf.log")" = 6
    check "six different addresses were sent" test "$(grep -o '"front":"window assign","event":"change".*"after":{"ip":"10.51.1.3[0-9]"' "$journal" | sed 's/.*"ip"://' | sort -u | wc -l)" = 6
    check "and each was verified" test "$(grep -c '"front":"window assign","event":"verification".*"verified"' "$journal")" = 6
  fi

  # The back gate's terminal is gone and the six are new: Site doors (the menu's sixth item, now
  # that a site is open), the back gate's line by the arrow key, its menu by the menu key, the
  # first new terminal chosen; the question names the door and both terminals, Yes sends, and the
  # site file then names the new terminal, the file before kept beside. The README's picture of
  # the question is taken here.
  xdotool mousemove --window "$window" 80 48 click 1
  open_menu
  xdotool key Down Down Down Down Down Down Return
  doors=$(shown_window '^Site doors$')
  check "Site doors shows the Site window" test -n "$doors"
  check "which has the keys" focused "$doors"
  xdotool key Down
  before=$(shown_windows)
  xdotool key Menu
  for _ in $(seq 100); do [ "$(shown_windows)" -gt "$before" ] && break; sleep 0.05; done
  check "the menu key opens the missing door's menu" test "$(shown_windows)" -gt "$before"
  xdotool key Down Return
  question=$(shown_window '^Ombrix Search$' 20) # the segment is asked first
  check "Replace with... asks first" test -n "$question"
  check "the question has the keys" focused "$question"
  if [ -n "$question" ]; then
    eval "$(xdotool getwindowgeometry --shell "$question" | sed 's/^/Q_/')"
    for _ in $(seq 50); do # the question painted: its dark text
      "$build/ombrix-screenshot" "$out/replace-question.png" "$Q_X" "$Q_Y" "$Q_WIDTH" "$Q_HEIGHT" >/dev/null 2>&1 &&
        [ "$("$build/ombrix-screenshot" --count "$out/replace-question.png" 0 0 "$Q_WIDTH" "$Q_HEIGHT" dark)" -gt 200 ] && break
      sleep 0.1
    done
  fi
  xdotool key alt+y
  result=$(answer_box "$question" 60) # sent, settled, searched for again
  check "the replacement says what became of it" test -n "$result"
  press_in "$result" Return
  check "the box closes" gone_window '^Ombrix Search$'
  check "the new terminal took the back gate's settings" grep -q "^config 02:00:00:00:01:0[1-6] full applied" \
    <(grep 'full applied' "$out/tf.log" | tail -n1)
  check "the replacement is journalled as the window's" \
    grep -q '"front":"window replace","event":"change".*"after":{"ip":"10.51.1.25"' "$journal"
  check "the site file's back gate row names the new terminal" \
    grep -q '^02 00 00 00 01 0[1-6],10.51.1.25,255.255.255.0,10.51.1.254,10.51.1.5,5051,9,Back gate,Yard,$' "$site"
  check "every other line as it was" \
    test "$(grep -v 'Back gate' "$site")" = "$(grep -v 'Back gate' "$out/site-before.csv")"
  check "the file before is kept beside" cmp -s "$site.bak" "$out/site-before.csv"
  xdotool mousemove --window "$window" 698 492 click 1
fi
# The window waits for its threads, and a sanitizer build checks its heap, before the process ends:
# seconds on a busy machine.
for _ in $(seq 600); do kill -0 "$program" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$program" 2>/dev/null; then
  kill "$program"
  check "Exit ends the program" false
else
  wait "$program"
  check "Exit ends the program with status 0" test $? = 0
fi
echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
