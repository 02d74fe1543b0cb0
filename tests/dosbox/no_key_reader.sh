#!/usr/bin/env bash
# A menu whose key reader cannot be run ends with its message within
# seconds, under DOSBox's own shell, whatever ERRORLEVEL the last program
# left: 0 and 5 made the old key loop spin for ever, 40 ran a selection
# over and over, and 101 and 27 are the bytes the batch file's own check
# reads. The check comes before any FOR line, so the FOR form of the batch
# file is tried here too. With Z-KEY on the PATH, an ERRORLEVEL of 101 left
# behind does not stop the menu.
set -u
source "$(dirname "$0")/lib.bash"

c="$work/C"
mkdir -p "$c/MENU" "$c/K"
printf 'echo ran>>C:\\LOG.TXT\r\n' >"$c/MENU/RUNME.BAT"
# Z-KEY in a folder of its own sets an ERRORLEVEL: it ends with the first
# byte of the file it reads.
printf '\xb4\x08\xcd\x21\x2c\x00\xb4\x4c\xcd\x21' >"$c/K/Z-KEY.COM"
codes=(0 5 40 101 27 200)
for code in "${codes[@]}"; do
    printf "\\$(printf '%03o' "$code")" >"$c/E$code.TXT"
done
export TVX_DRIVE_C="$c"
unset TVX_PATH
message="No key reader: Z-KEY.COM is not in this folder or on the PATH."

for shell in dosbox command; do
    (cd "$c/MENU" && TVX_DOS_SHELL=$shell "$tvx" 2 A N </dev/null) || fail "tvx 2 A N failed"
    # The key reader tvx wrote goes to the root of C, which is not on
    # DOSBox's PATH here.
    rm -f "$c/Z-KEY.COM" "$c"/DONE*.TXT "$c/LOG.TXT"
    lines=('mount c "'"$c"'"' 'c:' 'cd \MENU')
    for code in "${codes[@]}"; do
        lines+=('PATH Z:\;C:\K' "z-key < C:\\E$code.TXT" 'PATH Z:\' 'call z-z' "echo done>C:\\DONE$code.TXT")
    done
    lines+=('pause')
    start_dosbox "${lines[@]}"
    for code in "${codes[@]}"; do
        wait_file "$c/DONE$code.TXT" "$shell form, ERRORLEVEL $code: the menu did not end without Z-KEY (a loop?)"
    done
    screen_shows "$message"
    [[ ! -e "$c/LOG.TXT" ]] || fail "$shell form: a selection ran without a key"
    stop_dosbox
done

# Z-KEY on the PATH and 101 left behind: the menu waits and runs a key.
run=$(key_of "$c/MENU/Z-Z.BAT" "RUNME ") || fail "no RUNME selection"
(cd "$c/MENU" && TVX_DOS_SHELL=dosbox "$tvx" 2 A N </dev/null) || fail "tvx 2 A N failed"
rm -f "$c/DONE.TXT"
start_dosbox 'mount c "'"$c"'"' 'c:' 'cd \MENU' 'PATH Z:\;C:\K' 'z-key < C:\E101.TXT' 'call z-z' 'echo done>C:\DONE.TXT'
screen_shows "RUNME" "Press a Choice:"
screen_lacks "$message"
press "$run"
wait_file "$c/LOG.TXT" "RUNME did not run"
screen_shows "Press a Choice:"
press Escape
wait_file "$c/DONE.TXT" "Escape did not end the menu"
stop_dosbox
echo "PASS"
