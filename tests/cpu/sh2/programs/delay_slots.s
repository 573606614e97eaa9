! Every delayed branch with a slot that logs a step: the log at 0x06020000 must read
! 1, 2, ... in order, with no 9 (the instruction a taken branch skips).
    .global _start
    .macro LOG reg
    mov.b   \reg, @r14
    add     #1, r14
    .endm
_start:
    mov.l   out, r14
    bsr     sub
    mov     #1, r1          ! slot: runs before the subroutine
    LOG     r1              ! 3, set in the RTS slot
    mov     #0, r0
    cmp/eq  #0, r0
    bt/s    1f
    mov     #4, r1          ! slot of a taken BT/S
    mov     #9, r1
1:  LOG     r1
    bf/s    2f              ! not taken: the slot runs as the next instruction
    mov     #5, r1
2:  LOG     r1
    mova    target, r0
    jmp     @r0
    mov     #6, r1
    mov     #9, r1
    .align 2
target:
    LOG     r1
    mov     #(braf_to - braf_at - 4), r0
braf_at:
    braf    r0
    mov     #7, r1
    mov     #9, r1
braf_to:
    LOG     r1
    mov.l   sub2_at, r0
    jsr     @r0
    mov     #8, r1
    LOG     r1              ! 10, set by sub2
    mov     #(bsrf_to - bsrf_at - 4), r0
bsrf_at:
    bsrf    r0
    mov     #11, r1
    LOG     r1              ! 13, set by the RTS slot of bsrf_to
    bra     3f
    mov     #14, r1
    mov     #9, r1
3:  LOG     r1
    sleep

sub:
    LOG     r1              ! 1
    mov     #2, r1
    LOG     r1              ! 2
    rts
    mov     #3, r1

sub2:
    LOG     r1              ! 8
    mov     #9, r1
    add     #1, r1
    rts
    nop

bsrf_to:
    LOG     r1              ! 11
    mov     #12, r1
    LOG     r1              ! 12
    rts
    mov     #13, r1

    .align 2
out:    .long 0x06020000
sub2_at: .long sub2
