; Walks the mapper as a game does and writes what it sees into work RAM:
; 0xC000-0xC00F the first byte of slot 2 after selecting banks 0-15 through 0xFFFF
; 0xC010 slot 1 after 0xFFFE = 3; 0xC011 cartridge RAM read back; 0xC012 slot 2 after
; switching the RAM off again; 0xC013 0xFF when done. Every bank's first byte holds its number.
    org 0
    di
    ld sp, 0xdff0
    ld hl, 0xc000
    ld b, 0
bank:
    ld a, b
    ld (0xffff), a
    ld a, (0x8000)
    ld (hl), a
    inc hl
    inc b
    ld a, b
    cp 16
    jr nz, bank
    ld a, 3
    ld (0xfffe), a
    ld a, (0x4000)
    ld (0xc010), a
    ld a, 0x08          ; cartridge RAM bank 0 at 0x8000
    ld (0xfffc), a
    ld a, 0x5a
    ld (0x8123), a
    ld a, (0x8123)
    ld (0xc011), a
    xor a
    ld (0xfffc), a
    ld a, (0x8000)
    ld (0xc012), a
    ld a, 0xff
    ld (0xc013), a
spin:
    jr spin
