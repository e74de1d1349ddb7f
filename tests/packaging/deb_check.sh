#!/usr/bin/env bash
# Builds the Debian package and holds it to Debian's own checks: lintian with no error or
# warning left (a tag right to keep is overridden in the package with its reason), the AppStream
# metadata as appstreamcli validates it, the desktop entry as desktop-file-validate reads it,
# the changelog's version the package's, the watch's systemd unit as systemd-analyze verifies it
# and its alerting rules as promtool checks them.
#   tests/packaging/deb_check.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
failures=0
check() { if "${@:2}"; then echo "ok: $1"; else failures=$((failures + 1)); echo "FAILED: $1"; fi; }

rm -f "$build"/ombrix-search_*.deb
(cd "$build" && cpack >"$build/cpack.log" 2>&1) || { cat "$build/cpack.log"; echo "FAILED: cpack"; exit 1; }
deb=$(ls "$build"/ombrix-search_*.deb)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
version=$(dpkg-deb -f "$deb" Version)

echo "lintian $(lintian --version | awk '{print $2}') on $(basename "$deb"):"
lintian --pedantic --display-info --fail-on error,warning "$deb" 2>&1 | grep -v 'running with root privileges' | sed 's/^/  /'
check "lintian: no error or warning" test "${PIPESTATUS[0]}" = 0
metainfo=$(ls "$tree"/usr/share/metainfo/*.metainfo.xml)
echo "appstreamcli validate $(basename "$metainfo"):"
appstreamcli validate --no-net --pedantic "$metainfo" 2>&1 | sed 's/^/  /'
check "appstreamcli validate: passes with no remark" test "${PIPESTATUS[0]}" = 0
desktop-file-validate "$tree"/usr/share/applications/ombrix-search.desktop
check "desktop-file-validate: no remark" test -z "$(desktop-file-validate "$tree"/usr/share/applications/ombrix-search.desktop)"
check "the changelog's last entry is version $version" \
  bash -c "zcat '$tree/usr/share/doc/ombrix-search/changelog.gz' | head -n1 | grep -qF 'ombrix-search ($version)'"
check "the copyright file carries the project's license text" \
  bash -c "sed -n '/^Permission/,\$p' '$(dirname "$0")/../../LICENSE' | sed 's/^\$/./; s/^/ /' | grep -vxFf '$tree/usr/share/doc/ombrix-search/copyright' | grep -q . && exit 1 || exit 0"
# The watch's unit as systemd reads it, for an instance (its program taken from the package).
unit=$tree/usr/lib/systemd/system/ombrix-watch@.service
mkdir -p "$tree/verify"
sed "s|/usr/bin/ombrix|$tree/usr/bin/ombrix|" "$unit" >"$tree/verify/ombrix-watch@depot.service"
verified=$(systemd-analyze verify --man=no "$tree/verify/ombrix-watch@depot.service" 2>&1)
[ -z "$verified" ] || echo "$verified" | sed 's/^/  /'
check "systemd-analyze verify: the watch's unit" test -z "$verified"
check "the alerting rules are in the package and load" \
  promtool check rules "$tree/usr/share/doc/ombrix-search/examples/prometheus/ombrix-rules.yml"
for size in 16 32 48; do
  check "the icon at ${size}x${size} in the hicolor theme" \
    bash -c "file '$tree/usr/share/icons/hicolor/${size}x${size}/apps/ombrix-search.png' | grep -q '$size x $size'"
done
echo "debian package: $failures failed"
[ "$failures" = 0 ]
