#!/usr/bin/env bash
# The receive-buffer drop-in must be applied before any administrator's file, so that theirs wins
# at boot: the system applies sysctl.d files of all its folders in the byte order of their names.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
ours=$(cd "$here/packaging" && ls ./*-ombrix-search.conf | sed 's|^\./||')
[ "$(echo "$ours" | wc -l)" -eq 1 ] || { echo "expected one drop-in, found: $ours" >&2; exit 1; }
grep -q "$ours" "$here/packaging/debian/postinst" || { echo "postinst does not read $ours" >&2; exit 1; }
admin=(00-local.conf 01-rmem.conf 10-network-security.conf 50-rmem.conf 50-default.conf 60-custom.conf
  99-sysctl.conf local.conf a.conf 0.conf 000-first.conf)
first=$(printf '%s\n' "$ours" "${admin[@]}" | LC_ALL=C sort | head -n1)
if [ "$first" != "$ours" ]; then
  echo "$first sorts before $ours: an administrator's setting there would be overridden" >&2
  exit 1
fi
echo "$ours is applied before: ${admin[*]}"
