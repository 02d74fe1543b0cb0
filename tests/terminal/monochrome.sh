#!/usr/bin/env bash
# A terminal without colours (TERM=vt100): the main menu's highlight and the
# command type question's highlight are drawn in reverse video, ordinary
# text is not, so every choice can be seen; the pass's blinking line is bold.
source "$(dirname "$0")/lib/tmux_lib.bash" || exit 1
tmux_setup "$1"
tmux_start 80 25
tmux_type 'export TERM=vt100' Enter
tmux_run_tvx

# capture-pane -e writes the attributes of each run of cells as SGR codes:
# 7 reverse video, 1 bold. A row drawn in reverse has "7" in a code.
reversed() { tmux_row_codes "$1" | grep -qE $'\e''\[([0-9]+;)*7(;[0-9]+)*m'; }
reversed_text() {  # the text of a row's reversed run
    tmux_row_codes "$1" | sed -E $'s/\e\\[([0-9]+;)*7(;[0-9]+)*m([^\e]*).*/\\3/;t;d'
}

tmux_wait_for 'To Move and (ENTER) To Select or Tap (0-6)'
tmux_wait_row 16 $'\e''\[([0-9]+;)*7(;[0-9]+)*m'
reversed_text 16 | grep -qF '[0]' || fail "item 0 is not the reversed text: $(tmux_row_codes 16 | cat -v)"
for row in 12 14 17 18 19 20 21 22 24; do
    reversed "$row" && fail "row $row is reversed too: $(tmux_row_codes "$row" | cat -v)"
done
tmux_type Down
tmux_wait_row 17 $'\e''\[([0-9]+;)*7(;[0-9]+)*m'
reversed 16 && fail "the highlight stayed on item 0"

# The command type question: the row's kind is highlighted, the others not.
tmux_type 5
tmux_wait_for 'This Is Where You Teach TVX New Commands'
tmux_type Enter
tmux_wait_for '-=[COMMAND TYPE SELECTION]=-'
tmux_wait_row 14 $'\e''\[([0-9]+;)*7(;[0-9]+)*m'
reversed_text 14 | grep -qF '0) Make it a MENU Command' || fail "MENU is not highlighted: $(tmux_row_codes 14 | cat -v)"
for row in 15 16 17 18 19; do
    reversed "$row" && fail "option row $row is reversed too: $(tmux_row_codes "$row" | cat -v)"
done
tmux_type Up
tmux_wait_row 19 $'\e''\[([0-9]+;)*7(;[0-9]+)*m'
reversed_text 19 | grep -qF '5) Erase It From The List' || fail "erase is not highlighted after Up"
reversed 14 && fail "MENU stayed highlighted after Up"
tmux_type Escape
tmux_wait_for 'To Move and (ENTER) To Select or Tap (0-6)'

# A black-and-white pass left with Escape: its quit line, 31 on 4, blinks
# on the highlight's red, so it is reversed and bold.
for i in $(seq 1 20); do mkdir -p "$DRIVE/D$i"; done
tmux_type 4
tmux_wait_for 'To Select a Style'
tmux_type C
tmux_wait_for 'Shall Kalvorin Auto-Creation Proceed (Y/n)'
# Escape waits for the first look at the keyboard after the first menu.
tmux_type y Enter Escape
tmux_wait_for 'Auto Creation QUIT, Press [enter] for Main Menu'
quit_codes=$(tmux_screen -e | grep -F 'Auto Creation QUIT')
for sgr in 1 5 7; do
    echo "$quit_codes" | grep -qE $'\e''\[([0-9]+;)*'"$sgr"'(;[0-9]+)*m[^\e]*Auto Creation QUIT' ||
        fail "the quit line lacks SGR $sgr: $(echo "$quit_codes" | cat -v)"
done
tmux_type Enter
tmux_wait_for 'To Move and (ENTER) To Select or Tap (0-6)'
tmux_type 6
tmux_wait_for 'Tap Any Key To Complete Exiting Kalvorin'
tmux_type x
tmux_wait_for 'DONE-0'
tmux_expect_terminal_restored
echo "PASS"
