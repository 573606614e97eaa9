! Interrupt acceptance from the program's side. The test raises level 10 (vector 0x50)
! before the start and level 12 (vector 0x51) while the program sleeps.
    .global _start
_start:
    mov.l   out, r14
    mov.l   vectors_at, r0
    ldc     r0, vbr
    mov     #0, r8
    mov     #0x30, r0
    ldc     r0, sr          ! I = 3: level 10 is taken before the next instruction
    mov.l   r8, @r14        ! [0] 1
    mov.l   r9, @(4,r14)    ! [1] SR seen by the handler
    sleep                   ! woken by level 12; its handler returns past the SLEEP
    mov.l   r8, @(8,r14)    ! [2] 17
    mov     #-16, r0
    ldc     r0, sr          ! I = 15
    sleep

level10:
    add     #1, r8
    stc     sr, r9
    rte
    nop

level12:
    add     #16, r8
    mov.l   @r15, r0
    add     #2, r0
    mov.l   r0, @r15
    rte
    nop

    .align 2
out:        .long 0x06020000
vectors_at: .long vectors
    .align 4
vectors:
    .skip   0x50 * 4
    .long   level10
    .long   level12
