#!/usr/bin/env bash
# A "Type FILE | more" selection pages the file in DOSBox's own shell: the
# DOSBox form of the batch file runs "more < FILE", which that shell reads,
# with the MORE.COM that --install-dos-tvx puts beside TVX.EXE (a stand-in
# of the same kind, assembled here, where it puts none). The echo line shows
# the command without the pipe.
set -u
source "$(dirname "$0")/lib.bash"
command -v nasm >/dev/null || skip "nasm is not installed (Debian package nasm)"

c="$work/C"
mkdir -p "$c/UTIL" "$c/MENU"
for i in $(seq -w 1 60); do printf 'row-%s\r\n' "$i"; done >"$c/MENU/README.TXT"
export TVX_DRIVE_C="$c" TVX_PATH='C:\UTIL' TVX_DOS_SHELL=dosbox
(cd "$c" && "$tvx" --install-dos-tvx 'C:\UTIL' >/dev/null) || fail "--install-dos-tvx failed"
if [[ ! -e "$c/UTIL/MORE.COM" ]]; then
    # Copies standard input to the screen and waits for a key (through the
    # BIOS: standard input is the file) after every 23 lines.
    cat >"$work/more.asm" <<'ASM'
        org 0x100
next:   mov ah, 0x3F
        xor bx, bx
        mov cx, 1
        mov dx, byte_in
        int 0x21
        jc done
        or ax, ax
        jz done
        mov dl, [byte_in]
        cmp dl, 0x1A
        je done
        mov ah, 0x02
        int 0x21
        cmp byte [byte_in], 10
        jne next
        inc byte [count]
        cmp byte [count], 23
        jb next
        mov byte [count], 0
        mov ah, 0x09
        mov dx, prompt
        int 0x21
        xor ah, ah
        int 0x16
        mov ah, 0x09
        mov dx, crlf
        int 0x21
        jmp next
done:   mov ax, 0x4C00
        int 0x21
prompt  db '-- More --$'
crlf    db 13, 10, '$'
count   db 0
byte_in db 0
ASM
    nasm -f bin -o "$c/UTIL/MORE.COM" "$work/more.asm" || fail "nasm could not assemble the stand-in MORE.COM"
fi
(cd "$c/MENU" && "$tvx" 1 A N </dev/null) || fail "tvx 1 A N failed"
bat="$c/MENU/Z-Z.BAT"
key=$(key_of "$bat" "Type README.TXT") || fail "no selection echoing \"Type README.TXT\" in Z-Z.BAT"
grep -qF $'\r\nmore < README.TXT\r\n' "$bat" || fail "the selection is not written as more < README.TXT"

mapfile -t autoexec < <(cd "$c/MENU" && "$tvx" --dosbox-autoexec)
start_dosbox "${autoexec[@]}" 'call z-z' 'echo done>C:\DONE.TXT'
screen_shows "README  .TXT" "Press a Choice:"
press "$key"
screen_shows "row-01" "row-20"
sleep 1
screen_lacks "row-60"
for _ in 1 2 3 4; do
    python3 "$here/screen_has.py" "$dosbox_pid" "row-60" 2>/dev/null && break
    press space
    sleep 0.5
done
screen_shows "row-60"
press space  # the selection's Z-key
screen_shows "README  .TXT" "Press a Choice:"
press Escape
wait_file "$c/DONE.TXT" "Escape did not end the menu"
echo "PASS"
