#!/usr/bin/env bash
# Our MORE.COM inside DOSBox, under DOSBox's own shell, which has no MORE and
# no pipe but gives a program a file as standard input: "more < LINES.TXT"
# of a 60-line file shows lines 1 to 24 and waits; each key shows the next
# page; the end of the file ends it. Escape ends it early. Then the MORE.COM
# that --install-dos-tvx wrote is the one this check ran.
set -u
source "$(dirname "$0")/lib.bash"

c="$work/C"
mkdir -p "$c/UTIL"
for i in $(seq -w 1 60); do printf 'LINE %s OF SIXTY\r\n' "$i"; done >"$c/LINES.TXT"
export TVX_DRIVE_C="$c" TVX_PATH='C:\UTIL'
(cd "$c" && "$tvx" --install-dos-tvx 'C:\UTIL' >"$work/install.txt") || fail "--install-dos-tvx failed"
grep -qxF 'tvx: wrote C:\UTIL\MORE.COM' "$work/install.txt" || fail "no MORE.COM written: $(cat "$work/install.txt")"

start_dosbox 'mount C "'"$c"'"' 'PATH Z:\;C:\UTIL' 'C:' 'cls' 'more < LINES.TXT' 'echo one>C:\ONE.TXT' \
    'pause' 'cls' 'more < LINES.TXT' 'echo two>C:\TWO.TXT' 'exit'
screen_shows "LINE 01 OF SIXTY" "LINE 24 OF SIXTY" "-- More --"
sleep 1
screen_lacks "LINE 25 OF SIXTY"
[[ ! -e "$c/ONE.TXT" ]] || fail "MORE did not wait after the first page"
press space
screen_shows "LINE 25 OF SIXTY" "LINE 48 OF SIXTY" "-- More --"
screen_lacks "LINE 49 OF SIXTY"
press space
wait_file "$c/ONE.TXT" "MORE did not end at the end of its input"
screen_shows "LINE 60 OF SIXTY"
press space  # the PAUSE after it

# Escape at the first page ends it there.
screen_shows "LINE 24 OF SIXTY" "-- More --"
press Escape
wait_file "$c/TWO.TXT" "Escape did not end MORE"
wait_dosbox_end
echo "PASS"
