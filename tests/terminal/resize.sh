# A terminal smaller than 80 x 24 shows a one-line notice; the program waits
# with its state intact and goes on once the terminal is large enough.
source "$(dirname "$0")/lib/tmux_lib.bash" || exit 1
tmux_setup "$1"
tmux_start 70 20
tmux_run_tvx

tmux_wait_for 'tvx needs a terminal of 80 x 24 or more'
[ "$(tmux_screen | grep -c .)" -le 2 ] || fail "more than the notice (and the command line) is shown"
tmux_type 2  # dropped while the notice is up: it must not choose item 2
sleep 0.3
tm resize-window -x 80 -y 25
tmux_wait_for 'Describe what TVX is and how to use it'
tmux_wait_row 16 '48;5;124m.*\[0\]'

tmux_type Down Down
tmux_wait_row 18 '48;5;124m.*\[2\]'
tm resize-window -x 60 -y 25
tmux_wait_for 'tvx needs a terminal of 80 x 24'
tmux_wait_gone 'Describe what TVX is'
tm resize-window -x 100 -y 30
tmux_wait_for 'Describe what TVX is and how to use it'
# The same state as before: item 2 highlighted, drawn at the top left.
tmux_wait_row 18 '48;5;124m.*\[2\]'
tmux_screen | sed -n 25p | grep -q 'To Move and (ENTER)' || fail "the prompt is not on row 25"

tmux_type Escape
tmux_wait_for 'Tap Any Key To Complete Exiting Kalvorin'
tmux_type Enter
tmux_wait_for 'DONE-0'
tmux_expect_terminal_restored
echo "PASS"
