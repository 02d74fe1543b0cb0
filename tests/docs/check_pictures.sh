#!/usr/bin/env bash
# The README's pictures are the program's current screens: made afresh by
# docs/make-pictures.sh, they equal the committed docs/*.png byte for byte.
#   check_pictures.sh path/to/tvx source-folder
set -u
tvx=$1 source=$2
# Without ansilove nothing is compared: reported as skipped (77), not passed.
command -v ansilove >/dev/null || { echo "SKIPPED: ansilove is not installed (Debian package ansilove)"; exit 77; }
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
bash "$source/docs/make-pictures.sh" "$tvx" "$fresh" >/dev/null || { echo "FAIL: make-pictures.sh failed"; exit 1; }
status=0
for picture in "$fresh"/*.png; do
    name=$(basename "$picture")
    cmp -s "$picture" "$source/docs/$name" ||
        { echo "FAIL: docs/$name is not the current screen; run docs/make-pictures.sh"; status=1; }
done
[ $status -eq 0 ] && echo PASS
exit $status
