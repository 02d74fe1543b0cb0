; MORE.COM, a small MORE that tvx writes beside TVX.EXE with --install-dos-tvx.
;
; DOSBox's own shell has no MORE, and it runs no pipe, but it does give a
; program a file as standard input: "more < README.TXT". This program copies
; standard input to standard output, and after each 24 screen lines waits for
; a key with "-- More --" on the last line. The key comes from the keyboard
; (BIOS), never from standard input, which is the file. Escape or Ctrl-C ends
; it early; the end of the input (or a Ctrl-Z in it) ends it. Lines longer
; than the screen count as the rows they wrap onto. It also works at the end
; of a pipe under a COMMAND.COM ("type README.TXT | more").
;
; Assemble: nasm -f bin -o MORE.COM more.asm.

        bits 16
        cpu 8086
        org 0x100

PAGE_LINES  equ 24              ; screen lines between two waits
SCREEN_COLS equ 80
BUF_SIZE    equ 4096

start:
        jmp read_more
signature:
        ; --install-dos-tvx knows a MORE.COM of its own by this text and
        ; never writes over another one.
        db 'Kalvorin MORE', 0

read_more:
        mov ah, 0x3F                ; read standard input
        xor bx, bx
        mov cx, BUF_SIZE
        mov dx, buffer
        int 0x21
        jc finish
        or ax, ax
        jz finish                   ; end of the input
        mov cx, ax
        mov si, buffer
.next:  lodsb
        cmp al, 0x1A                ; Ctrl-Z ends a DOS text file
        je finish
        cmp word [lines], PAGE_LINES
        jb .show
        call wait_for_key           ; only when more is to come
.show:  call show_char
        loop .next
        jmp read_more

finish:
        mov ax, 0x4C00
        int 0x21

; Writes the byte in AL to standard output and follows the cursor: a line
; is counted at each line feed and at each wrap past the last column.
show_char:
        push cx
        push si
        mov dl, al
        mov ah, 0x02
        int 0x21
        mov al, dl
        cmp al, 10
        je .line
        cmp al, 13
        je .column_0
        cmp al, 8
        je .back
        cmp al, 9
        je .tab
        inc byte [column]
        jmp .wrap
.tab:   mov al, [column]            ; DOS expands a tab to the next stop of 8
        add al, 8
        and al, 0xF8
        mov [column], al
.wrap:  cmp byte [column], SCREEN_COLS
        jb .done
        sub byte [column], SCREEN_COLS
        inc word [lines]
        jmp .done
.back:  cmp byte [column], 0
        je .done
        dec byte [column]
        jmp .done
.line:  inc word [lines]
.column_0:
        mov byte [column], 0
.done:  pop si
        pop cx
        ret

; Shows the prompt, waits for a key and takes the prompt away again; Escape
; or Ctrl-C ends the program there.
wait_for_key:
        push ax
        mov ah, 0x09
        mov dx, prompt
        int 0x21
        xor ah, ah                  ; BIOS: wait for a key
        int 0x16
        cmp al, 27
        je .stop
        cmp al, 3
        je .stop
        mov ah, 0x09
        mov dx, unprompt
        int 0x21
        mov word [lines], 0
        mov byte [column], 0
        pop ax
        ret
.stop:  mov ah, 0x09
        mov dx, newline
        int 0x21
        jmp finish

prompt:     db '-- More --$'
unprompt:   db 13, '          ', 13, '$'
newline:    db 13, 10, '$'
lines:      dw 0
column:     db 0

buffer:
