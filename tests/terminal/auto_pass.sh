#!/usr/bin/env bash
# Choice 3 in a real terminal (tmux, 80 x 25): the walk's lines above the
# question, the pass to the exit screen, and a pass abandoned with Escape
# showing its blinking quit line and going back to the main menu.
set -euo pipefail

tvx=$(realpath "${1:?path to tvx}")
if ! command -v tmux >/dev/null; then
    echo "tmux is not installed; nothing checked"
    exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kalvorin-tmux-XXXXXX")
socket="kalvorin-autopass-$$"
conf="$work/.tmux.conf"
printf 'set -g status off\nset -g default-terminal "xterm-256color"\n' >"$conf"
cleanup() {
    tmux -L "$socket" kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

tree="$work/tree"
mkdir -p "$tree/B/D" "$tree/C"
for d in "$tree" "$tree/B" "$tree/C" "$tree/B/D"; do printf 'x' >"$d/RUN.EXE"; done

fail() {
    echo "FAIL: $*"
    echo "--- screen ---"
    tmux -L "$socket" capture-pane -p -t k 2>/dev/null || true
    exit 1
}

screen() { tmux -L "$socket" capture-pane -p -t k; }

# Waits up to 20 s for a text on the screen.
wait_for() {
    local text=$1
    for _ in $(seq 200); do
        if screen | grep -qF -- "$text"; then return 0; fi
        sleep 0.1
    done
    fail "never saw: $text"
}

start_tvx() {
    tmux -L "$socket" -f "$conf" new-session -d -x 80 -y 25 -s k \
        "cd '$tree' && TVX_DRIVE_C='$tree' '$tvx'; echo \"tvx ended \$?\"; sleep 60"
}

keys() { tmux -L "$socket" send-keys -t k "$@"; }

# 1. The whole pass.
start_tvx
wait_for "Create ANSI COLOR menus for this path"
keys 3
wait_for "(A-D)"
keys C
wait_for "Should what's in the boxes be the Box color too"
keys N
wait_for "Shall Kalvorin Auto-Creation Proceed (Y/n)?"
for line in "Adding . To List" "Checking . For More" "Adding .\\B To List" "Adding .\\C To List" \
    "Adding .\\B\\D To List" "Checking .\\B\\D For More" "Kalvorin has determined this" \
    "path will require 4 menus."; do
    screen | grep -qF -- "$line" || fail "the walk's line is missing: $line"
done
[ -f "$tree/TVX.DIR" ] || fail "no progress file at the question"
keys Y Enter
wait_for "Thank You For Using Kalvorin To Make Menus!"
for d in "$tree" "$tree/B" "$tree/C" "$tree/B/D"; do
    [ -f "$d/Z-Z.BAT" ] && [ -f "$d/Z-Z.ANS" ] || fail "no menu in $d"
done
grep -q $'^TVX 1 P N\r$' "$tree/B/D/Z-Z.BAT" || fail "B\\D's remake line"
[ ! -e "$tree/TVX.DIR" ] || fail "the progress file is left"
keys Space
wait_for "tvx ended 0"
tmux -L "$socket" kill-server

# 2. Escape typed ahead with the answer: the first pass menu is the last.
rm -f "$tree"/Z-Z.* "$tree"/*/Z-Z.* "$tree"/*/*/Z-Z.*
start_tvx
wait_for "Create ANSI COLOR menus for this path"
keys 3
wait_for "(A-D)"
keys C
wait_for "Should what's in the boxes be the Box color too"
keys N
wait_for "Shall Kalvorin Auto-Creation Proceed (Y/n)?"
keys Y Enter Escape
wait_for "Auto Creation QUIT, Press [enter] for Main Menu"
[ ! -e "$tree/TVX.DIR" ] || fail "the progress file is there while the quit line waits"
# The quit line blinks: its cells carry the blink attribute (SGR 5).
tmux -L "$socket" capture-pane -p -e -t k | grep -F "Auto Creation QUIT" | grep -q $'\e\[[0-9;]*5[;m]' ||
    fail "the quit line does not blink"
[ -f "$tree/Z-Z.BAT" ] || fail "no menu for the start folder"
[ ! -e "$tree/B/Z-Z.BAT" ] || fail "the pass went on after Escape"
keys Enter
wait_for "Describe what TVX is and how to use it"
keys Escape
wait_for "Thank You For Using Kalvorin To Make Menus!"
keys Space
wait_for "tvx ended 0"
echo "auto pass in tmux: ok"
