#!/usr/bin/env bash
# Assembles the DOS-side programs and writes their bytes as headers, so that
# building tvx never needs nasm: dos/tvx.asm as src/dosside/tvx_exe_image.h
# and dos/more.asm as src/dosside/more_com_image.h. Run it after changing a
# source; a test assembles each source again and checks its header holds its
# bytes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
image="$(mktemp)"
trap 'rm -f "$image"' EXIT

# write_header SOURCE HEADER ARRAY PROGRAM
write_header() {
    nasm -f bin -o "$image" "$root/dos/$1"
    local size
    size=$(stat -c %s "$image")
    {
        echo '#pragma once'
        echo "// $4 as nasm assembles dos/$1; written by dos/make_image_header.sh."
        echo '#include <array>'
        echo
        echo "inline constexpr std::array<unsigned char, $size> $3{"
        od -An -v -tu1 -w16 "$image" | sed -E 's/^ +//; s/ +/, /g; s/^/    /; s/$/,/'
        echo '};'
    } >"$root/src/dosside/$2"
    echo "src/dosside/$2: $size bytes"
}

write_header tvx.asm tvx_exe_image.h tvxExeImage TVX.EXE
write_header more.asm more_com_image.h moreComImage MORE.COM
