; A still picture of one colour for the Master System family's open cases: mode 4 with the
; display on, VRAM cleared, every colour entry written with the bytes 0x0C, 0x00 in turn.
; The Master System takes one byte an entry (0x0C: green); the Game Gear two (0x000C: red).
    org 0
    di
    ld sp, 0xdff0
    ld hl, registers
    ld b, registers_end - registers
    ld c, 0xbf
    otir
    xor a               ; VRAM from 0
    out (0xbf), a
    ld a, 0x40
    out (0xbf), a
    ld bc, 0x4000
clear:
    xor a
    out (0xbe), a
    dec bc
    ld a, b
    or c
    jr nz, clear
    xor a               ; colour entries from 0
    out (0xbf), a
    ld a, 0xc0
    out (0xbf), a
    ld b, 32
colours:
    ld a, 0x0c
    out (0xbe), a
    xor a
    out (0xbe), a
    djnz colours
    ld a, 0x40          ; display on
    out (0xbf), a
    ld a, 0x81
    out (0xbf), a
    jr $
registers:              ; value, then 0x80 + register
    db 0x04, 0x80       ; mode 4
    db 0x00, 0x81       ; display off while VRAM is cleared
    db 0xff, 0x82       ; name table at 0x3800
    db 0xff, 0x85       ; sprite table at 0x3f00
    db 0xfb, 0x86
    db 0x00, 0x87       ; backdrop: sprite colour 0
    db 0x00, 0x88
    db 0x00, 0x89
    db 0xff, 0x8a
registers_end:
