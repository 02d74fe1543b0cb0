# On a terminal of 80 x 24, most emulators' first size, every screen is
# usable: the view drops the DOS screen's row 1, so that the status row 25
# with the prompts stays on the terminal's last row, and shows rows 1-24 when
# a screen has text on row 1 and nothing on row 25. Narrower or lower than
# that, the notice says how to quit, and q or Escape there ends the run with
# status 2 and a line on stderr.
source "$(dirname "$0")/lib/tmux_lib.bash" || exit 1
tmux_setup "$1"
mkdir "$DRIVE/GAMES" "$DRIVE/UTIL"
tmux_start 80 24

row() { tmux_screen | sed -n "$1p"; }
expect_row() {  # row (of the terminal), fixed text
    row "$1" | grep -qF -- "$2" || fail "terminal row $1 does not show: $2"
}

tmux_run_tvx
tmux_wait_for 'Describe what TVX is and how to use it'
# The title's empty row 1 is the one left out: the prompt of row 25 is on
# the terminal's row 24, the menu one row higher than on 25 rows, highlight
# and all.
tmux_wait_for 'To Move and (ENTER) To Select or Tap (0-6)'
expect_row 24 'To Move and (ENTER) To Select or Tap (0-6)'
expect_row 11 'Kalvorin, the menu maker for DOS directory trees'
tmux_wait_row 15 '48;5;124m.*\[0\]'
tmux_type Down
tmux_wait_row 16 '48;5;124m.*\[1\]'

# The teaching editor: its three lines of keys, rows 23-25, all shown.
tmux_type 5
tmux_wait_for 'Press [ENTER] When The Arrow Is By The Line You Want To Change.'
expect_row 22 '[ESC] to Quit,  [?] for Help'
expect_row 23 'Use The Arrow Keys to Move The >-> Up And Down'
expect_row 24 'Press [ENTER] When The Arrow Is By The Line You Want To Change.'
expect_row 1 '|Type| Command Part 1 |'
tmux_type Escape
tmux_wait_for 'Describe what TVX is and how to use it'

# A pass: the style sample's questions, the walk's count and the question
# of row 25, then the menus and the exit screen.
tmux_type 3
tmux_wait_for 'To Select a Style :'
tmux_type A
tmux_wait_for 'Should what'"'"'s in the boxes be the Box color too'
tmux_type N
tmux_wait_for 'Shall Kalvorin Auto-Creation Proceed (Y/n)'
expect_row 24 'Shall Kalvorin Auto-Creation Proceed (Y/n)?'
expect_row 22 'path will require 3 menus.'
tmux_type Enter
tmux_wait_for 'Tap Any Key To Complete Exiting Kalvorin'
[ -f "$DRIVE/GAMES/Z-Z.BAT" ] && [ -f "$DRIVE/UTIL/Z-Z.BAT" ] || fail "the pass made no menus below"
tmux_type Enter
tmux_wait_for 'DONE-0'
tmux_expect_terminal_restored

# The run-time error report scrolls up from row 25 and is shown whole, and
# again on stderr after the run: here the editor's table cannot be read.
tmux_type clear Enter
rm "$DRIVE/TVX.CNF"
mkdir "$DRIVE/TVX.CNF"
tmux_run_tvx
tmux_wait_for 'Describe what TVX is and how to use it'
tmux_type 5
tmux_wait_for 'Hit any key to return to system'
tmux_screen | grep -qF 'TVX.CNF' || fail "the report's location line is not shown"
tmux_type Enter
tmux_wait_for 'DONE-1'
# The report is repeated on stderr once the terminal is the shell's again:
# its three lines right above the exit status.
report=$(tmux_screen | grep -B3 -x 'DONE-1')
grep -qxF 'while trying to open for appending \TVX.CNF' <<<"$report" || fail "the report's location is not on stderr"
[ "$(sed -n 3p <<<"$report")" = 'Hit any key to return to system' ] || fail "the report is not on stderr: $report"
rmdir "$DRIVE/TVX.CNF"

# One row fewer, or one column: the notice, with the way out.
tmux_type clear Enter
rm "$DRIVE/Z-Z.ANS" "$DRIVE/Z-Z.BAT"
tm resize-window -x 80 -y 23
tmux_run_tvx
tmux_wait_for 'tvx needs a terminal of 80 x 24 or more (Esc or q quits)'
tmux_type 1  # dropped behind the notice
sleep 0.3
tmux_type q
tmux_wait_for 'DONE-2'
tmux_screen | grep -qxF 'tvx: quit: the terminal was smaller than 80 x 24' || fail "no line on stderr for the quit"
[ -e "$DRIVE/Z-Z.ANS" ] && fail "the key typed behind the notice made a menu"
tmux_expect_terminal_restored

tmux_type clear Enter
tm resize-window -x 79 -y 40
tmux_run_tvx
tmux_wait_for 'tvx needs a terminal of 80 x 24 or more'
tmux_type Escape
tmux_wait_for 'DONE-2'
tmux_expect_terminal_restored
echo PASS
