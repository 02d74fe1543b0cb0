# Shared by the DOSBox end-to-end checks: the real dosbox package on a
# private X server (Xvfb), with a configuration and HOME of its own, keys
# typed into its window with xdotool one at a time, and evidence that the
# DOS side writes onto the mounted folder or shows on DOSBox's screen.
#
# A check that cannot start Xvfb or DOSBox at all ends with status 77, which
# CTest reports as skipped, and says why; every other problem fails it.

tvx=$(realpath "${1:?usage: $0 path/to/tvx ...}")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
xvfb_pid=""
dosbox_pid=""
window=""

skip() {
    echo "SKIPPED: $*"
    exit 77
}

fail() {
    echo "FAIL: $*"
    if [[ -s "$work/dosbox.log" ]]; then
        echo "--- DOSBox output:"
        grep -v '^ALSA lib' "$work/dosbox.log" | tail -20
    fi
    exit 1
}

stop_dosbox() {
    if [[ -n "$dosbox_pid" ]]; then
        kill "$dosbox_pid" 2>/dev/null
        wait "$dosbox_pid" 2>/dev/null
    fi
    dosbox_pid=""
    window=""
}

cleanup() {
    stop_dosbox
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

for program in dosbox Xvfb xdotool python3; do
    command -v "$program" >/dev/null || skip "$program is not installed (Debian packages dosbox, xvfb, xdotool)"
done

# -noreset: without it the server resets when its last client leaves, and
# the next DOSBox cannot open the display.
Xvfb -noreset -nolisten tcp -displayfd 3 -screen 0 800x600x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
done
[[ -s "$work/display" ]] || skip "Xvfb did not start: $(tail -3 "$work/xvfb.log")"
export DISPLAY=":$(head -1 "$work/display")"
mkdir -p "$work/home"
# tvx too gets this HOME: the developer's own DOSBox configuration must not
# decide the drives of a check.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"

# A DOSBox configuration for this X server, with the given [autoexec] lines.
dosbox_conf() {
    printf '[sdl]\nusescancodes=false\n'
    printf '[dosbox]\nmemsize=16\ncaptures=%s\n' "$work/capture"
    printf '[cpu]\ncore=normal\ncycles=max\n'
    printf '[mixer]\nnosound=true\n[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n'
    printf '[sblaster]\nsbtype=none\n[gus]\ngus=false\n[midi]\nmpu401=none\n'
    printf '[dos]\nkeyboardlayout=none\n'
    printf '[autoexec]\n'
    printf '%s\n' "$@"
}

# Starts DOSBox with the given [autoexec] lines and waits for its window.
start_dosbox() {
    dosbox_conf "$@" >"$work/dosbox.conf"
    start_dosbox_with -conf "$work/dosbox.conf"
}

# Starts DOSBox with the given arguments (none: it reads the configuration
# of this HOME, as a user's DOSBox does) in that HOME, and waits for its
# window.
start_dosbox_with() {
    (cd "$work/home" && SDL_AUDIODRIVER=dummy exec dosbox "$@") >"$work/dosbox.log" 2>&1 &
    dosbox_pid=$!
    for _ in $(seq 100); do
        window=$(xdotool search --name '^DOSBox' 2>/dev/null | head -1)
        [[ -n "$window" ]] && return 0
        kill -0 "$dosbox_pid" 2>/dev/null || break
        sleep 0.1
    done
    skip "DOSBox did not open its window: $(grep -v '^ALSA lib' "$work/dosbox.log" | tail -3)"
}

# Waits up to 10 s for DOSBox to end by itself (the autoexec's "exit").
wait_dosbox_end() {
    for _ in $(seq 100); do
        kill -0 "$dosbox_pid" 2>/dev/null || {
            wait "$dosbox_pid" 2>/dev/null
            dosbox_pid=""
            return 0
        }
        sleep 0.1
    done
    fail "DOSBox did not end: ${1:-the batch file did not return}"
}

# The X key that types a character on a US layout. xdotool's own mapping of
# a shifted character sends it without Shift to a window it does not focus
# ("$" arrives as "4"), so shifted characters name Shift themselves.
key_for_char() {
    local ch="$1" shifted='!"#$%&()*+:<>?@^_{|}~'
    local names=(1 apostrophe 3 4 5 7 9 0 8 equal semicolon comma period slash 2 6 minus bracketleft
        backslash bracketright grave)
    local plain=("'" apostrophe "," comma "-" minus "." period "/" slash ";" semicolon "=" equal
        "[" bracketleft "\\" backslash "]" bracketright '`' grave)
    case "$ch" in
    [[:lower:][:digit:]]) echo "$ch"; return ;;
    [[:upper:]]) echo "shift+${ch,,}"; return ;;
    esac
    local i
    for ((i = 0; i < ${#shifted}; i++)); do
        [[ "${shifted:i:1}" == "$ch" ]] && { echo "shift+${names[i]}"; return; }
    done
    for ((i = 0; i < ${#plain[@]}; i += 2)); do
        [[ "${plain[i]}" == "$ch" ]] && { echo "${plain[i + 1]}"; return; }
    done
    fail "no key for character \"$ch\""
}

# Types keys one at a time, some tenths of a second apart: a named key
# (space, Escape) or one printable character.
press() {
    local key
    for key in "$@"; do
        ((${#key} == 1)) && key=$(key_for_char "$key")
        xdotool key --window "$window" "$key" 2>/dev/null
        sleep 0.3
    done
}

# Waits up to 10 s for a host file to exist.
wait_file() {
    for _ in $(seq 100); do
        [[ -e "$1" ]] && return 0
        sleep 0.1
    done
    fail "no $1: ${2:-}"
}

# Waits up to 5 s until DOSBox's screen shows every given text.
screen_shows() {
    local status
    for _ in $(seq 25); do
        python3 "$here/screen_has.py" "$dosbox_pid" "$@" 2>/dev/null
        status=$?
        ((status == 0)) && return 0
        ((status == 2)) && break
        sleep 0.2
    done
    python3 "$here/screen_has.py" "$dosbox_pid" "$@" || fail "DOSBox's screen lacks the texts above"
}

# Whether DOSBox's screen shows none of the given texts now.
screen_lacks() {
    local text
    for text in "$@"; do
        python3 "$here/screen_has.py" "$dosbox_pid" "$text" 2>/dev/null
        case $? in
        0) fail "DOSBox's screen still shows \"$text\"" ;;
        2) python3 "$here/screen_has.py" "$dosbox_pid" "$text"; fail "DOSBox's screen cannot be read" ;;
        esac
    done
}

# The key of the selection whose echo line in a Z-Z.BAT is "echo COMMAND":
# the character whose code is the block's label.
key_of() {
    local bat="$1" command="$2"
    python3 - "$bat" "$command" <<'PY'
import sys
lines = open(sys.argv[1], "rb").read().decode("cp437").split("\r\n")
for i, line in enumerate(lines[:-1]):
    if line.startswith(":") and line[1:].isdigit() and lines[i + 1] == "echo " + sys.argv[2]:
        print(chr(int(line[1:])))
        sys.exit(0)
sys.exit(1)
PY
}
