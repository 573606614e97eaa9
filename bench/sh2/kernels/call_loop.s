! Calls and returns: BSR, JSR and RTS with work in their slots.
    .global _start
_start:
    mov.l   sub_at, r9
1:  bsr     sub
    add     #1, r1
    jsr     @r9
    add     #2, r1
    bra     1b
    add     #3, r1
sub:
    rts
    add     #4, r2
    .align 2
sub_at: .long sub
