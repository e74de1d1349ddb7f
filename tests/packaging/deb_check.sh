#!/usr/bin/env bash
# Builds the two Debian packages and holds them to Debian's own checks: lintian with no error or
# warning left on either (a tag right to keep is overridden in the package with its reason), the
# AppStream metadata as appstreamcli validates it, the desktop entry as desktop-file-validate reads
# it, the changelogs' version the packages', the watch's systemd unit as systemd-analyze verifies
# it and scores its exposure (2.0 at most), its alerting rules as promtool checks them; and that
# ombrix, the command line, brings no desktop with it.
#   tests/packaging/deb_check.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
failures=0
check() { if "${@:2}"; then echo "ok: $1"; else failures=$((failures + 1)); echo "FAILED: $1"; fi; }

rm -f "$build"/ombrix_*.deb "$build"/ombrix-search_*.deb
(cd "$build" && cpack >"$build/cpack.log" 2>&1) || { cat "$build/cpack.log"; echo "FAILED: cpack"; exit 1; }
cli_deb=$(ls "$build"/ombrix_*.deb)
window_deb=$(ls "$build"/ombrix-search_*.deb)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/cli" "$tree/window"
dpkg-deb -x "$cli_deb" "$tree/cli"
dpkg-deb -x "$window_deb" "$tree/window"
version=$(dpkg-deb -f "$cli_deb" Version)

for deb in "$cli_deb" "$window_deb"; do
  echo "lintian $(lintian --version | awk '{print $2}') on $(basename "$deb"):"
  lintian --pedantic --display-info --fail-on error,warning "$deb" 2>&1 | grep -v 'running with root privileges' | sed 's/^/  /'
  check "lintian: no error or warning in $(basename "$deb")" test "${PIPESTATUS[0]}" = 0
done

# The command line's package: what a headless PC needs, and nothing of a desktop.
depends=$(dpkg-deb -f "$cli_deb" Depends)
echo "ombrix depends on: $depends"
check "ombrix depends on no Qt, X or fonts" bash -c "! grep -qiE 'qt|libx|libgl|font|wine' <<<'$depends'"
check "ombrix-search depends on ombrix of its version" \
  bash -c "dpkg-deb -f '$window_deb' Depends | grep -qF 'ombrix (= $version)'"
# What apt would install for it on a Debian with nothing installed yet (its package lists permitting).
empty_status=$tree/status
: >"$empty_status"
if pulled=$(apt-get install -s -o Dir::State::status="$empty_status" -o Debug::NoLocking=1 "$cli_deb" 2>&1); then
  echo "on an empty Debian, apt would install $(grep -c '^Inst ' <<<"$pulled") packages for ombrix"
  check "apt installs no Qt with ombrix on an empty Debian" bash -c "! grep -E '^Inst (libqt|qt6)' <<<'$pulled'"
else
  echo "(apt cannot simulate an empty Debian here: $(tail -1 <<<"$pulled"); the Depends field was checked)"
fi
for path in usr/bin/ombrix usr/share/man/man1/ombrix.1.gz usr/lib/systemd/system/ombrix-watch@.service \
  usr/share/doc/ombrix/examples/prometheus/ombrix-rules.yml usr/share/doc/ombrix/examples/prometheus/prometheus.yml \
  usr/lib/sysctl.d/0-ombrix-search.conf etc/ombrix/sites; do
  check "ombrix holds /$path" test -e "$tree/cli/$path"
done
check "ombrix-search holds no file of ombrix" bash -c "! dpkg-deb -c '$window_deb' | grep -qE 'usr/bin/ombrix\$|ombrix-watch|sysctl'"

metainfo=$(ls "$tree"/window/usr/share/metainfo/*.metainfo.xml)
echo "appstreamcli validate $(basename "$metainfo"):"
appstreamcli validate --no-net --pedantic "$metainfo" 2>&1 | sed 's/^/  /'
check "appstreamcli validate: passes with no remark" test "${PIPESTATUS[0]}" = 0
desktop=$tree/window/usr/share/applications/ombrix-search.desktop
desktop-file-validate "$desktop"
check "desktop-file-validate: no remark" test -z "$(desktop-file-validate "$desktop")"
for package in ombrix ombrix-search; do
  part=$([ $package = ombrix ] && echo cli || echo window)
  check "$package's changelog's last entry is version $version" \
    bash -c "zcat '$tree/$part/usr/share/doc/$package/changelog.gz' | head -n1 | grep -qF '$package ($version)'"
  check "$package's copyright file carries the project's license text" \
    bash -c "sed -n '/^Permission/,\$p' '$(dirname "$0")/../../LICENSE' | sed 's/^\$/./; s/^/ /' | grep -vxFf '$tree/$part/usr/share/doc/$package/copyright' | grep -q . && exit 1 || exit 0"
done
# The watch's unit as systemd reads it, for an instance (its program taken from the package).
unit=$tree/cli/usr/lib/systemd/system/ombrix-watch@.service
mkdir -p "$tree/verify"
sed "s|/usr/bin/ombrix|$tree/cli/usr/bin/ombrix|" "$unit" >"$tree/verify/ombrix-watch@depot.service"
verified=$(systemd-analyze verify --man=no "$tree/verify/ombrix-watch@depot.service" 2>&1)
[ -z "$verified" ] || echo "$verified" | sed 's/^/  /'
check "systemd-analyze verify: the watch's unit" test -z "$verified"
exposure=$(systemd-analyze security --offline=yes --no-pager "$tree/verify/ombrix-watch@depot.service" 2>&1 |
  sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p')
echo "systemd-analyze security: the watch's unit's exposure is ${exposure:-unknown}"
check "systemd-analyze security: exposure 2.0 or less" awk -v e="${exposure:-99}" 'BEGIN { exit !(e <= 2.0) }'
check "the alerting rules are in the package and load" \
  promtool check rules "$tree/cli/usr/share/doc/ombrix/examples/prometheus/ombrix-rules.yml"
check "the example scrape configuration loads" \
  promtool check config --syntax-only "$tree/cli/usr/share/doc/ombrix/examples/prometheus/prometheus.yml"
for size in 16 32 48; do
  check "the icon at ${size}x${size} in the hicolor theme" \
    bash -c "file '$tree/window/usr/share/icons/hicolor/${size}x${size}/apps/ombrix-search.png' | grep -q '$size x $size'"
done
echo "debian packages: $failures failed"
[ "$failures" = 0 ]
