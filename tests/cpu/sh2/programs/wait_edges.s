! Loops that poll the word at FLAG, which the interrupt's handler sets, each part at its
! own offset: two that the wait-loop skip may take, and loops that look like them but
! differ from pass to pass in a register or a store. Once out of its loop the CPU counts
! in R9 for ever and R10 says that it left. Stores go to STORE in SDRAM or to the I/O words
! at GBR + 0x20 (the boot ROM's region: written nowhere, but counted by the test).
        .text
        .global _start
_start:

! ---- 0x000: reads and a test alone
        bsr     setup
        nop
1:      mov.l   @r1, r0
        tst     r0, r0
        bt      1b
        bra     done
        nop

! ---- 0x040: a count in a register other than the one polled
        .org    0x40
        bsr     setup
        nop
1:      mov.l   @r1, r0
        add     #1, r3
        tst     r0, r0
        bt      1b
        bra     done
        nop

! ---- 0x080: the stack pointer moves each pass
        .org    0x80
        bsr     setup
        nop
1:      mov.l   @r1, r0
        add     #-4, r15
        tst     r0, r0
        bt      1b
        bra     done
        nop

! ---- 0x0C0: a store to memory first
        .org    0xC0
        bsr     setup
        nop
1:      mov.l   r3, @r2
        mov.l   @r1, r0
        tst     r0, r0
        bt      1b
        bra     done
        nop

! ---- 0x100: an I/O write first
        .org    0x100
        bsr     setup
        nop
1:      mov.w   r0, @(0x20, gbr)
        mov.l   @r1, r0
        tst     r0, r0
        bt      1b
        bra     done
        nop

! ---- 0x140: BT/S with a store to memory in its slot
        .org    0x140
        bsr     setup
        nop
1:      mov.l   @r1, r0
        tst     r0, r0
        bt/s    1b
        mov.l   r3, @r2
        bra     done
        nop

! ---- 0x180: BF/S with an I/O write in its slot
        .org    0x180
        bsr     setup
        nop
1:      mov.l   @r1, r0
        cmp/pl  r0
        bf/s    1b
        mov.w   r0, @(0x22, gbr)
        bra     done
        nop

! ---- 0x1C0: BT/S with an empty slot
        .org    0x1C0
        bsr     setup
        nop
1:      mov.l   @r1, r0
        tst     r0, r0
        bt/s    1b
        nop
        bra     done
        nop

done:   mov.l   k_done, r10
2:      add     #1, r9
        bra     2b
        nop

! R1 the flag, R2 the store's address, R3 its value, GBR the I/O words, interrupts on.
setup:  mov.l   k_flag, r1
        mov.l   k_store, r2
        mov     #0x55, r3
        mov.l   k_io, r0
        ldc     r0, gbr
        mov.l   k_vbr, r0
        ldc     r0, vbr
        mov     #0, r0
        ldc     r0, sr
        rts
        nop

        .align  2
k_flag: .long   0x06010000
k_store: .long  0x06010004
k_io:   .long   0x20004000
k_vbr:  .long   0x06000800
k_done: .long   0x600D

! ---- the interrupt (vector 0x40): sets the flag
        .org    0x300
handler:
        mov.l   r4, @-r15
        mov.l   r5, @-r15
        mov.l   k_flag2, r4
        mov     #1, r5
        mov.l   r5, @r4
        mov.l   @r15+, r5
        mov.l   @r15+, r4
        rte
        nop
        .align  2
k_flag2: .long  0x06010000

        .org    0x800 + 4 * 0x40
        .long   handler
