#!/usr/bin/env bash
# tvx --view in a real terminal: a colour and a black-and-white Z-Z.ANS are
# shown cell for cell as the program drew the menus it wrote them from
# (characters and colours; the black-and-white file has no colours, so DOS
# shows it white on black), until a key; then the terminal is the shell's
# again. Without a terminal on standard output, the same screen is text.
source "$(dirname "$0")/lib/tmux_lib.bash" || exit 1
tmux_setup "$1"
compare="$(dirname "$0")/lib/compare_screen.pl"

# A folder with files of several kinds, so that the colour menu uses several
# box colours; each menu is made headless with its drawing dumped.
make_menu() {
    local folder=$1 choice=$2 style=$3
    mkdir -p "$DRIVE/$folder/GAMES" "$DRIVE/$folder/UTIL"
    touch "$DRIVE/$folder/"{PLAY.EXE,SETUP.COM,GO.BAT,README.TXT}
    (cd "$DRIVE/$folder" && TVX_DRIVE_C="$DRIVE" TVX_SCREEN="$WORK/$folder.frames" "$TVX" "$choice" "$style" N </dev/null) ||
        fail "making the menu in $folder failed"
    [ -s "$DRIVE/$folder/Z-Z.ANS" ] || fail "no Z-Z.ANS in $folder"
}
make_menu COLOUR 1 K
make_menu MONO 2 A

tmux_start 80 25
for mode in colour bw; do
    folder=COLOUR
    [ $mode = bw ] && folder=MONO
    tmux_run_tvx --view "$folder"
    tmux_wait_for 'Press a Choice:'
    tmux_wait_gone 'tvx-test$'
    tmux_screen -e -N >"$WORK/$mode.capture"
    perl "$compare" $mode "$WORK/$folder.frames" "$WORK/$mode.capture" ||
        fail "the $mode menu shown differs from the one drawn"
    tmux_type x
    tmux_wait_for 'DONE-0'
    tmux_expect_terminal_restored
    tmux_type clear Enter
    tmux_wait_gone 'DONE-0'
done

# Piped: the same characters as UTF-8 text, no escape sequences unless asked.
text=$("$TVX" --view "$DRIVE/MONO/Z-Z.ANS" | cat)
grep -qF 'Press a Choice:' <<<"$text" || fail "piped text lacks the legend"
grep -q $'\e' <<<"$text" && fail "escape sequences in plain piped text"
coloured=$("$TVX" --view --color "$DRIVE/COLOUR" | cat)
grep -q $'\e\\[0;[39][0-7];4[0-7]m' <<<"$coloured" || fail "no colour sequences with --color"
"$TVX" --view "$WORK/none" >/dev/null 2>&1
[ $? -eq 1 ] || fail "a missing screen file is not status 1"
echo PASS
