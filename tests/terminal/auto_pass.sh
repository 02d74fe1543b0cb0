#!/usr/bin/env bash
# Choice 3 in a real terminal (tmux, 80 x 25): the walk's lines above the
# question, the pass to the exit screen, and a pass abandoned with Escape
# showing its blinking quit line and going back to the main menu.
source "$(dirname "$0")/lib/tmux_lib.bash"
tmux_setup "$1"

mkdir -p "$DRIVE/B/D" "$DRIVE/C"
for d in "$DRIVE" "$DRIVE/B" "$DRIVE/C" "$DRIVE/B/D"; do printf 'x' >"$d/RUN.EXE"; done

# Main-menu choice 3, style C, answer N: up to the walk's question.
choose_tree_pass() {
    tmux_run_tvx
    tmux_wait_for "Create ANSI COLOR menus for this path"
    tmux_type 3
    tmux_wait_for "(A-D)"
    tmux_type C
    tmux_wait_for "Should what's in the boxes be the Box color too"
    tmux_type N
    tmux_wait_for "Shall Kalvorin Auto-Creation Proceed (Y/n)?"
}

tmux_start 80 25

# 1. The whole pass.
choose_tree_pass
for line in "Adding . To List" "Checking . For More" "Adding .\\B To List" "Adding .\\C To List" \
    "Adding .\\B\\D To List" "Checking .\\B\\D For More" "Kalvorin has determined this" \
    "path will require 4 menus."; do
    tmux_screen | grep -qF -- "$line" || fail "the walk's line is missing: $line"
done
[ -f "$DRIVE/TVX.DIR" ] || fail "no progress file at the question"
tmux_type Y Enter
tmux_wait_for "Thank You For Using Kalvorin To Make Menus!"
for d in "$DRIVE" "$DRIVE/B" "$DRIVE/C" "$DRIVE/B/D"; do
    [ -f "$d/Z-Z.BAT" ] && [ -f "$d/Z-Z.ANS" ] || fail "no menu in $d"
done
grep -q $'^TVX 1 P N\r$' "$DRIVE/B/D/Z-Z.BAT" || fail "B\\D's remake line"
[ ! -e "$DRIVE/TVX.DIR" ] || fail "the progress file is left"
tmux_type Space
tmux_wait_for "DONE-0"
tmux_expect_terminal_restored

# 2. Escape typed ahead with the answer: the first pass menu is the last.
rm -f "$DRIVE"/Z-Z.* "$DRIVE"/*/Z-Z.* "$DRIVE"/*/*/Z-Z.*
tmux_type clear Enter
choose_tree_pass
tmux_type Y Enter Escape
tmux_wait_for "Auto Creation QUIT, Press [enter] for Main Menu"
[ ! -e "$DRIVE/TVX.DIR" ] || fail "the progress file is there while the quit line waits"
# The quit line blinks: its cells carry the blink attribute (SGR 5).
tm capture-pane -p -e | grep -F "Auto Creation QUIT" | grep -qE $'\e\[([0-9]*;)*5[;m]' ||
    fail "the quit line does not blink"
[ -f "$DRIVE/Z-Z.BAT" ] || fail "no menu for the start folder"
[ ! -e "$DRIVE/B/Z-Z.BAT" ] || fail "the pass went on after Escape"
tmux_type Enter
tmux_wait_for "Describe what TVX is and how to use it"
tmux_type Escape
tmux_wait_for "Thank You For Using Kalvorin To Make Menus!"
tmux_type Space
tmux_wait_for "DONE-0"
tmux_expect_terminal_restored
echo "auto pass in tmux: ok"
