#!/usr/bin/env bash
# A menu of two pages inside DOSBox, under DOSBox's own shell: the first
# page's last selection shows the second page, whose first goes back; a
# program chosen on the second page runs and that page comes back; a folder
# chosen there is entered; Escape quits from the second page.
set -u
source "$(dirname "$0")/lib.bash"

c="$work/C"
big="$c/BIG"
mkdir -p "$big"
for i in $(seq -w 1 100); do mkdir "$big/D$i"; done
# Programs that leave C:\Pnn.TXT behind: create the file (int 21h, 3Ch),
# end (4Ch); the name follows the 13 bytes of code, at offset 10Dh.
for i in $(seq -w 1 30); do
    printf '\xb4\x3c\x31\xc9\xba\x0d\x01\xcd\x21\xb4\x4c\xcd\x21%s\x00' "C:\\P$i.TXT" >"$big/P$i.COM"
done
export TVX_DRIVE_C="$c" TVX_DOS_SHELL=dosbox
unset TVX_PATH
(cd "$big" && "$tvx" 1 A N </dev/null) || fail "tvx 1 A N failed"
[[ -e "$big/Z-Z2.BAT" && -e "$big/Z-Z2.ANS" && ! -e "$big/Z-Z3.BAT" ]] || fail "BIG did not get two pages"

# The key of the selection that shows a page ("z-zN" right after its label).
key_showing() {
    python3 - "$1" "$2" <<'PY'
import sys
lines = open(sys.argv[1], "rb").read().decode("cp437").split("\r\n")
for i, line in enumerate(lines[:-1]):
    if line.startswith(":") and line[1:].isdigit() and lines[i + 1] == sys.argv[2]:
        print(chr(int(line[1:])))
        sys.exit(0)
sys.exit(1)
PY
}
next=$(key_showing "$big/Z-Z.BAT" z-z2) || fail "page 1 has no selection for page 2"
back=$(key_showing "$big/Z-Z2.BAT" z-z) || fail "page 2 has no selection for page 1"
program=$(key_of "$big/Z-Z2.BAT" "P17 ") || fail "page 2 has no P17"
folder=$(key_of "$big/Z-Z2.BAT" "CD D090 ") || fail "page 2 has no CD D090"
[[ "$next" == z && "$back" == '!' ]] || fail "the page keys are \"$next\" and \"$back\", not z and !"
! key_of "$big/Z-Z.BAT" "P17 " >/dev/null || fail "P17 is on page 1 too"

mapfile -t autoexec < <(cd "$big" && "$tvx" --dosbox-autoexec)
start_dosbox "${autoexec[@]}" 'call z-z' 'cd>C:\CWD.TXT' 'CD \BIG' 'call z-z2' 'echo done>C:\DONE.TXT'
screen_shows "A:          " "D001     }->" "Page 2   }->" "Press a Choice:"
press "$next"
screen_shows "Page 1   <-{" "D090     }->" "P17     .COM" "Press a Choice:"
screen_lacks "D001     }->"
press "$back"
screen_shows "D001     }->" "Page 2   }->"
screen_lacks "Page 1   <-{"
press "$next"
screen_shows "Page 1   <-{"
press "$program"
wait_file "$c/P17.TXT" "P17.COM did not run from page 2"
# The program ran in BIG and its page came back.
screen_shows "Page 1   <-{" "P17     .COM" "Press a Choice:"
[[ ! -e "$c/CWD.TXT" ]] || fail "the menu ended after the program"
press "$folder"
wait_file "$c/CWD.TXT" "the batch file did not end after CD D090"
[[ "$(tr -d '\r\n' <"$c/CWD.TXT")" == 'C:\BIG\D090' ]] || fail "CD D090 ended in $(cat "$c/CWD.TXT")"
# Page 2 started on its own; Escape quits it.
screen_shows "Page 1   <-{" "Press a Choice:"
press Escape
wait_file "$c/DONE.TXT" "Escape did not end page 2"
ls "$c"/P*.TXT | grep -qv P17 && fail "another program ran: $(ls "$c"/P*.TXT)"
stop_dosbox
echo "PASS"
