#!/usr/bin/env bash
# Assembles dos/tvx.asm and writes its bytes as src/dosside/tvx_exe_image.h,
# so that building tvx never needs nasm. Run it after changing the source;
# a test assembles the source again and checks the header holds its bytes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
image="$(mktemp)"
trap 'rm -f "$image"' EXIT
nasm -f bin -o "$image" "$root/dos/tvx.asm"
size=$(stat -c %s "$image")
{
    echo '#pragma once'
    echo '// TVX.EXE as nasm assembles dos/tvx.asm; written by dos/make_image_header.sh.'
    echo '#include <array>'
    echo
    echo "inline constexpr std::array<unsigned char, $size> tvxExeImage{"
    od -An -v -tu1 -w16 "$image" | sed -E 's/^ +//; s/ +/, /g; s/^/    /; s/$/,/'
    echo '};'
} >"$root/src/dosside/tvx_exe_image.h"
echo "src/dosside/tvx_exe_image.h: $size bytes"
