; Counts the line interrupts between frame interrupts and records the V counter of each,
; and counts pause NMIs. The line counter reload (R10) is the byte at 'reload'.
; 0xC080..: line interrupts before each frame interrupt, one byte per frame
; 0xC100..: the V counter seen by each line interrupt
; 0xC010: NMIs taken
ptr:    equ 0xc000
fptr:   equ 0xc002
lines:  equ 0xc004
nmis:   equ 0xc010

    org 0
    di
    im 1
    ld sp, 0xdff0
    jp main

    ds 0x38 - $, 0
irq:
    push af
    push hl
    in a, (0xbf)
    and 0x80
    jr nz, frame
    in a, (0x7e)
    ld hl, (ptr)
    ld (hl), a
    inc hl
    ld (ptr), hl
    ld hl, lines
    inc (hl)
    jr done
frame:
    ld hl, (fptr)
    ld a, (lines)
    ld (hl), a
    inc hl
    ld (fptr), hl
    xor a
    ld (lines), a
done:
    pop hl
    pop af
    ei
    reti

    ds 0x66 - $, 0
nmi:
    push hl
    ld hl, nmis
    inc (hl)
    pop hl
    retn

main:
    ld hl, 0xc100
    ld (ptr), hl
    ld hl, 0xc080
    ld (fptr), hl
    xor a
    ld (lines), a
    ld (nmis), a
    ld a, (reload)
    out (0xbf), a
    ld a, 0x8a
    out (0xbf), a
    ld a, 0x36          ; mode 4, line interrupts on
    out (0xbf), a
    ld a, 0x80
    out (0xbf), a
    ld a, 0xe0          ; display and frame interrupts on
    out (0xbf), a
    ld a, 0x81
    out (0xbf), a
    ei
loop:
    halt
    jr loop

    ds 0x200 - $, 0
reload:
    db 5
