#!/usr/bin/env bash
# Runs the lines of WORKDIR/autoexec.txt as DOSBox's [autoexec] (WORKDIR/C
# mounted as C by those lines) and waits for DOSBox to end at their "exit":
# for a test that reads what the DOS side wrote onto the mounted folder.
# usage: run_dos_commands.bash path/to/tvx WORKDIR   exit 0, 1 failed, 77 skipped
set -u
source "$(dirname "$0")/lib.bash"
dir=$(realpath "${2:?usage: run_dos_commands.bash path/to/tvx WORKDIR}")
mapfile -t autoexec <"$dir/autoexec.txt"
start_dosbox "${autoexec[@]}"
wait_dosbox_end "the commands did not end with exit"
