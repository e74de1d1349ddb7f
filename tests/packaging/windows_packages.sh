#!/usr/bin/env bash
# The Windows installer and the portable archive carry LICENSE and THIRD-PARTY-NOTICES.txt beside
# the programs, each byte for byte as the source tree and the build have them: the archive is
# opened with unzip, the installer's own file list read with 7-Zip (which reads NSIS installers).
#   tests/packaging/windows_packages.sh WINDOWS_BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1 source=$2
version=$(sed -n 's/^project(OmbrixSearch VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
zip=$build/ombrix-search-$version-windows.zip
setup=$build/ombrix-search-$version-setup.exe
failures=0
check() { if "${@:2}"; then echo "ok: $1"; else failures=$((failures + 1)); echo "FAILED: $1"; fi; }
same() { cmp -s "$1" - ; } # same FILE: standard input holds the bytes of FILE

echo "the archive:"
unzip -l "$zip" | sed 's/^/  /'
echo "the installer:"
7z l -ba "$setup" | sed 's/^/  /'
for f in LICENSE THIRD-PARTY-NOTICES.txt README.txt ombrix-search.exe ombrix.exe; do
  check "the archive lists $f" bash -c "unzip -Z1 '$zip' | grep -qx 'ombrix-search-$version/$f'"
  check "the installer lists $f" bash -c "7z l -ba -slt '$setup' | grep -qx 'Path = $f'"
done
expected() { [ "$1" = LICENSE ] && echo "$source/LICENSE" || echo "$build/$1"; }
for f in LICENSE THIRD-PARTY-NOTICES.txt; do
  check "the archive's $f is the one made" same "$(expected $f)" < <(unzip -p "$zip" "ombrix-search-$version/$f")
  check "the installer's $f is the one made" same "$(expected $f)" < <(7z e -so "$setup" "$f" 2>/dev/null)
done
check "the notices name every component the static programs carry" bash -c \
  "for c in CLI11 'JSON for Modern C++' MinGW-w64 'GCC runtime'; do grep -q \"^\$c\" '$build/THIRD-PARTY-NOTICES.txt' || exit 1; done"
echo "windows packages: $failures failed"
[ "$failures" = 0 ]
