#!/usr/bin/env bash
# Started in a terminal without any TVX_DRIVE_*, tvx takes its folder as
# drive C and says so in one line on stderr once the terminal is the
# shell's again; with a drive variable set it says nothing.
source "$(dirname "$0")/lib/tmux_lib.bash" || exit 1
tmux_setup "$1"
mkdir "$DRIVE/GAMES"
tmux_start 80 25

tmux_type 'cd GAMES; unset TVX_DRIVE_C; clear' Enter
tmux_wait_gone 'unset'
tmux_run_tvx 1 A N
tmux_wait_for 'DONE-0'
notice="tvx: drive C was $(cd "$DRIVE/GAMES" && pwd -P), the folder tvx started in; set TVX_DRIVE_C to choose another"
screen=$(tmux_screen -J)
grep -qxF -- "$notice" <<<"$screen" || fail "no notice naming drive C"
[ "$(grep -c '^tvx: drive C' <<<"$screen")" = 1 ] || fail "more than one notice of drive C"
# What the run wrote is said on the shell's screen too, before the notice.
grep -qxF 'tvx: wrote 5 files' <<<"$screen" || fail "no summary of the files written"
# The notice follows the restored terminal: it is on the shell's screen,
# right above the exit status.
[ "$(grep -A1 -xF -- "$notice" <<<"$screen" | tail -1)" = DONE-0 ] || fail "the notice is not the last line of the run"
[ -f "$DRIVE/GAMES/TVX.CNF" ] || fail "GAMES was not drive C's root"
tmux_expect_terminal_restored

tmux_type "clear; export TVX_DRIVE_C='$DRIVE'" Enter
tmux_wait_gone 'DONE-0'
tmux_run_tvx 1 A N
tmux_wait_for 'DONE-0'
tmux_screen | grep -q '^tvx: drive C' && fail "a notice although TVX_DRIVE_C is set"
echo PASS
