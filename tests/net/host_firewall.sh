#!/usr/bin/env bash
# A stateful host firewall on the PC drops every answer to a broadcast search (the answers come
# from the terminals' addresses, not from the broadcast address the request went to, so they are
# no replies to it), and the documented rule lets them through. Runs in the isolated network's
# "pc" namespace (tests/run_in_testnet.sh); the firewall lives and dies with that namespace.
#   tests/net/host_firewall.sh BUILD_DIR
set -uo pipefail
build=$1
fail() { echo "FAILED: $*" >&2; exit 1; }
sim="$build/ombrix-terminal-sim"
. "$(dirname "$0")/../lib/isolated_run.sh"
log=$(mktemp)
trap 'stop_started; rm -f "$log"; nft delete table inet ombrix_test 2>/dev/null' EXIT
start_sim ta "$log" \
  --terminal "00:0E:C6:00:00:0A,10.51.1.10,255.255.255.0,10.51.1.254,OT-A,sw-a,5051,7,80" ||
  fail "the simulator did not start"

nft -f - <<'RULES' || fail "nft could not make the firewall"
table inet ombrix_test {
  chain input {
    type filter hook input priority 0; policy drop;
    iif lo accept
    ct state established,related accept
  }
}
RULES
out=$("$build/ombrix" scan 2>&1)
status=$?
[ "$status" = 4 ] || fail "behind the firewall scan exited $status: $out"
grep -q "a host firewall that drops them" <<<"$out" || fail "nothing said of the firewall: $out"
echo "ok: behind a stateful firewall nothing answers, and ombrix says what commonly blocks the answers"

# The rule the README gives for nftables.
nft add rule inet ombrix_test input udp sport 5051 accept || fail "nft refused the documented rule"
out=$("$build/ombrix" scan --format csv 2>&1)
status=$?
[ "$status" = 0 ] || fail "with the documented rule scan exited $status: $out"
grep -q "^00 0E C6 00 00 0A," <<<"$out" || fail "with the documented rule terminal A is missing: $out"
echo "ok: the documented rule lets the answers through"
