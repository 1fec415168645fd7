; A tiny DOS program for the installer's tests: it writes WROTE.TXT in its
; current directory and ends. Built by the tests with nasm:
;   nasm -f bin -o WRITER.COM writer.asm          a .COM program (no header)
;   nasm -f bin -DEXE -o WRITER.EXE writer.asm    an .EXE with an MZ header
bits 16

%ifdef EXE
section header start=0
        db 'MZ'
        dw file_size % 512              ; bytes in the last 512-byte page
        dw (file_size + 511) / 512      ; pages in the file
        dw 0                            ; relocations
        dw 2                            ; header size in paragraphs
        dw 1000h                        ; paragraphs needed past the program: 64K for the stack
        dw 0FFFFh                       ; paragraphs wanted at most
        dw 0, 0FFFEh                    ; SS (relative) and SP
        dw 0                            ; checksum
        dw start, 0                     ; IP and CS (relative)
        dw 1Ch                          ; where the (empty) relocation table is
        dw 0                            ; overlay number
        times 32 - ($ - $$) db 0
section program follows=header vstart=0
%else
        org 100h
%endif

start:
        push cs                         ; the data lies in the code's segment
        pop ds
        mov ah, 3Ch                     ; create the file
        xor cx, cx
        mov dx, name
        int 21h
        jc failed
        mov bx, ax
        mov ah, 40h                     ; write the text
        mov cx, text_length
        mov dx, text
        int 21h
        jc failed
        mov ah, 3Eh                     ; close
        int 21h
        mov ax, 4C00h
        int 21h
failed:
        mov ax, 4C01h
        int 21h

name    db 'WROTE.TXT', 0
text    db 'GRIDFILL ran here', 13, 10
text_length equ $ - text

%ifdef EXE
file_size equ 32 + ($ - $$)
%endif
