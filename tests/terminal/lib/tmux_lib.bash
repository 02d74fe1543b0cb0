# Shared helpers of the real-terminal tests: each test runs tvx in a detached
# tmux server of its own (a private socket), in a scratch folder that is
# drive C, and reads the screen back with capture-pane.
#
#   source "$(dirname "$0")/lib/tmux_lib.bash"
#   tmux_setup "$1"          # the tvx binary; skips when tmux is missing
#   tmux_start 80 25         # a shell prompt in the scratch folder
#   tmux_type 'cmd' Enter    # send-keys
#   tmux_wait_for 'text'     # until the screen shows it, or fail

set -u

TVX=""
WORK=""   # scratch folder of the test
DRIVE=""  # $WORK/c: drive C, the shell's working directory
SOCKET=""
WAIT_SECONDS=${WAIT_SECONDS:-15}

tmux_setup() {
    if ! command -v tmux >/dev/null 2>&1; then
        echo "SKIP: tmux is not installed; the real-terminal test does not run"
        exit 0
    fi
    TVX=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
    [ -x "$TVX" ] || { echo "FAIL: no tvx binary at $1"; exit 1; }
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/tvx-tmux.XXXXXX")
    DRIVE=$WORK/c
    mkdir "$DRIVE"
    SOCKET="tvx-test-$$-$RANDOM"
    trap tmux_cleanup EXIT
}

tmux_cleanup() {
    tmux -L "$SOCKET" kill-server >/dev/null 2>&1
    # The test's shell may still be writing its history into $WORK while the
    # server goes down; try again briefly rather than leave the folder.
    local try
    for try in 1 2 3 4 5; do
        rm -rf "$WORK" 2>/dev/null && break
        sleep 0.2
    done
}

tm() { tmux -L "$SOCKET" "$@"; }

# A session of the given size running a plain interactive shell (no line
# editing, so that the terminal modes the shell reads in are the ones tvx
# left behind) in the scratch folder, with drive C mapped onto it.
tmux_start() {
    local width=$1 height=$2
    tm -f /dev/null new-session -d -x "$width" -y "$height" -c "$DRIVE" \
        env -i PATH="$PATH" HOME="$WORK" HISTFILE=/dev/null TERM=tmux-256color LANG=C.UTF-8 \
        TVX_DRIVE_C="$DRIVE" PS1='tvx-test$ ' \
        bash --norc --noprofile --noediting -i
    tm set-option -g status off >/dev/null
    tmux_wait_for 'tvx-test$'
}

tmux_type() { tm send-keys "$@"; }

# Runs tvx at the prompt with the given DOS command text; its process id
# lands in $WORK/tvx.pid (outside drive C) and its exit status is printed as
# DONE-<status>.
tmux_run_tvx() {
    tm send-keys "sh -c 'echo \$\$ > ../tvx.pid; exec \"\$0\" \"\$@\"' '$TVX' $*; echo DONE-\$?" Enter
}

tvx_pid() { cat "$WORK/tvx.pid"; }

tmux_screen() { tm capture-pane -p "$@"; }

# One row of the screen (from 1), with its escape codes.
tmux_row_codes() { tm capture-pane -p -e | sed -n "$1p"; }

fail() {
    echo "FAIL: $*"
    echo "----- screen -----"
    tmux_screen 2>/dev/null
    echo "------------------"
    exit 1
}

# Waits until the screen shows the text (a fixed string).
tmux_wait_for() {
    local text=$1 deadline=$((SECONDS + WAIT_SECONDS))
    while [ $SECONDS -lt $deadline ]; do
        tmux_screen 2>/dev/null | grep -qF -- "$text" && return 0
        sleep 0.1
    done
    fail "the screen never showed: $text"
}

# Waits until the screen no longer shows the text.
tmux_wait_gone() {
    local text=$1 deadline=$((SECONDS + WAIT_SECONDS))
    while [ $SECONDS -lt $deadline ]; do
        tmux_screen 2>/dev/null | grep -qF -- "$text" || return 0
        sleep 0.1
    done
    fail "the screen kept showing: $text"
}

# Waits until a row (from 1) of the screen, escape codes included, matches
# an extended regular expression.
tmux_wait_row() {
    local row=$1 pattern=$2 deadline=$((SECONDS + WAIT_SECONDS))
    while [ $SECONDS -lt $deadline ]; do
        tmux_row_codes "$row" | grep -qE -- "$pattern" && return 0
        sleep 0.1
    done
    fail "row $row never matched /$pattern/: $(tmux_row_codes "$row" | cat -v)"
}

# After tvx has ended: the shell prompt is back and the terminal is in its
# normal modes again (line editing by the terminal, echo, signal keys).
tmux_expect_terminal_restored() {
    tmux_type 'stty -a | tr " " "\n" | grep -xE -- "-?(icanon|echo|isig)" | tr "\n" " "; echo MO""DES' Enter
    tmux_wait_for 'MODES'
    local modes
    modes=$(tmux_screen | grep -E -- '^-?isig' | tail -1)
    [ "$modes" = "isig icanon echo MODES" ] || fail "terminal modes after tvx: '$modes'"
    tmux_type 'echo typed-$((6 * 7))' Enter
    tmux_wait_for 'typed-42'
}
