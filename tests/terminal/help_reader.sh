# Main-menu item 0 on a real terminal: the help's framed screens, paged with
# Enter to the last one, then back to a restarted main menu that waits; and
# Escape at a screen break leaves the help at once.
source "$(dirname "$0")/lib/tmux_lib.bash"
tmux_setup "$1"
tmux_start 80 25
tmux_run_tvx

tmux_wait_for 'Describe what TVX is and how to use it'
tmux_type 0
tmux_wait_for 'Kalvorin Helpful Hints and General Information'
tmux_wait_for '-=< [ESC] To Quit or [ENTER] to Continue >=-'
tmux_screen | sed -n 1p | grep -q '╔' || fail "the title has no frame on row 1"
tmux_screen | sed -n 2p | grep -q '║Kalvorin Helpful Hints and General Information║' ||
    fail "the title is not framed on row 2"
tmux_screen | sed -n 3p | grep -q '╚' || fail "the title frame does not close on row 3"

screens=1
while ! tmux_screen | grep -qF -- '-=[Press Any Key To Return To Main Menu]=-'; do
    [ $screens -lt 20 ] || fail "still paging after $screens screens"
    before=$(tmux_screen)
    tmux_type Enter
    deadline=$((SECONDS + WAIT_SECONDS))
    while [ "$(tmux_screen)" = "$before" ]; do
        [ $SECONDS -lt $deadline ] || fail "Enter did not turn to the next screen"
        sleep 0.1
    done
    screens=$((screens + 1))
done
[ $screens -ge 3 ] || fail "the help had only $screens screens"
tmux_screen | grep -qF 'TYPE TVX.DOC > PRN[ENTER]' || fail "the last screen does not point to TVX.DOC"
tmux_screen | grep -q '╝' || fail "no frames on the last screen"
# Nothing of the help on row 24: text stops at row 23.
[ -z "$(tmux_screen | sed -n 24p | tr -d ' ')" ] || fail "text on row 24"

tmux_type x
tmux_wait_for 'Describe what TVX is and how to use it'
tmux_wait_for 'To Move and (ENTER) To Select or Tap (0-6)'
tmux_wait_row 16 '48;5;124m.*\[0\]'

# Again, and Escape at the first break: straight back to the main menu.
tmux_type 0
tmux_wait_for '-=< [ESC] To Quit or [ENTER] to Continue >=-'
tmux_type Escape
tmux_wait_for 'Describe what TVX is and how to use it'
tmux_screen | grep -qF 'Press Any Key To Return To Main Menu' && fail "Escape showed the last prompt"

tmux_type 6
tmux_wait_for 'Thank You For Using Kalvorin To Make Menus!'
tmux_type x
tmux_wait_for 'DONE-0'
tmux_expect_terminal_restored
echo "PASS"
