#!/usr/bin/env bash
# The batch file's clean ends inside DOSBox, under DOSBox's own shell:
# without any TVX, a deleted Z-Z.ANS ends the batch file with its message
# instead of calling TVX for ever; a CD selection into a folder without a
# menu (CD .. into the root, CD EMPTY) ends with the message and runs
# nothing else.
set -u
source "$(dirname "$0")/lib.bash"

c="$work/C"
mkdir -p "$c/MENU/EMPTY"
printf 'echo ran>>C:\\LOG.TXT\r\n' >"$c/MENU/RUNME.BAT"
export TVX_DRIVE_C="$c" TVX_DOS_SHELL=dosbox
unset TVX_PATH
(cd "$c/MENU" && "$tvx" 2 A N </dev/null) || fail "tvx 2 A N failed"
bat="$c/MENU/Z-Z.BAT"
cd_empty=$(key_of "$bat" "CD EMPTY ") || fail "no CD EMPTY selection"
# The block after CD EMPTY's is RUNME's: a CD that fell through would run it.
grep -A8 -F $'echo CD EMPTY \r' "$bat" | grep -qF $'RUNME \r' || fail "RUNME's block does not follow CD EMPTY's"
mapfile -t autoexec < <(cd "$c/MENU" && "$tvx" --dosbox-autoexec)
message="No menu here: Z-Z.BAT or Z-Z.ANS is missing."

# 1. No TVX anywhere and no screen file: one call of TVX, then the message.
rm "$c/MENU/Z-Z.ANS"
start_dosbox "${autoexec[@]}" 'call z-z' 'echo done>C:\DONE.TXT'
wait_file "$c/DONE.TXT" "the batch file did not end without TVX (a loop?)"
screen_shows "Illegal command: TVX." "$message"
[[ ! -e "$c/MENU/Z-Z.ANS" && ! -e "$c/LOG.TXT" ]] || fail "something ran besides the message"
stop_dosbox
rm "$c/DONE.TXT"

# 2. CD .. into the root, which has no menu (the next block is CD EMPTY's),
#    then CD EMPTY, a folder without a menu (the next block is RUNME's).
(cd "$c/MENU" && "$tvx" 2 A N </dev/null) || fail "tvx 2 A N failed"
parent=$(key_of "$bat" "CD .. ") || fail "no CD .. selection"
start_dosbox "${autoexec[@]}" 'call z-z' 'cd>C:\CWD1.TXT' 'pause' 'CD \MENU' 'call z-z' 'cd>C:\CWD2.TXT' \
    'echo done>C:\DONE.TXT'
screen_shows "EMPTY    }->" "Press a Choice:"
press "$parent"
wait_file "$c/CWD1.TXT" "the batch file did not end after CD .."
[[ "$(tr -d '\r\n' <"$c/CWD1.TXT")" == 'C:\' ]] || fail "CD .. ended in $(cat "$c/CWD1.TXT"), not C:\\"
screen_shows "Illegal command: z-z." "$message" "QUIT!"
screen_lacks "CD EMPTY"
press space  # ends the pause that keeps the screen for the checks above

screen_shows "EMPTY    }->" "Press a Choice:"
press "$cd_empty"
wait_file "$c/DONE.TXT" "the batch file did not end after CD EMPTY"
[[ "$(tr -d '\r\n' <"$c/CWD2.TXT")" == 'C:\MENU\EMPTY' ]] || fail "ended in $(cat "$c/CWD2.TXT"), not C:\\MENU\\EMPTY"
[[ ! -e "$c/LOG.TXT" ]] || fail "RUNME ran after the CD"
screen_shows "Illegal command: z-z." "$message" "QUIT!"
stop_dosbox
echo "PASS"
