; Reads the status port on both sides of the frame flag's moment: line 1 starts at
; T-state 228 and the flag rises 38 T-states into it (266), the frame interrupt 14 later.
; 0xC000: the status at T-state 262 of the first frame after the reset.
; 0xC001: the status at T-state 270 of the second frame (59,736 + 270 = 60,006).
    org 0
    di                  ; T 0
    ds 61, 0            ; 61 nops from T 4
    ld a, 0             ; T 248
    ld a, 0             ; T 255
    in a, (0xbf)        ; T 262
    ld (0xc000), a      ; T 273
    in a, (0xbf)        ; T 286: clears the first frame's flag
    ld hl, 2487         ; T 297
delay:                  ; 24 T-states a pass, from T 307 to 59,995
    dec hl
    ld a, h
    or l
    jp nz, delay
    ld a, 0             ; T 59,995
    nop                 ; T 60,002
    in a, (0xbf)        ; T 60,006
    ld (0xc001), a
    jr $
