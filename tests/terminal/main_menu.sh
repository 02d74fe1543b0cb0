# The title and main menu on a real terminal, in colour; the arrows move the
# highlight; Escape reaches the exit screen, a key ends the program, and the
# terminal is usable afterwards.
source "$(dirname "$0")/lib/tmux_lib.bash" || exit 1
tmux_setup "$1"
tmux_start 80 25
tmux_run_tvx

tmux_wait_for 'Describe what TVX is and how to use it'
tmux_wait_for 'To Move and (ENTER) To Select or Tap (0-6)'
tmux_screen | grep -q '█' || fail "no banner of full blocks"
version=$("$TVX" --version | sed 's/^tvx //')
tmux_screen | sed -n 12p | grep -qF "Ver $version " || fail "no version line on row 12"
# capture-pane -e gives the colours as the escape codes of xterm-256
# indices; tmux-256color has 256 colours and no redefinable ones: the nearest xterm
# colours. Normal text 14 on 1 is 227 on 19, the highlight 15 on 4 is 231 on
# 124, and the frame 10 on 1 is 83 on 19.
tmux_wait_row 16 '48;5;124m.*\[0\]'
tmux_row_codes 16 | grep -q '38;5;231' || fail "highlight is not bright white: $(tmux_row_codes 16 | cat -v)"
tmux_row_codes 17 | grep -q '48;5;124' && fail "two lines highlighted"
tmux_row_codes 17 | grep -q '38;5;227' || fail "menu text is not yellow: $(tmux_row_codes 17 | cat -v)"
tmux_row_codes 15 | grep -q '38;5;83' || fail "frame is not light green: $(tmux_row_codes 15 | cat -v)"
# capture-pane writes a code only where the colour changes, so the blue
# background shows up once, before the banner.
tmux_screen -e | grep -q '48;5;19m' || fail "background is not blue"

# A refused key beeps: the terminal's bell.
[ "$(tm display -p '#{window_bell_flag}')" = 0 ] || fail "a bell before any key"
tmux_type 7
deadline=$((SECONDS + WAIT_SECONDS))
until [ "$(tm display -p '#{window_bell_flag}')" = 1 ]; do
    [ $SECONDS -lt $deadline ] || fail "no bell for the refused key 7"
    sleep 0.1
done

tmux_type Down
tmux_wait_row 17 '48;5;124m.*\[1\]'
tmux_row_codes 16 | grep -q '48;5;124' && fail "the highlight stayed on item 0"
tmux_type Up Up
tmux_wait_row 22 '48;5;124m.*\[6\]'
tmux_type Down
tmux_wait_row 16 '48;5;124m.*\[0\]'

tmux_type Escape
tmux_wait_for 'Thank You For Using Kalvorin To Make Menus!'
tmux_wait_for 'Tap Any Key To Complete Exiting Kalvorin'
tmux_wait_for 'Z-Z [enter]'
tmux_type x
tmux_wait_for 'DONE-0'
tmux_expect_terminal_restored
echo "PASS"
