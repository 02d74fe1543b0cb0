#!/usr/bin/env bash
# The teaching editor in a real terminal: main-menu choice 5, the list and
# its paging, the help page, a USE2 command taught and saved to TVX.CNF.
set -euo pipefail

tvx=$(realpath "${1:?usage: teach_editor.sh path/to/tvx}")
command -v tmux >/dev/null || { echo "tmux not installed: skipped"; exit 0; }

work=$(mktemp -d)
session=kalvorin-teach-$$
cleanup() {
    tmux kill-session -t "$session" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

screen() { tmux capture-pane -p -t "$session"; }
# Waits until the screen shows a text (fixed string), at most 10 seconds.
wait_for() {
    local text=$1
    for _ in $(seq 100); do
        if screen | grep -qF -- "$text"; then return 0; fi
        sleep 0.1
    done
    echo "FAIL: never saw: $text" >&2
    screen >&2
    exit 1
}
# Row n of the screen (1-25).
row() { screen | sed -n "${1}p"; }
expect_row() {
    local n=$1 text=$2
    if ! row "$n" | grep -qF -- "$text"; then
        echo "FAIL: row $n lacks: $text" >&2
        screen >&2
        exit 1
    fi
}
keys() { tmux send-keys -t "$session" "$@"; }

tmux new-session -d -s "$session" -x 80 -y 25 \
    "cd '$work' && env -u TVX_PATH TERM=xterm-256color '$tvx'; sleep 30"

wait_for "Customize TVX by teaching it NEW commands"
keys 5
wait_for "This Is Where You Teach TVX New Commands"
expect_row 2 "|Type| Command Part 1 |Filename.Ext| Command Part 2 | Optional Extra |"
expect_row 3 ">->  |Menu|A:              |        .   |"
expect_row 22 "|Use2|Pkunzip -v      |        .ZIP|"

# Down to the last command, then onto the blank row 21 of the second page.
for _ in $(seq 20); do keys Down; done
wait_for ">->  |Menu|                |        .   |"
expect_row 4 "     |Menu|                |        .   |"

# The help page, and back to the same list.
keys '?'
wait_for "Teaching TVX new commands"
expect_row 3 "-------------------------"
keys Enter
wait_for ">->  |Menu|                |        .   |"

# Teach a USE2 command for .TXT files on the blank row.
keys Enter
wait_for "-=[COMMAND TYPE SELECTION]=-"
keys 4
wait_for "-=[FILENAME MATCH SELECTION]=-"
keys Enter
wait_for "-=[FILE-EXT MATCH SELECTION]=-"
keys txt Enter
wait_for "-=[COMMAND-1 SELECTION]=-"
keys Edit Enter
wait_for "-=[COMMAND-2 SELECTION]=-"
keys Enter
wait_for "-=[OPTIONAL EXTRA COMMAND]=-"
keys Z-key Enter
wait_for "-=[CONFIRM CHANGES]=-"
expect_row 3 "|Use2|Edit            |        .TXT|                |Z-key           |"
keys Enter
wait_for "This Is Where You Teach TVX New Commands"
expect_row 3 ">->  |Menu|A:              |"
expect_row 21 "|Use2|Edit            |        .TXT|"
keys Escape
wait_for "Customize TVX by teaching it NEW commands"

# TVX.CNF: 240 rows of six CR LF lines, the new row in its sorted place 19.
cnf=$work/TVX.CNF
lines=$(tr -cd '\n' <"$cnf" | wc -c)
[ "$lines" -eq 1440 ] || { echo "FAIL: TVX.CNF has $lines lines" >&2; exit 1; }
[ "$(tr -cd '\r' <"$cnf" | wc -c)" -eq 1440 ] || { echo "FAIL: TVX.CNF lines not CR LF" >&2; exit 1; }
row19=$(sed -n '109,114p' "$cnf" | tr -d '\r' | paste -sd '|')
[ "$row19" = "|Edit||Z-key|TXT|4" ] || { echo "FAIL: row 19 is '$row19'" >&2; exit 1; }
row20=$(sed -n '115,120p' "$cnf" | tr -d '\r' | paste -sd '|')
[ "$row20" = "|Type|| more|Z-key|TXT|4" ] || { echo "FAIL: row 20 is '$row20'" >&2; exit 1; }
echo "teach_editor: ok"
