#!/usr/bin/env bash
# The manual page renders without a warning from groff or man, has the
# sections a user looks for, and names every option of tvx --help and every
# TVX_ environment variable the program's source names.
#   check_man_page.sh path/to/tvx.1 path/to/tvx
# Exit status 77 (a skip, for ctest) when groff is missing.
set -u
page=$1 tvx=$2
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
command -v groff >/dev/null || { echo "SKIP: groff is not installed (Debian: groff-base)"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

warnings=$(groff -ww -man -Tutf8 "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "groff warns: $warnings"
if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns: $warnings"
fi
text=$(groff -man -Tutf8 -P-cbou "$page" 2>/dev/null)

options=$("$tvx" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
for word in $options --install-dos-tvx --dosbox-autoexec --dosbox-conf TVX_DOSBOX_CONF TVX_DRIVE_A TVX_DRIVE_Z TVX_PATH TVX_SCREEN \
    TVX_DOS_SHELL TVX_DOS_NAMES TVX_DOS_LFN TVX.CNF TVX.DIR TVX.TMP Z-Z.BAT Z-Z.ANS Z-KEY.COM 'EXIT STATUS' EXAMPLES; do
    # groff hyphenates and writes U+2010 for the hyphens of the source's \-.
    grep -qF -- "$word" <<<"${text//‐/-}" || fail "the manual page does not mention $word"
done
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT 'EXIT STATUS' FILES EXAMPLES; do
    grep -qx -- "$heading" <<<"$text" || fail "the manual page has no section $heading"
done
# Each variable as a string in the source (TVX_DRIVE_ stands for A to Z).
variables=$(grep -rhoE '"TVX_[A-Z][A-Z_]*' "$source_dir/src" | tr -d '"' | sort -u)
[ -n "$variables" ] || fail "no TVX_ variable found in $source_dir/src"
for variable in $variables; do
    grep -qF -- "$variable" <<<"${text//‐/-}" || fail "the manual page does not mention $variable"
done
echo PASS
