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

# "cmake --install" run as root, then cpack by the build folder's owner: the
# install_manifest.txt left behind belongs to someone else. Only a superuser
# can stage that (an owner's read-only file CMake makes writable again), so
# root hands the manifest to nobody and makes the package without the
# capabilities that would let it write or change another user's file.
if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null || fail "setpriv (util-linux) is needed to run cpack without root's powers"
    chown nobody "$build/install_manifest.txt" || fail "no install_manifest.txt in the build folder"
    (cd "$build" && setpriv --bounding-set=-dac_override,-dac_read_search,-fowner \
        cpack -B "$scratch/pkg2" >/dev/null 2>&1) || fail "cpack fails after an install by another user"
    ls "$scratch"/pkg2/kalvorin_*.deb >/dev/null 2>&1 || fail "no package made after an install by another user"
else
    echo "note: cpack after a root-owned install is checked when the tests run as root"
fi
echo PASS
