#!/usr/bin/env bash
# A "Type FILE | more" selection pages the file in DOSBox's own shell: the
# DOSBox form of the batch file runs "more < FILE", which that shell reads,
# with the MORE.COM that --install-dos-tvx puts beside TVX.EXE. The echo
# line shows the command without the pipe.
set -u
source "$(dirname "$0")/lib.bash"

c="$work/C"
mkdir -p "$c/UTIL" "$c/MENU"
for i in $(seq -w 1 60); do printf 'row-%s\r\n' "$i"; done >"$c/MENU/README.TXT"
export TVX_DRIVE_C="$c" TVX_PATH='C:\UTIL' TVX_DOS_SHELL=dosbox
(cd "$c" && "$tvx" --install-dos-tvx 'C:\UTIL' >/dev/null) || fail "--install-dos-tvx failed"
[[ -e "$c/UTIL/MORE.COM" ]] || fail "--install-dos-tvx wrote no MORE.COM"
(cd "$c/MENU" && "$tvx" 1 A N </dev/null) || fail "tvx 1 A N failed"
bat="$c/MENU/Z-Z.BAT"
key=$(key_of "$bat" "Type README.TXT") || fail "no selection echoing \"Type README.TXT\" in Z-Z.BAT"
grep -qF $'\r\nmore < README.TXT\r\n' "$bat" || fail "the selection is not written as more < README.TXT"

mapfile -t autoexec < <(cd "$c/MENU" && "$tvx" --dosbox-autoexec)
start_dosbox "${autoexec[@]}" 'call z-z' 'echo done>C:\DONE.TXT'
screen_shows "README  .TXT" "Press a Choice:"
press "$key"
screen_shows "row-01" "row-20"
sleep 1
screen_lacks "row-60"
for _ in 1 2 3 4; do
    python3 "$here/screen_has.py" "$dosbox_pid" "row-60" 2>/dev/null && break
    press space
    sleep 0.5
done
screen_shows "row-60"
press space  # the selection's Z-key
screen_shows "README  .TXT" "Press a Choice:"
press Escape
wait_file "$c/DONE.TXT" "Escape did not end the menu"
echo "PASS"
