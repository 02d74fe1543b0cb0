; TVX.EXE, the small DOS-side program that tvx writes with --install-dos-tvx.
;
; The menu maker itself runs on the host. Inside DOS, a menu's batch file
; calls TVX in two places: the remake line ("TVX 1 A N", "TVX 2 ...") when
; Z-Z.ANS is missing, and the space bar ("TVX 9"). Called by the remake line
; with Z-Z.ANS missing, this program writes a plain Z-Z.ANS that lists the
; menu's keys and commands as read from the Z-Z.BAT beside it, so the batch
; file shows a working menu instead of calling TVX for ever. Called any
; other way, it says that the menu maker runs on the host and waits for a
; key. Its presence on the DOS PATH also marks the folder for TVX.CNF and
; Z-KEY.COM.
;
; Assemble: nasm -f bin -o TVX.EXE tvx.asm. The image is a small-model MZ
; program, so every DOS loads it as an .EXE: one 64 KB segment holds the
; code, the buffers and the stack.

        bits 16
        cpu 8086

BAT_BUF     equ 0x2000          ; Z-Z.BAT is read here ...
BAT_MAX     equ 0xC000          ; ... at most this many bytes of it
OUT_BUF     equ 0xE000          ; the screen file is built here
ENTRIES     equ 0xF000          ; per selection: key, text offset, length
MAX_ENTRIES equ 90
ROWS_MAX    equ 23              ; screen rows for the list (25 less 2)
STACK_TOP   equ 0xFFFE

; ---------------------------------------------------------------- MZ header
section header start=0
        db 'MZ'
        dw file_size % 512                  ; bytes in the last page
        dw (file_size + 511) / 512          ; pages in the file
        dw 0                                ; relocations
        dw 2                                ; header paragraphs
        dw (0x10000 - image_size + 15) / 16 ; paragraphs needed past the image
        dw 0xFFFF                           ; paragraphs wanted at most
        dw 0                                ; SS, relative to the image
        dw STACK_TOP                        ; SP
        dw 0                                ; checksum
        dw start                            ; IP
        dw 0                                ; CS, relative to the image
        dw 0x1C                             ; offset of the (empty) relocation table
        dw 0                                ; overlay number
        times 32 - ($ - $$) db 0

; ---------------------------------------------------------------- program
section program follows=header vstart=0

start:
        mov ax, cs                  ; DS = the program's segment; ES = the PSP
        mov ds, ax

        ; The first non-blank byte of the command tail picks the mode.
        mov si, 0x81
        xor ch, ch
        mov cl, [es:0x80]
.skip:  jcxz note
        mov al, [es:si]
        inc si
        dec cx
        cmp al, ' '
        je .skip
        cmp al, 9
        je .skip
        cmp al, '1'
        je remake
        cmp al, '2'
        je remake
        jmp note

; ---- "TVX 1 ..." or "TVX 2 ...": a plain screen when Z-Z.ANS is missing
remake:
        mov ax, ds
        mov es, ax
        mov ax, 0x4300              ; get attributes: does Z-Z.ANS exist?
        mov dx, ans_name
        int 0x21
        jnc note                    ; it does: nothing to remake here

        mov ax, 0x3D00              ; open Z-Z.BAT for reading
        mov dx, bat_name
        int 0x21
        jc note
        mov bx, ax
        mov ah, 0x3F
        mov cx, BAT_MAX
        mov dx, BAT_BUF
        int 0x21
        jnc .read
        xor ax, ax
.read:  mov [bat_len], ax
        mov ah, 0x3E
        int 0x21

        call parse_batch
        call build_screen

        mov ah, 0x3C                ; create Z-Z.ANS
        xor cx, cx
        mov dx, ans_name
        int 0x21
        jc quit                     ; the batch file then ends with its message
        mov bx, ax
        mov ah, 0x40
        mov cx, [out_len]
        mov dx, OUT_BUF
        int 0x21
        mov ah, 0x3E
        int 0x21
quit:   mov ax, 0x4C00
        int 0x21

; ---- any other call: the note, then one key
note:
        mov ax, cs
        mov ds, ax
        mov ah, 0x09
        mov dx, note_text
        int 0x21
        xor ah, ah                  ; wait for a whole key, extended ones too
        int 0x16
        jmp quit

; parse_batch: fills ENTRIES from the BAT_BUF lines. A line ":N" with N from
; 33 to 126 is the label of the selection whose key has code N; the line
; after it is "echo " and the command (the text shown), another command
; (an extra command alone) or "goto :3" (no command: left out).
parse_batch:
        mov si, BAT_BUF
        mov bx, si
        add bx, [bat_len]           ; BX = end of the text
        mov di, ENTRIES
        mov word [entry_count], 0
.line:  cmp si, bx
        jae .done
        call line_end               ; DX = end of the line at SI
        cmp byte [si], ':'
        jne .next
        ; the label's number: two or three digits and nothing else
        push si
        inc si
        xor ax, ax
.digit: cmp si, dx
        jae .number
        mov cl, [si]
        sub cl, '0'
        cmp cl, 9
        ja .notnum
        mov ch, 10
        mul ch                      ; AX = AL * 10
        add al, cl
        adc ah, 0
        inc si
        cmp ax, 126                 ; a key code at most, so AL * 10 fits
        jbe .digit
.notnum:
        pop si
        jmp .next
