# Ctrl-C, SIGTERM, SIGHUP and SIGINT while tvx waits for a key: the program
# ends with 130 or 128 + the signal, and the terminal is given back.
source "$(dirname "$0")/lib/tmux_lib.bash" || exit 1
tmux_setup "$1"
tmux_start 80 25

run_and_wait_for_menu() {
    tmux_type clear Enter
    tmux_wait_gone 'DONE-'
    tmux_run_tvx
    tmux_wait_for 'Describe what TVX is and how to use it'
}

run_and_wait_for_menu
tmux_type C-c
tmux_wait_for 'DONE-130'
tmux_expect_terminal_restored

for signal in TERM:143 HUP:129 INT:130; do
    run_and_wait_for_menu
    kill -"${signal%:*}" "$(tvx_pid)"
    tmux_wait_for "DONE-${signal#*:}"
    tmux_expect_terminal_restored
done
echo "PASS"
