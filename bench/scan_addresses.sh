#!/usr/bin/env bash
# `ombrix scan` wall time on a PC with 1, 2, 4 and 8 usable local addresses, as a ratio of the one
# 500 ms wait for answers. Each count gets a network of its own: a PC namespace with that many
# segments (veth pairs), a simulated terminal at the far end of each, all removed on every exit.
# Runs as root (namespaces); `ombrix` itself runs as the ordinary user `nobody` would, without
# any capability, with stock settings.
#   bench/scan_addresses.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$1 runs=${2:-10}
prefix="ob$(( $$ % 100000 ))"
. "$(dirname "$0")/namespaces.sh"
trap remove_namespaces EXIT
trap 'exit 130' INT TERM

# A PC with N segments 10.60.K.1/24, terminal 00:0E:C6:00:01:K at 10.60.K.10 on each.
build_network() {
  local n=$1 k
  namespaces=("$prefix-pc")
  ip netns add "$prefix-pc"
  ip -n "$prefix-pc" link set lo up
  for k in $(seq 1 "$n"); do
    namespaces+=("$prefix-t$k")
    ip netns add "$prefix-t$k"
    ip link add "pc$k" netns "$prefix-pc" type veth peer name eth0 netns "$prefix-t$k"
    ip -n "$prefix-pc" addr add "10.60.$k.1/24" dev "pc$k"
    ip -n "$prefix-pc" link set "pc$k" up
    ip -n "$prefix-t$k" addr add "10.60.$k.10/24" dev eth0
    ip -n "$prefix-t$k" link set eth0 up
    # In a subshell of its own, so that its end (killed with the namespace) is not reported.
    (ip netns exec "$prefix-t$k" "$build/ombrix-terminal-sim" --lifetime 600 --terminal \
      "00:0E:C6:00:01:$(printf %02X "$k"),10.60.$k.10,255.255.255.0,10.60.$k.254,OT-100,10.60.$k.5,5051,$k,80" \
      >/dev/null 2>&1 &)
  done
  sleep 0.5
}

# Milliseconds of one run, and a check that it listed every terminal.
one_scan() {
  local n=$1 start end rows
  start=$(date +%s%N)
  rows=$(ip netns exec "$prefix-pc" setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env HOME=/nonexistent XDG_DATA_HOME=/tmp "$build/ombrix" scan --format csv 2>/dev/null | tail -n +2 | wc -l)
  end=$(date +%s%N)
  [ "$rows" -eq "$n" ] || { echo "scan with $n addresses listed $rows terminals" >&2; exit 1; }
  echo $(( (end - start) / 1000000 ))
}

for n in 1 2 4 8; do
  build_network "$n"
  times=()
  for run in $(seq 1 "$runs"); do times+=("$(one_scan "$n")"); done
  median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}')
  worst=$(printf '%s\n' "${times[@]}" | sort -n | tail -1)
  echo "scan from $n addresses: runs ${times[*]} ms"
  echo "RESULT scan${n}_median_ms $median"
  echo "RESULT scan${n}_ratio $(awk -v m="$median" 'BEGIN {printf "%.3f", m / 500}')"
  echo "RESULT scan${n}_worst_ratio $(awk -v m="$worst" 'BEGIN {printf "%.3f", m / 500}')"
  remove_namespaces
done
