! A long copy in SDRAM with a delayed loop branch.
    .global _start
_start:
    mov.l   src, r4
    mov.l   dst, r5
    mov     #64, r6
1:  mov.l   @r4+, r0
    mov.l   r0, @r5
    dt      r6
    bf/s    1b
    add     #4, r5
    bra     _start
    nop
    .align 2
src: .long 0x06010000
dst: .long 0x06018000
