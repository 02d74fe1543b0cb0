# Keys that a terminal sends as Escape followed by more bytes in one go: an
# Alt key (Escape and the letter) and a sequence the terminal description
# does not know. On DOS an Alt key is an extended key, which the main menu
# refuses with a beep; neither may act as Escape and leave the program, nor
# leave bytes behind that act as keys (a "1" picking choice 1).
source "$(dirname "$0")/lib/tmux_lib.bash" || exit 1
tmux_setup "$1"
tmux_start 80 25
tmux_run_tvx

tmux_wait_for 'To Move and (ENTER) To Select or Tap (0-6)'
tmux_wait_row 16 '48;5;124m.*\[0\]'

tmux_type M-a
deadline=$((SECONDS + WAIT_SECONDS))
until [ "$(tm display -p '#{window_bell_flag}')" = 1 ]; do
    [ $SECONDS -lt $deadline ] || fail "no bell for Alt-A"
    sleep 0.1
done
# An unknown sequence whose bytes would be the choices 1 and 5.
tm send-keys -H 1b 5b 31 35 3b 39 39 7e
tm send-keys -H 1b 4f 31
sleep 0.5
tmux_screen | grep -qF 'Thank You For Using Kalvorin' && fail "Alt-A acted as Escape"
tmux_screen | grep -qF 'This is a Sample Menu' && fail "the bytes of a sequence acted as keys"
tmux_screen | grep -qF 'To Move and (ENTER) To Select or Tap (0-6)' || fail "the main menu is gone"

# A real Escape still leaves, and keys still work.
tmux_type Down
tmux_wait_row 17 '48;5;124m.*\[1\]'
tmux_type Escape
tmux_wait_for 'Tap Any Key To Complete Exiting Kalvorin'
tmux_type x
tmux_wait_for 'DONE-0'
tmux_expect_terminal_restored
echo "PASS"
