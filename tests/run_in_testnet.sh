#!/usr/bin/env bash
# Runs a test program inside the "pc" namespace of a fresh isolated test network and removes the
# network afterwards, whatever happens. Without root the tests are skipped (exit 77), except
# under CI, where a skipped network test is a failure.
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ "$(id -u)" -ne 0 ]; then
  if [ "${CI:-}" = "true" ]; then
    echo "the isolated network needs root, and CI must run these tests" >&2
    exit 1
  fi
  echo "skipped: the isolated network needs root" >&2
  exit 77
fi
prefix="om$(( $$ % 100000 ))$(( RANDOM % 100 ))"
# The programs keep their journal of changes in the user's data folder: a test's go to a folder
# of its own, removed with the network.
XDG_DATA_HOME=$(mktemp -d /tmp/ombrix-test-data-XXXXXX)
export XDG_DATA_HOME
cleanup() {
  "$here/../scripts/testnet" down "$prefix"
  rm -rf "$XDG_DATA_HOME"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# A run killed outright (ctest's timeout kills the whole tree with SIGKILL, which no trap sees)
# still takes its network down: a watcher outside that tree waits for this script to go.
script=$$
(setsid bash -c 'while kill -0 "$1" 2>/dev/null; do sleep 1; done; "$2" down "$3"; rm -rf "$4"' \
  watcher "$script" "$here/../scripts/testnet" "$prefix" "$XDG_DATA_HOME" </dev/null >/dev/null 2>&1 &)
"$here/../scripts/testnet" up "$prefix" || exit 1
export OMBRIX_TESTNET="$prefix"
ip netns exec "$prefix-pc" "$@"
