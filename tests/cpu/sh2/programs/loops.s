! Counting loops as games write them, with more in the body than the idle forms take: a DT
! and a backward BF around an ADD, an XOR, a word store and an ADD #imm; then a backward
! BF/S whose delay slot adds. The 32-bit Windows build runs these words through its
! hand-written routines.
    .global _start
_start:
    mov.l   out, r14
    mov.l   words, r13
    mov     #10, r1         ! passes
    mov     #0, r2          ! running sum
    mov     #3, r3          ! its step
    mov     #0, r4          ! every sum XORed
1:  add     r3, r2
    xor     r2, r4
    mov.w   r2, @r13
    add     #2, r13
    dt      r1
    bf      1b
    mov     #5, r6          ! passes
    mov     #0, r7          ! the slot's sum
    mov     #0, r8          ! the body's count
2:  add     #1, r8
    dt      r6
    bf/s    2b
    add     #7, r7          ! runs on every pass, the last one too
    mov.l   r2, @r14        ! [0] 30
    mov.l   r4, @(4,r14)    ! [1] 0x15
    mov.l   r1, @(8,r14)    ! [2] 0
    mov.l   r13, @(12,r14)  ! [3] the words' end
    mov.l   r7, @(16,r14)   ! [4] 35
    mov.l   r8, @(20,r14)   ! [5] 5
    sleep

    .align 2
out:    .long 0x06020000
words:  .long 0x06020100
