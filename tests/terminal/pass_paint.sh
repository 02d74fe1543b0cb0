#!/usr/bin/env bash
# A pass over 1,000 folders in a real terminal (tmux, 80 x 25): the view
# paints work in progress at most ten times a second, so the terminal gets a
# small fraction of the states the pass goes through, yet the last screen
# before each key wait is whole.
source "$(dirname "$0")/lib/tmux_lib.bash"
tmux_setup "$1"
[ -d "$DRIVE" ] || { echo "FAIL: no scratch drive"; exit 1; }
WAIT_SECONDS=60

# Ten levels of 1, 9, 30 ... 180 folders, each spread over the level above,
# with a few files each: 1,000 folders.
counts=(1 9 30 60 100 120 150 170 180 180)
previous=("$DRIVE")
all=("$DRIVE")
for ((level = 1; level < ${#counts[@]}; ++level)); do
    current=()
    for ((i = 0; i < counts[level]; ++i)); do
        folder=${previous[i % ${#previous[@]}]}/D$i
        current+=("$folder")
    done
    mkdir "${current[@]}"
    all+=("${current[@]}")
    previous=("${current[@]}")
done
for d in "${all[@]}"; do : >"$d/RUN.EXE"; : >"$d/READ.TXT"; : >"$d/GO.COM"; done

tmux_start 80 25
tm pipe-pane -o "cat >>'$WORK/terminal.out'"
tmux_run_tvx
tmux_wait_for "Create ANSI COLOR menus for this path"
tmux_type 3
tmux_wait_for "(A-D)"
tmux_type C
tmux_wait_for "Should what's in the boxes be the Box color too"
start=$(stat -c %s "$WORK/terminal.out")
tmux_type N
tmux_wait_for "path will require 1000 menus."
tmux_wait_for "Shall Kalvorin Auto-Creation Proceed (Y/n)?"
before=$(stat -c %s "$WORK/terminal.out")
tmux_type Y Enter
tmux_wait_for "Thank You For Using Kalvorin To Make Menus!"
after=$(stat -c %s "$WORK/terminal.out")
made=$(find "$DRIVE" -name Z-Z.BAT | wc -l)
[ "$made" -eq 1000 ] || fail "$made menus made, not 1000"
pass_bytes=$((after - before))
echo "1000 folders: walk $((before - start)) bytes to the terminal, pass $pass_bytes, $after in all"
# Before the paint rate was kept, this pass wrote 12 MB to the terminal.
[ "$pass_bytes" -lt 200000 ] || fail "the pass wrote $pass_bytes bytes to the terminal, 200,000 or more"
tmux_type Space
tmux_wait_for "DONE-0"
echo "pass paint rate in tmux: ok"
