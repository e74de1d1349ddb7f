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
cleanup() { "$here/../scripts/testnet" down "$prefix"; }
trap cleanup EXIT
trap 'exit 130' INT TERM
"$here/../scripts/testnet" up "$prefix" || exit 1
export OMBRIX_TESTNET="$prefix"
ip netns exec "$prefix-pc" "$@"
