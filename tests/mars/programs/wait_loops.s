! Wait loops as games write them, each ended by another part of the machine or by time,
! and two loops that look alike but must run pass by pass. Linked for SDRAM; each part
! starts at its own offset. Once out of its loop the master counts in R9 for ever, so
! the count at any moment tells when the loop ended; R10 says that it did.
        .text
        .global _start
_start:

! ---- 0x000: waits for communication word 0x20, which the slave (0x200) writes
        mov.l   k_sys, r0
        ldc     r0, gbr
1:      mov.w   @(0x20, gbr), r0
        tst     r0, r0
        bt      1b
        bra     done
        nop

! ---- 0x040: waits for communication word 0x22, which the 68000 writes
        .org    0x40
        mov.l   k_sys, r0
        ldc     r0, gbr
        mov     #0, r4
1:      mov.w   @(0x22, gbr), r0
        extu.w  r0, r0
        cmp/eq  r0, r4
        bt/s    1b                      ! the slot is a pass's too
        nop
        bra     done
        nop

! ---- 0x080: waits for communication word 0x24, which its command interrupt's handler
! writes
        .org    0x80
        mov.l   k_sys, r0
        ldc     r0, gbr
        mov.l   k_vbr, r0
        ldc     r0, vbr
        mov     #2, r0
        mov.b   r0, @(1, gbr)           ! command interrupts to the master
        mov     #0, r0
        ldc     r0, sr
1:      mov.w   @(0x24, gbr), r0
        cmp/eq  #0, r0
        bt      1b
        bra     done
        nop

! ---- 0x0C0: fills 101 words and waits for FEN to clear, the fill's own time
        .org    0xC0
        mov.l   k_vdp, r8
        mov.l   k_len, r0
        mov.b   r0, @(5, r8)
        mov     #0, r0
        mov.w   r0, @(6, r8)
        mov.w   r0, @(8, r8)            ! the fill starts
1:      mov.w   @(0x0A, r8), r0
        tst     #2, r0
        bf      1b
        bra     done
        nop

! ---- 0x100: reads a register that never changes, 100 times: its count moves each pass
        .org    0x100
        mov.l   k_sys, r0
        ldc     r0, gbr
        mov     #100, r5
1:      mov.w   @(0x26, gbr), r0
        dt      r5
        bf      1b
        bra     done
        nop

! ---- 0x140: each pass starts a fill of one word, which moves the fill address on
        .org    0x140
        mov.l   k_sys, r0
        ldc     r0, gbr
        mov.l   k_vdp, r8
        mov     #0, r0
        mov.b   r0, @(5, r8)
1:      mov.w   @(0x28, gbr), r0
        mov.w   r0, @(8, r8)
        tst     r0, r0
        bt      1b
        bra     done
        nop

done:   mov.l   k_done, r10
2:      add     #1, r9
        bra     2b
        nop

        .align  2
k_sys:  .long   0x20004000
k_vdp:  .long   0x20004100
k_vbr:  .long   0x06000400
k_len:  .long   100
k_done: .long   0x600D

! ---- 0x200, the slave: counts down a while, then writes communication word 0x20
        .org    0x200
        mov.l   k_sys2, r0
        ldc     r0, gbr
        mov.l   k_spin, r5
2:      add     #-1, r5
        cmp/pl  r5
        bt      2b
        mov     #1, r0
        mov.w   r0, @(0x20, gbr)
3:      add     #1, r9
        bra     3b
        nop

! ---- 0x240, the slave: idles
        .org    0x240
1:      bra     1b
        nop

! ---- 0x280: the master's command interrupt: clears it and writes word 0x24
        .org    0x280
        mov.l   r0, @-r15
        mov.w   r0, @(0x1A, gbr)
        mov     #1, r0
        mov.w   r0, @(0x24, gbr)
        mov.l   @r15+, r0
        rte
        nop

        .align  2
k_sys2: .long   0x20004000
k_spin: .long   1000

! ---- 0x2C0: after R5 passes of a count fills R4 + 1 words and waits for FEN to clear,
! so that the test moves the fill's end through every cycle of a pass
        .org    0x2C0
        mov.l   k_vdp2, r8
        mov     r4, r0
        mov.b   r0, @(5, r8)
        mov     #0, r0
        mov.w   r0, @(6, r8)
1:      add     #-1, r5
        nop
        cmp/pl  r5
        bt      1b                      ! 7 cycles a pass
        mov.w   r0, @(8, r8)            ! the fill starts
1:      mov.w   @(0x0A, r8), r0
        tst     #2, r0
        bf      1b
        bra     done
        nop

        .align  2
k_vdp2: .long   0x20004100

! ---- 0x300: the same with the FEN read in the slot of the BF/S that closes the loop, one
! cycle before the branch that takes the next pass
        .org    0x300
        mov.l   k_vdp3, r8
        mov     r4, r0
        mov.b   r0, @(5, r8)
        mov     #0, r0
        mov.w   r0, @(6, r8)
1:      add     #-1, r5
        nop
        cmp/pl  r5
        bt      1b
        mov.w   r0, @(8, r8)            ! the fill starts
        mov.w   @(0x0A, r8), r0
1:      tst     #2, r0
        bf/s    1b
        mov.w   @(0x0A, r8), r0
        bra     done
        nop

        .align  2
k_vdp3: .long   0x20004100

        .org    0x400 + 4 * 0x44
        .long   0x06000280
