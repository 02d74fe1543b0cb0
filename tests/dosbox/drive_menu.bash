#!/usr/bin/env bash
# Drives a prepared menu inside DOSBox for a test that checks the results
# itself: starts DOSBox with the lines of WORKDIR/autoexec.txt (WORKDIR/C
# mounted as C there), waits for the menu, types the characters of
# WORKDIR/keys.txt one per line, and after each waits until C:\LOG.TXT has
# one more line (writing "nothing" there for a key that ran nothing within
# 3 s); then Escape, which must end the menu (C:\DONE.TXT).
# A test that changes the folder while DOSBox runs has the autoexec write
# C:\READY.TXT and PAUSE, and writes keys.txt only when it is done: the
# pause then ends with a space bar.
# usage: drive_menu.bash path/to/tvx WORKDIR   exit 0, 1 failed, 77 skipped
set -u
source "$(dirname "$0")/lib.bash"
dir=$(realpath "${2:?usage: drive_menu.bash path/to/tvx WORKDIR}")
log="$dir/C/LOG.TXT"
lines() { [[ -e "$log" ]] && grep -c '' "$log" || echo 0; }

mapfile -t autoexec <"$dir/autoexec.txt"
start_dosbox "${autoexec[@]}"
if [[ ! -e "$dir/keys.txt" ]]; then
    wait_file "$dir/C/READY.TXT" "the autoexec did not get to its pause"
    for _ in $(seq 600); do
        [[ -e "$dir/keys.txt" ]] && break
        sleep 0.1
    done
    [[ -e "$dir/keys.txt" ]] || fail "the test wrote no keys.txt within 60 s"
    press space
fi
screen_shows "Press a Choice:"
count=0
while IFS= read -r key; do
    press "$key"
    count=$((count + 1))
    for _ in $(seq 30); do
        (($(lines) >= count)) && break
        sleep 0.1
    done
    (($(lines) >= count)) || printf 'nothing\r\n' >>"$log"
    screen_shows "Press a Choice:"
done <"$dir/keys.txt"
press Escape
wait_file "$dir/C/DONE.TXT" "Escape did not end the menu"
echo "PASS"