.number:
        pop si
        cmp ax, 33
        jb .next
        cmp ax, 126
        ja .next
        cmp word [entry_count], MAX_ENTRIES
        jae .done
        mov [di], al                ; the key
        ; the line after the label
        call next_line              ; SI = the following line
        cmp si, bx
        jae .done
        call line_end
        mov cx, dx
        sub cx, si                  ; CX = its length
        push di
        mov di, goto3
        call starts_with            ; "goto :3" with nothing after it
        pop di
        jne .take
        cmp cx, goto3_len
        je .next
.take:  push di
        mov di, echo_word
        call starts_with
        pop di
        jne .store
        add si, echo_len            ; show the text after "echo "
        sub cx, echo_len
.store: mov [di + 1], si
        mov [di + 3], cx
        add di, 5
        inc word [entry_count]
        call line_end
.next:  call next_line
        jmp .line
.done:  ret

; line_end: DX = the first CR or LF at or after SI (or BX, the end).
line_end:
        mov dx, si
.scan:  cmp dx, bx
        jae .end
        push si
        mov si, dx
        mov al, [si]
        pop si
        cmp al, 13
        je .end
        cmp al, 10
        je .end
        inc dx
        jmp .scan
.end:   ret

; next_line: SI = the start of the line after the one ending at DX.
next_line:
        mov si, dx
        cmp si, bx
        jae .end
        cmp byte [si], 13
        jne .lf
        inc si
        cmp si, bx
        jae .end
.lf:    cmp byte [si], 10
        jne .end
        inc si
.end:   ret

; starts_with: ZF set when the text at SI (length CX) begins with the
; zero-terminated word at DI, letters compared without case.
starts_with:
        push si
        push cx
.cmp:   mov al, [di]
        or al, al
        jz .yes
        jcxz .no
        mov ah, [si]
        or ax, 0x2020               ; lower case for letters; blanks and ':' stay
        cmp al, ah
        jne .no
        inc si
        inc di
        dec cx
        jmp .cmp
.no:    or sp, sp                   ; ZF clear (SP is never 0)
        jmp .ret
.yes:   xor ax, ax                  ; ZF set
.ret:   pop cx
        pop si
        ret

; build_screen: the plain screen in OUT_BUF: the line about the host, the
; selections in up to four columns of at most 23 rows, and the prompt
; without a line end, as the real screen ends: 25 rows at most.
build_screen:
        mov di, OUT_BUF
        mov si, head_text
        call put_text
        mov ax, [entry_count]
        ; columns = 1 to 4 for up to 23, 46, 69 and 90 selections
        xor bx, bx
.cols:  inc bx
        cmp bx, 4
        jae .fit
        mov cx, bx
        push ax
        mov al, ROWS_MAX
        mul cl
        mov cx, ax
        pop ax
        cmp ax, cx
        ja .cols
.fit:   mov [columns], bx
        mov al, [col_width + bx - 1]
        xor ah, ah
        mov [width], ax
        ; rows = ceil(count / columns)
        mov ax, [entry_count]
        add ax, bx
        dec ax
        xor dx, dx
        div bx
        mov [rows], ax
        mov word [row], 0
.row:   mov ax, [row]
        cmp ax, [rows]
        jae .prompt
        mov [line_start], di
        mov word [column], 0
.col:   mov ax, [column]
        cmp ax, [columns]
        jae .endrow
        mul word [rows]
        add ax, [row]               ; AX = the entry of this cell
        cmp ax, [entry_count]
        jae .endrow
        mov cx, 5
        mul cx
        add ax, ENTRIES
        mov si, ax
        ; pad to the column's start
        mov ax, [column]
        mul word [width]
        add ax, [line_start]
.pad:   cmp di, ax
        jae .cell
        mov byte [di], ' '
        inc di
        jmp .pad
.cell:  mov al, [si]                ; the key, a blank and the text
        stosb
        mov al, ' '
        stosb
        mov cx, [si + 3]
        mov ax, [width]
        sub ax, 3
        cmp cx, ax
        jbe .copy
        mov cx, ax
.copy:  mov si, [si + 1]
        rep movsb
        inc word [column]
        jmp .col
.endrow:
        mov al, 13
        stosb
        mov al, 10
        stosb
        inc word [row]
        jmp .row
.prompt:
        mov si, prompt_text
        call put_text
        sub di, OUT_BUF
        mov [out_len], di
        ret

; put_text: copies the zero-terminated text at SI to DI.
put_text:
        lodsb
        or al, al
        jz .end
        stosb
        jmp put_text
.end:   ret

; ---------------------------------------------------------------- data
ans_name    db 'Z-Z.ANS', 0
bat_name    db 'Z-Z.BAT', 0
goto3       db 'goto :3', 0
goto3_len   equ 7
echo_word   db 'echo ', 0
echo_len    equ 5
col_width   db 80, 40, 26, 20
head_text   db 'Z-Z.ANS was missing: run tvx on the host in this folder for the real screen.'
            db 13, 10, 0
prompt_text db ' Press a Choice: ', 0
note_text   db 'TVX: the menu maker runs on the host, not inside DOS: run tvx there in this', 13, 10
            db 'folder to make or change its menu. Press a key to go back.', 13, 10, '$'

bat_len     dw 0
out_len     dw 0
entry_count dw 0
columns     dw 0
width       dw 0
rows        dw 0
row         dw 0
column      dw 0
line_start  dw 0

program_end:
image_size  equ program_end - start
file_size   equ image_size + 32
