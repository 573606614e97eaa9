! Code that rewrites instructions and then runs them: by the CPU itself, by the other CPU
! and by the DMA controller. Linked for SDRAM; each part starts at its own offset and ends
! on an idle loop.
        .text
        .global _start
_start:

! ---- 0x000, the CPU itself: a loop runs `again` once, rewrites it through the cached
! window and runs it again; then an instruction just ahead is rewritten through the
! cache-through window.
        mov.l   k_again, r3
        mov.w   k_mov2_r1, r4
        mov     #0, r5
        mov     #0, r6
again:  mov     #1, r1                  ! becomes MOV #2,R1 after the first pass
        add     r1, r6                  ! 1 + 2
        add     #1, r5
        mov.w   r4, @r3
        mov     #2, r0
        cmp/eq  r0, r5
        bf      again
        mov.l   k_ahead, r3
        mov.w   k_mov7_r7, r4
        mov.w   r4, @r3
        nop
ahead:  mov     #5, r7                  ! runs as MOV #7,R7
1:      bra     1b
        nop

        .align  2
k_again:   .long again
k_ahead:   .long ahead + 0x20000000
k_mov2_r1: .word 0xE102
k_mov7_r7: .word 0xE707

! ---- 0x100, the master: loops on `wait` until the slave rewrites it
        .org    0x100
        mov     #0, r8
wait:   mov     #0, r0                  ! the slave makes it MOV #1,R0
        add     #1, r8
        cmp/eq  #1, r0
        bf      wait
1:      bra     1b
        nop

! ---- 0x200, the slave: waits a while, then rewrites the master's loop
        .org    0x200
        mov.l   k_wait, r3
        mov.w   k_mov1_r0, r4
        mov.l   k_spin, r5
2:      add     #-1, r5
        cmp/pl  r5
        bt      2b
        mov.w   r4, @r3
1:      bra     1b
        nop

        .align  2
k_wait:    .long wait + 0x20000000
k_spin:    .long 300
k_mov1_r0: .word 0xE001

! ---- 0x300, the DMA controller: channel 0 copies one word over `copied`, at once
        .org    0x300
        mov.l   k_dmac, r1
        mov.l   k_source, r0
        mov.l   r0, @(0, r1)            ! SAR0
        mov.l   k_copied, r0
        mov.l   r0, @(4, r1)            ! DAR0
        mov     #1, r0
        mov.l   r0, @(8, r1)            ! TCR0
        mov.l   k_chcr, r0
        mov.l   r0, @(12, r1)           ! CHCR0: both fixed, words, auto request, on
copied: mov     #3, r9                  ! runs as MOV #9,R9
1:      bra     1b
        nop

        .align  2
k_dmac:    .long 0xFFFFFF80
k_source:  .long k_mov9_r9 + 0x20000000
k_copied:  .long copied + 0x20000000
k_chcr:    .long 0x0601
k_mov9_r9: .word 0xE909

! ---- 0x400, a CPU with nothing to do
        .org    0x400
1:      bra     1b
        nop
