#!/usr/bin/env bash
# A single colour menu made in a real terminal: main-menu choice 1, the
# sample screen of 24 styles, a style picked with the arrow keys and Enter,
# N to the box-colour question, the exit screen; then the screen file shown
# by the terminal itself.
set -u
tvx=$(realpath "${1:?usage: single_menu.sh path/to/tvx}")
command -v tmux >/dev/null || { echo "tmux not installed: skipped"; exit 0; }

work=$(mktemp -d)
sock="kalvorin-single-$$"
cleanup() { tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

mkdir -p "$work/C/WORK/UTIL" "$work/D/BIN"
printf 'echo go\r\n' >"$work/C/WORK/GO.BAT"
printf 'MZ' >"$work/D/BIN/TVX.EXE"

cat >"$work/run.sh" <<SCRIPT
cd "$work/C/WORK"
TVX_DRIVE_C="$work/C" TVX_DRIVE_D="$work/D" TVX_PATH='D:\\BIN' "$tvx"
echo "status \$?" >"$work/status"
clear
iconv -f CP437 -t UTF-8 Z-Z.ANS
sleep 60
SCRIPT

fail() {
    echo "FAIL: $*"
    echo "--- screen:"
    tmux -L "$sock" capture-pane -p -t t 2>/dev/null
    exit 1
}
screen() { tmux -L "$sock" capture-pane -p -t t; }
# Waits up to 10 s for a text on the screen.
waitFor() {
    for _ in $(seq 100); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    fail "no \"$1\" on the screen"
}

tmux -L "$sock" -f /dev/null new-session -d -s t -x 80 -y 25 "TERM=xterm-256color bash $work/run.sh" ||
    fail "tmux did not start"

waitFor "Create a single ANSI COLOR menu"
tmux -L "$sock" send-keys -t t 1
waitFor "This is a Sample Menu"
waitFor "To Select a Style :"
boxes=$(screen | grep -o 'FILENAME.EXT' | wc -l)
[ "$boxes" -eq 24 ] || fail "$boxes sample boxes instead of 24"
for letter in A F G L M R S X; do
    screen | grep -qF "│$letter│FILENAME.EXT" || screen | grep -qF "║$letter║FILENAME.EXT" ||
        fail "no sample box $letter"
done

# From A: Down to B, Right to H (border set 1, grid row 2).
tmux -L "$sock" send-keys -t t Down
sleep 0.3
tmux -L "$sock" send-keys -t t Right
sleep 0.3
tmux -L "$sock" send-keys -t t Enter
waitFor "Box color too"
screen | grep -qF "To Select a Style :H" || fail "style H not echoed"
tmux -L "$sock" send-keys -t t N
waitFor "Thank You For Using Kalvorin To Make Menus!"
waitFor "Z-Z [enter]"
tmux -L "$sock" send-keys -t t Enter

# The terminal now shows Z-Z.ANS as a DOS console would.
waitFor "Press a Choice:"
[ "$(cat "$work/status")" = "status 0" ] || fail "exit $(cat "$work/status")"
shown=$(screen)
grep -qF -- "-=[C:\\WORK]=-" <<<"$shown" || fail "menu title missing"
grep -qF "╒═╤════════════╕" <<<"$shown" || fail "top line of border set 1 missing"
grep -qF "│!│A:          │" <<<"$shown" || fail "first selection missing"
grep -qF "│'│C:\\      <-{│" <<<"$shown" || fail "parent entry missing"
grep -qF "│*│GO      .BAT│" <<<"$shown" || fail "GO.BAT selection missing"
grep -qF "{ESC}--> QUIT!  {SPACE}--> TVX" <<<"$shown" || fail "legend missing"

bat="$work/C/WORK/Z-Z.BAT"
grep -qF $'TVX 1 H N\r' "$bat" || fail "remake line is not TVX 1 H N"
# "QUIT!", the bell and CR LF end the batch file.
[ "$(tail -c 8 "$bat" | od -An -tx1 | tr -d ' \n')" = "5155495421070d0a" ] ||
    fail "batch file does not end with the quit line"
grep -qF 'IF EXIST Z-Z.BAT Z-Z' "$work/C/WORK/GO.BAT" || fail "GO.BAT not hooked"
[ ! -e "$work/C/WORK/TVX.TMP" ] || fail "TVX.TMP left behind"
echo "PASS"
