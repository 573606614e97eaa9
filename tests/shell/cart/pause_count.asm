; A Master System program that counts the Pause button's interrupts, as a game with a pause
; handler does, and tells whether one came before its own first instruction.
; 0xC010: 1 once the program has started; 0xC011: 1 when an interrupt came before that;
; 0xC012: the interrupts counted. (0xC000 holds what the BIOS leaves there.)
    org 0
    di
    ld sp, 0xdff0
    ld a, 1
    ld (0xc010), a
    jr $
    ds 0x66 - $, 0xff
nmi:
    push af
    ld a, (0xc010)
    or a
    jr nz, started
    ld a, 1
    ld (0xc011), a
started:
    ld a, (0xc012)
    inc a
    ld (0xc012), a
    pop af
    retn
