#!/usr/bin/env bash
# The README's pictures are the program's current screens: made afresh by
# docs/make-pictures.sh, they equal the committed docs/*.png byte for byte.
#   check_pictures.sh path/to/tvx source-folder
set -u
tvx=$1 source=$2
command -v ansilove >/dev/null || { echo "SKIP: ansilove is not installed"; exit 77; }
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
