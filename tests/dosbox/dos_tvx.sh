#!/usr/bin/env bash
# Our DOS-side TVX.EXE inside DOSBox, under DOSBox's own shell: a colour
# menu made with TVX_DOS_SHELL=dosbox and started from the lines that
# tvx --dosbox-autoexec prints; "Del Z-Z.Ans" ends in the plain listing
# screen whose keys work; the space bar shows the note, which takes one key,
# and the menu comes back; Escape quits back to the autoexec. Then a full
# menu of 90 selections gets its plain screen in four columns.
set -u
source "$(dirname "$0")/lib.bash"

c="$work/C"
mkdir -p "$c/UTIL" "$c/MENU/EMPTY"
printf 'echo ran>>C:\\LOG.TXT\r\n' >"$c/MENU/RUNME.BAT"
mkdir -p "$c/BIG"
# 84 files, the five MENU rows and the parent: 90 selections, one full page.
for i in $(seq -w 1 42); do
    printf 'x\r\n' >"$c/BIG/F$i.BAT"
    printf 'x\r\n' >"$c/BIG/README$i.TXT"
done
export TVX_DRIVE_C="$c" TVX_PATH='C:\UTIL' TVX_DOS_SHELL=dosbox
(cd "$c" && "$tvx" --install-dos-tvx 'C:\UTIL' >/dev/null) || fail "--install-dos-tvx failed"
(cd "$c/MENU" && "$tvx" 1 A N </dev/null) || fail "tvx 1 A N failed"
[[ -e "$c/UTIL/Z-KEY.COM" ]] || fail "Z-KEY.COM is not beside TVX.EXE"
(cd "$c/BIG" && "$tvx" 2 A N </dev/null && rm Z-Z.ANS) || fail "tvx 2 A N failed in BIG"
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
start_dosbox "${autoexec[@]}" 'call z-z' 'CD \BIG' 'call z-z' 'echo done>C:\DONE.TXT' 'exit'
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
wait_file "$c/BIG/Z-Z.ANS" "the full menu got no plain screen"
sleep 0.5
# The plain screen of a full menu: the line about the host, then the
# selections down four columns of 20 characters (23 rows), each its key, a
# blank and its command cut to 17 characters, then the prompt: 25 rows.
python3 - "$c/BIG/Z-Z.BAT" "$c/BIG/Z-Z.ANS" <<'PY' || fail "the full menu's plain screen differs"
import sys
lines = open(sys.argv[1], "rb").read().decode("cp437").split("\r\n")
cells = [chr(int(l[1:])) + " " + lines[i + 1][5:][:17]
         for i, l in enumerate(lines[:-1])
         if l[1:].isdigit() and int(l[1:]) >= 33 and lines[i + 1].startswith("echo ")]
assert 69 < len(cells) <= 90, len(cells)
height = (len(cells) + 3) // 4
rows = []
for r in range(height):
    row = ""
    for col in range(4):
        if col * height + r < len(cells):
            row = row.ljust(col * 20) + cells[col * height + r]
    rows.append(row + "\r\n")
want = ("Z-Z.ANS was missing: run tvx on the host in this folder for the real screen.\r\n"
        + "".join(rows) + " Press a Choice: ")
got = open(sys.argv[2], "rb").read().decode("cp437")
if got != want:
    print("want:\n" + want + "\ngot:\n" + got)
    sys.exit(1)
PY
screen_shows "Z-Z.ANS was missing" "Type README3" "Press a Choice:"
press Escape
wait_file "$c/DONE.TXT" "Escape did not end the menu"
wait_dosbox_end
echo "PASS"
