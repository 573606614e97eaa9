! A DT/BF delay loop, then a BRA-to-itself idle loop.
    .global _start
_start:
    mov.l   out, r14
    mov.l   count, r1
1:  dt      r1
    bf      1b
    mov.l   r1, @r14        ! [0] 0
    mov     #1, r0
    mov.l   r0, @(4,r14)    ! [1] 1: past the loop
2:  bra     2b
    nop

    .align 2
out:    .long 0x06020000
count:  .long 1000
