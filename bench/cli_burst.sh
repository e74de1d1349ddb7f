#!/usr/bin/env bash
# Ten runs of `ombrix scan` against 2,000 simulated terminals answering at once, inside the
# isolated network's "pc" namespace; the rows each run lists, and how often it searched again
# because answers were lost.
#   bench/cli_burst.sh BUILD_DIR LABEL [RUNNER...]   (RUNNER: e.g. setpriv options)
set -uo pipefail
build=$1 label=$2; shift 2
ip netns exec "$OMBRIX_TESTNET-ta" "$build/ombrix-terminal-sim" --count 2000 --lifetime 300 &
sim=$!
trap 'kill $sim 2>/dev/null; wait $sim 2>/dev/null' EXIT
sleep 0.5
worst=2000 repeats=0
err=$(mktemp)
for run in $(seq 1 10); do
  rows=$("$@" "$build/ombrix" scan --format csv 2>"$err" | tail -n +2 | wc -l)
  again=$(grep -c "searched once more" "$err")
  echo "ombrix scan run $run: $rows of 2000 rows, searched again: $again"
  [ "$rows" -lt "$worst" ] && worst=$rows
  repeats=$((repeats + again))
done
rm -f "$err"
echo "RESULT ${label}_rows_min $worst"
echo "RESULT ${label}_repeats $repeats"
