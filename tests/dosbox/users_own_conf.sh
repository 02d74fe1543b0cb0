#!/usr/bin/env bash
# A DOSBox user who sets nothing: a HOME whose ~/.dosbox/dosbox-0.74-3.conf
# mounts the tree as D: with a PATH line. tvx, run with no TVX_ variable at
# all, takes its drives and PATH from there (and says so on stderr), makes
# the menus of the whole tree in the form DOSBox's own shell runs, with D: in
# their titles. Then DOSBox, started plainly so that it reads the same file:
# Z-Z typed at its prompt shows the menu; every CD selection enters the
# folder its label names, and a program selection runs its program.
set -u
source "$(dirname "$0")/lib.bash"

unset "${!TVX_@}"
tree="$work/tree"
mkdir -p "$tree/GAMES/DOOM" "$tree/GAMES/KEEN" "$tree/UTIL"
printf 'echo DOOM>>D:\\LOG.TXT\r\n' >"$tree/GAMES/DOOM/DOOM.BAT"
printf 'echo KEEN>>D:\\LOG.TXT\r\n' >"$tree/GAMES/KEEN/KEEN.BAT"
mkdir -p "$HOME/.dosbox"
dosbox_conf 'mount D "'"$tree"'"' 'PATH Z:\;D:\UTIL' 'D:' >"$HOME/.dosbox/dosbox-0.74-3.conf"

(cd "$tree" && "$tvx" --install-dos-tvx 'D:\UTIL' >/dev/null 2>&1) || fail "--install-dos-tvx failed"
# Main menu: 3 (colour menus for the tree), style A, N, Y to proceed; a key at the end.
(cd "$tree" && printf '3ANY\rx' | "$tvx" >/dev/null 2>"$work/err.txt") || fail "tvx failed: $(cat "$work/err.txt")"
grep -qxF "tvx: drives from ~/.dosbox/dosbox-0.74-3.conf: D = $tree; menus for DOSBox's own shell" "$work/err.txt" ||
    fail "stderr does not say where the drives came from: $(cat "$work/err.txt")"
for folder in "" /GAMES /GAMES/DOOM /GAMES/KEEN /UTIL; do
    bat="$tree$folder/Z-Z.BAT"
    [[ -e "$bat" ]] || fail "no menu in $tree$folder"
    dos="D:${folder//\//\\}"
    [[ "$folder" ]] || dos='D:\'
    grep -aqF -- "-=[$dos]=-" "$tree$folder/Z-Z.ANS" || fail "the title of $tree$folder does not say $dos"
    grep -qF 'if errorlevel 33 set err=:33' "$bat" || fail "$bat is not in the form DOSBox's shell runs"
    # The drive rows offer the drive the tree is mounted as, not a C: DOSBox lacks.
    grep -qxF $'D: \r' "$bat" || fail "$bat offers no D:"
    ! grep -qxF $'C: \r' "$bat" || fail "$bat offers a drive C that is not mounted"
done
[[ -e "$tree/UTIL/Z-KEY.COM" && ! -e "$tree/Z-KEY.COM" ]] || fail "Z-KEY.COM is not beside TVX.EXE alone"

start_dosbox_with
screen_shows 'D:\>'
press z - z Return
screen_shows '-=[D:\]=-' "Press a Choice:"

# choose MENU-FOLDER "ECHOED COMMAND" TITLE-AFTER
choose() {
    local key
    key=$(key_of "$tree$1/Z-Z.BAT" "$2") || fail "no selection \"$2\" in $tree$1/Z-Z.BAT"
    press "$key"
    screen_shows "-=[$3]=-" "Press a Choice:"
}
choose "" "CD GAMES " 'D:\GAMES'
choose /GAMES "CD DOOM " 'D:\GAMES\DOOM'
choose /GAMES/DOOM "DOOM " 'D:\GAMES\DOOM'
wait_file "$tree/LOG.TXT" "the DOOM selection did not run DOOM.BAT"
choose /GAMES/DOOM "CD .. " 'D:\GAMES'
choose /GAMES "CD KEEN " 'D:\GAMES\KEEN'
choose /GAMES/KEEN "KEEN " 'D:\GAMES\KEEN'
choose /GAMES/KEEN "CD .. " 'D:\GAMES'
choose /GAMES "CD .. " 'D:\'
choose "" "CD UTIL " 'D:\UTIL'
choose /UTIL "CD .. " 'D:\'
for _ in $(seq 30); do
    [[ "$(tr -d '\r' <"$tree/LOG.TXT")" == $'DOOM\nKEEN' ]] && break
    sleep 0.1
done
[[ "$(tr -d '\r' <"$tree/LOG.TXT")" == $'DOOM\nKEEN' ]] || fail "the programs run were: $(cat "$tree/LOG.TXT")"
press Escape
screen_shows 'D:\>'
echo "PASS"
