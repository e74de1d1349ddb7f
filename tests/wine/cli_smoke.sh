#!/usr/bin/env bash
# ombrix.exe under Wine in the isolated network's "pc" namespace, against the Linux simulator:
# a scan in JSON, a change verified by the next scan, the web page's address, and the exit
# status of a wrong call. Run through tests/run_in_testnet.sh.
#   tests/wine/cli_smoke.sh LINUX_BUILD_DIR WINDOWS_BUILD_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
linux=$1 windows=$2
fail() { echo "FAILED: $*" >&2; exit 1; }
sim="$linux/ombrix-terminal-sim"
. "$here/../lib/isolated_run.sh"
logs=$(mktemp -d)
trap 'stop_started; rm -rf "$logs"' EXIT
start_sim ta "$logs/ta.log" \
  --terminal "00:0E:C6:00:00:0A,10.51.1.10,255.255.255.0,10.51.1.254,OT-A,sw-a,5051,7,80" ||
  fail "the simulator on ta did not start"
start_sim tf "$logs/tf.log" || fail "the simulator on tf did not start"
prefix=${OMBRIX_WINEPREFIX:-$windows/wineprefix}
ombrix() { "$here/run.sh" "$prefix" "$windows/ombrix.exe" "$@"; }

out=$(ombrix scan --format json) || fail "scan exited $?"
grep -q '"mac": "00 0E C6 00 00 0A"' <<<"$out" || fail "scan did not list terminal A: $out"
grep -q '"seen_from": "10.51.1.1"' <<<"$out" || fail "scan did not say where A answered: $out"
grep -q "in none of this PC's subnets" <<<"$out" || fail "no warning for the foreign terminal: $out"

# A user whose folder has letters beyond any one code page (Wine names the profile after $USER):
# the journal is written there.
user=J$'\xc3\xbc'rgen\ $'\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1'
user_folder="$prefix/drive_c/users/$user"
rm -rf "$user_folder"
out=$(LC_ALL=C.UTF-8 USER=$user LOGNAME=$user \
  ombrix set 00-0e-c6-00-00-0a --ip 10.51.1.77 --settle 0 2>&1) || fail "set exited $?: $out"
grep -q "verified: 00 0E C6 00 00 0A" <<<"$out" || fail "set was not verified: $out"
grep -q "warning" <<<"$out" && fail "the journal was not written in a user folder with non-ASCII letters: $out"
[ "$(grep -c '"event":"change"' "$user_folder/AppData/Local/Ombrix Search/journal.jsonl")" = 1 ] ||
  fail "no change in the journal under $user_folder: $(ls -R "$user_folder" 2>&1)"
rm -rf "$user_folder"

out=$(ombrix open 000EC600000A --print) || fail "open exited $?"
[ "$(tr -d '\r' <<<"$out")" = "http://10.51.1.77:80" ] || fail "open printed $out"

ombrix set 00:0E:C6 --ip 10.51.1.78 >/dev/null 2>&1
[ $? -eq 2 ] || fail "a malformed MAC did not exit with 2"

# Wine has no SendARP: assign must take no address as free and send nothing.
before=$(ombrix log --format csv | wc -l)
out=$(ombrix assign 10.51.1.30-10.51.1.40 --gateway 10.51.1.254 --mac 00:0E:C6:00:00:0A 2>&1)
status=$?
if grep -q "SendARP failed" <<<"$out"; then
  [ $status -eq 1 ] || fail "assign without a probe exited $status: $out"
  # One batch is asked (the terminal and a few more), then the system is known unable to tell.
  grep -q "passed over 10.51.1.30 to 10.51.1.38: could not be asked" <<<"$out" || fail "assign said: $out"
  grep -q "nothing was sent" <<<"$out" || fail "assign did not say that nothing was sent: $out"
  after=$(ombrix log --format csv | wc -l)
  [ "$before" = "$after" ] || fail "assign journalled a change it must not have sent"
else
  [ $status -eq 0 ] || fail "assign exited $status: $out"
fi
echo "ombrix.exe under Wine: scan, set with verification, open, usage error and assign as expected"
