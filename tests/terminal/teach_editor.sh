#!/usr/bin/env bash
# The teaching editor on a real terminal: main-menu choice 5, the list and
# its paging, the refused Down on the blank row, the help page, and a USE2
# command taught and saved to TVX.CNF.
source "$(dirname "$0")/lib/tmux_lib.bash"
tmux_setup "$1"
tmux_start 80 25
tmux_run_tvx

expect_row() {
    tmux_screen | sed -n "$1p" | grep -qF -- "$2" || fail "row $1 lacks: $2"
}
wait_bell() {
    local deadline=$((SECONDS + WAIT_SECONDS))
    until [ "$(tm display -p '#{window_bell_flag}')" = 1 ]; do
        [ $SECONDS -lt $deadline ] || fail "no bell: $1"
        sleep 0.1
    done
}

tmux_wait_for 'Customize TVX by teaching it NEW commands'
tmux_type 5
tmux_wait_for 'This Is Where You Teach TVX New Commands'
expect_row 2 '|Type| Command Part 1 |Filename.Ext| Command Part 2 | Optional Extra |'
expect_row 3 '>->  |Menu|A:              |        .   |'
expect_row 22 '|Use2|Pkunzip -v      |        .ZIP|'
# Table row 1 on green, row 2 on cyan (xterm-256 indices 34 and 37).
tmux_row_codes 3 | grep -q '48;5;34m' || fail "table row 1 not on green: $(tmux_row_codes 3 | cat -v)"
tmux_row_codes 4 | grep -q '48;5;37m' || fail "table row 2 not on cyan: $(tmux_row_codes 4 | cat -v)"

# Down to the last command, then onto the blank row 21 of the second page,
# where Down is refused with the bell.
for _ in $(seq 20); do tmux_type Down; done
tmux_wait_for '>->  |Menu|                |        .   |'
expect_row 4 '     |Menu|                |        .   |'
[ "$(tm display -p '#{window_bell_flag}')" = 0 ] || fail "a bell before the refused Down"
tmux_type Down
wait_bell "Down on the blank row"
expect_row 3 '>->  |Menu|                |'

# The help page, and back to the same list.
tmux_type '?'
tmux_wait_for 'Teaching TVX new commands'
expect_row 3 '-------------------------'
tmux_screen | grep -qF '↑ and ↓ arrow keys' || fail "no arrows on the help page"
tmux_type Enter
tmux_wait_for '>->  |Menu|                |        .   |'

# Teach a USE2 command for .TXT files on the blank row.
tmux_type Enter
tmux_wait_for '-=[COMMAND TYPE SELECTION]=-'
tmux_type 4
tmux_wait_for '-=[FILENAME MATCH SELECTION]=-'
tmux_type Enter
tmux_wait_for '-=[FILE-EXT MATCH SELECTION]=-'
tmux_type -l txt
tmux_type Enter
tmux_wait_for '-=[COMMAND-1 SELECTION]=-'
tmux_type -l Edit
tmux_type Enter
tmux_wait_for '-=[COMMAND-2 SELECTION]=-'
tmux_type Enter
tmux_wait_for '-=[OPTIONAL EXTRA COMMAND]=-'
tmux_type -l Z-key
tmux_type Enter
tmux_wait_for '-=[CONFIRM CHANGES]=-'
expect_row 3 '|Use2|Edit            |        .TXT|                |Z-key           |'
tmux_type Enter
tmux_wait_for 'This Is Where You Teach TVX New Commands'
tmux_wait_for '>->  |Menu|A:              |'
expect_row 21 '|Use2|Edit            |        .TXT|'
tmux_type Escape
tmux_wait_for 'Customize TVX by teaching it NEW commands'
tmux_type 6
tmux_wait_for 'Tap Any Key To Complete Exiting'
tmux_type x
tmux_wait_for 'DONE-0'
tmux_expect_terminal_restored

# TVX.CNF: 240 rows of six CR LF lines, the new row in its sorted place 19.
cnf=$DRIVE/TVX.CNF
[ "$(tr -cd '\n' <"$cnf" | wc -c)" -eq 1440 ] || fail "TVX.CNF does not have 1440 lines"
[ "$(tr -cd '\r' <"$cnf" | wc -c)" -eq 1440 ] || fail "TVX.CNF lines do not end in CR LF"
row19=$(sed -n '109,114p' "$cnf" | tr -d '\r' | paste -sd '|')
[ "$row19" = "|Edit||Z-key|TXT|4" ] || fail "row 19 of TVX.CNF is '$row19'"
row20=$(sed -n '115,120p' "$cnf" | tr -d '\r' | paste -sd '|')
[ "$row20" = "|Type|| more|Z-key|TXT|4" ] || fail "row 20 of TVX.CNF is '$row20'"
echo "teach_editor: ok"
