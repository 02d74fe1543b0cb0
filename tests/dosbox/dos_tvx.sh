#!/usr/bin/env bash
# Our DOS-side TVX.EXE inside DOSBox, under DOSBox's own shell: a colour
# menu made with TVX_DOS_SHELL=dosbox and started from the lines that
# tvx --dosbox-autoexec prints; "Del Z-Z.Ans" ends in the plain listing
# screen whose keys work; the space bar shows the note, which takes one key,
# and the menu comes back; Escape quits back to the autoexec.
set -u
source "$(dirname "$0")/lib.bash"

c="$work/C"
mkdir -p "$c/UTIL" "$c/MENU/EMPTY"
printf 'echo ran>>C:\\LOG.TXT\r\n' >"$c/MENU/RUNME.BAT"
export TVX_DRIVE_C="$c" TVX_PATH='C:\UTIL' TVX_DOS_SHELL=dosbox
(cd "$c" && "$tvx" --install-dos-tvx 'C:\UTIL' >/dev/null) || fail "--install-dos-tvx failed"
(cd "$c/MENU" && "$tvx" 1 A N </dev/null) || fail "tvx 1 A N failed"
[[ -e "$c/UTIL/Z-KEY.COM" ]] || fail "Z-KEY.COM is not beside TVX.EXE"
bat="$c/MENU/Z-Z.BAT"

# The selections, in the order of their labels, as the plain screen lists them.
commands=("A: " "B: " "C: " "Del Z-Z.Ans " "Dir /p" "CD .. " "CD EMPTY " "RUNME ")
expected=$'Z-Z.ANS was missing: run tvx on the host in this folder for the real screen.\r\n'
for command in "${commands[@]}"; do
    key=$(key_of "$bat" "$command") || fail "no selection \"$command\" in Z-Z.BAT"
    expected+="$key $command"$'\r\n'
done
expected+=' Press a Choice: '
del=$(key_of "$bat" "Del Z-Z.Ans ")
run=$(key_of "$bat" "RUNME ")

mapfile -t autoexec < <(cd "$c/MENU" && "$tvx" --dosbox-autoexec)
start_dosbox "${autoexec[@]}" 'call z-z' 'echo done>C:\DONE.TXT' 'exit'
screen_shows "Del Z-Z.Ans" "RUNME   .BAT" "Press a Choice:"

press "$del"
for _ in $(seq 50); do
    [[ "$(head -c 7 "$c/MENU/Z-Z.ANS" 2>/dev/null)" == "Z-Z.ANS" ]] && break
    sleep 0.1
done
[[ "$(cat "$c/MENU/Z-Z.ANS" 2>/dev/null)" == "$expected" ]] ||
    fail "the plain Z-Z.ANS differs: $(od -c "$c/MENU/Z-Z.ANS" 2>/dev/null | head -20)"
screen_shows "Z-Z.ANS was missing: run tvx on the host" "$del Del Z-Z.Ans" "$run RUNME"

press "$run"
wait_file "$c/LOG.TXT" "RUNME did not run from the plain screen"
screen_shows "Z-Z.ANS was missing: run tvx on the host"

press space
screen_shows "TVX: the menu maker runs on the host" "Press a key to go back."
press "$run"  # taken by TVX's wait, not by the menu
screen_shows "Z-Z.ANS was missing: run tvx on the host" "$run RUNME"
screen_lacks "TVX: the menu maker runs on the host"
[[ $(grep -c ran "$c/LOG.TXT") -eq 1 ]] || fail "the key that ended the note ran a selection"
press "$run"
for _ in $(seq 30); do
    [[ $(grep -c ran "$c/LOG.TXT") -eq 2 ]] && break
    sleep 0.1
done
[[ $(grep -c ran "$c/LOG.TXT") -eq 2 ]] || fail "the menu did not come back after the note"

press Escape
wait_file "$c/DONE.TXT" "Escape did not end the menu"
wait_dosbox_end
echo "PASS"
