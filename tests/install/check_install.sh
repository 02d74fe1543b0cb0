#!/usr/bin/env bash
# What "cmake --install" and the Debian package put where: a stripped tvx,
# the manual page (compressed in the package) and TVX.DOC.
#   check_install.sh build-folder
set -u
build=$1
fail() { echo "FAIL: $*"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/P" >/dev/null || fail "cmake --install failed"
for f in bin/tvx share/man/man1/tvx.1 share/doc/kalvorin/TVX.DOC; do
    [ -s "$scratch/P/$f" ] || fail "no $f under the prefix"
done
[ -x "$scratch/P/bin/tvx" ] || fail "bin/tvx is not executable"
if command -v readelf >/dev/null; then
    readelf -S "$scratch/P/bin/tvx" | grep -qE '\.(symtab|debug_info)' && fail "bin/tvx is not stripped"
fi
head -c 2 "$scratch/P/share/man/man1/tvx.1" | grep -q '^\.' || fail "tvx.1 is not man markup"
"$scratch/P/bin/tvx" --version | grep -q '^tvx ' || fail "the installed tvx does not run"

if ! command -v dpkg-deb >/dev/null; then
    echo "PASS (no dpkg-deb: the package was not made)"
    exit 0
fi
(cd "$build" && cpack -B "$scratch/pkg" >/dev/null 2>&1) || fail "cpack failed"
deb=$(ls "$scratch"/pkg/kalvorin_*.deb 2>/dev/null)
[ -n "$deb" ] || fail "no kalvorin_*.deb made"
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/tvx ./usr/share/man/man1/tvx.1.gz ./usr/share/doc/kalvorin/TVX.DOC; do
    grep -qxF "$f" <<<"$contents" || fail "the package lacks $f"
done
[ "$(dpkg-deb -f "$deb" Package)" = kalvorin ] || fail "the package is not named kalvorin"
dpkg-deb -f "$deb" Depends | grep -q libncursesw6 || fail "the package does not depend on ncurses"
echo PASS
