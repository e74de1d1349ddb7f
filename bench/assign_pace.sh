#!/usr/bin/env bash
# `ombrix assign` of fifty new terminals, all on one factory address, on a PC with 2 and with 4
# usable addresses, as installers run it: an ordinary user (`nobody`, no capability), stock
# settings (the five seconds' settle, the verification search). Each count gets a network of its
# own: the PC's first segment holds the terminals and a free range, every other segment is empty;
# all removed on every exit. Prints the wall time and checks that every terminal was verified.
#   bench/assign_pace.sh BUILD_DIR [TERMINALS]
set -euo pipefail
build=$1 terminals=${2:-50}
prefix="oa$(( $$ % 100000 ))"
. "$(dirname "$0")/namespaces.sh"
data=$(mktemp -d)
chmod 777 "$data"
trap 'remove_namespaces; rm -rf "$data"' EXIT
trap 'exit 130' INT TERM

for i in $(seq 1 "$terminals"); do
  printf '02:00:00:00:%02X:%02X,192.168.1.100,255.255.255.0,192.168.1.1,OT-100,192.168.1.10,5051,1,80\n' \
    $((i / 256)) $((i % 256))
done > "$data/factory.txt"
chmod 644 "$data/factory.txt"

# A PC with N segments 10.61.K.1/24; the terminals on the first.
build_network() {
  local n=$1 k
  namespaces=("$prefix-pc" "$prefix-t")
  ip netns add "$prefix-pc"
  ip netns add "$prefix-t"
  ip -n "$prefix-pc" link set lo up
  for k in $(seq 1 "$n"); do
    if [ "$k" -eq 1 ]; then
      ip link add "pc$k" netns "$prefix-pc" type veth peer name eth0 netns "$prefix-t"
      ip -n "$prefix-t" addr add 10.61.1.10/24 dev eth0
      ip -n "$prefix-t" link set eth0 up
    else
      ip link add "pc$k" netns "$prefix-pc" type veth peer name "far$k" netns "$prefix-pc"
      ip -n "$prefix-pc" link set "far$k" up
    fi
    ip -n "$prefix-pc" addr add "10.61.$k.1/24" dev "pc$k"
    ip -n "$prefix-pc" link set "pc$k" up
  done
  (ip netns exec "$prefix-t" "$build/ombrix-terminal-sim" --lifetime 600 --file "$data/factory.txt" \
    >/dev/null 2>&1 &)
  sleep 0.5
}

for n in 2 4; do
  build_network "$n"
  start=$(date +%s%N)
  report=$(ip netns exec "$prefix-pc" setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env HOME=/nonexistent XDG_DATA_HOME="$data" "$build/ombrix" assign 10.61.1.100-10.61.1.250 \
    --gateway 10.61.1.254 --format csv --quiet 2>/dev/null || true)
  end=$(date +%s%N)
  verified=$(printf '%s\n' "$report" | grep -c ',verified,' || true)
  [ "$verified" -eq "$terminals" ] || { echo "assign with $n addresses verified $verified of $terminals" >&2; exit 1; }
  ms=$(( (end - start) / 1000000 ))
  echo "assign of $terminals terminals from $n addresses: $ms ms, every one verified"
  echo "RESULT assign${terminals}_from${n}_ms $ms"
  remove_namespaces
done
