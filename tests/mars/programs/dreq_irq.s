! The master takes four words from the 68000 through DMA channel 0 (DREQ, source the FIFO
! at 0x20004012) with the channel's interrupt enabled, and waits in a loop for the
! transfer-end handler before it tells the 68000 it is done, as 32X programs do.
! Linked for SDRAM at 0x06000000; 0x100 holds an idle loop for the slave, 0x200 the
! vector table. Communication word 0 (0x20004020): "RD" once the channel
! is armed, "OK" after the handler ran. The handler counts itself in R8 and keeps the
! CHCR0 it saw in R9.
        .equ    kVector, 0x48
        .text
        .global _start
_start:
        mov.l   k_vbr, r0
        ldc     r0, vbr
        mov     #0, r8
        mov     #0, r9
        mov.l   k_ipra, r1
        mov.w   k_dmac_level, r0
        mov.w   r0, @r1                 ! IPRA: the DMA controller at level 10
        mov.l   k_dmac, r1
        mov.l   k_fifo, r0
        mov.l   r0, @(0, r1)            ! SAR0: the 68000's FIFO
        mov.l   k_buffer, r0
        mov.l   r0, @(4, r1)            ! DAR0
        mov     #4, r0
        mov.l   r0, @(8, r1)            ! TCR0: four words
        mov     #kVector, r0
        mov.l   r0, @(0x20, r1)         ! VCRDMA0
        mov     #1, r0
        mov.l   r0, @(0x30, r1)         ! DMAOR: DME
        mov.l   k_chcr, r0
        mov.l   r0, @(12, r1)           ! CHCR0: destination +2, words, DREQ, IE, DE
        mov     #0, r0
        ldc     r0, sr                  ! every level may interrupt
        mov.l   k_comm, r2
        mov.w   k_ready, r0
        mov.w   r0, @r2
wait:   tst     r8, r8
        bt      wait
        mov.w   k_ok, r0
        mov.w   r0, @r2
1:      bra     1b
        nop

handler:
        mov.l   k_chcr0, r3
        mov.l   @r3, r9
        add     #1, r8
        rte
        nop

        .align  2
k_vbr:        .long vectors
k_ipra:       .long 0xFFFFFEE2
k_dmac:       .long 0xFFFFFF80
k_chcr0:      .long 0xFFFFFF8C
k_fifo:       .long 0x20004012
k_buffer:     .long 0x26000800
k_chcr:       .long 0x44E5
k_comm:       .long 0x20004020
k_dmac_level: .word 0x0A00
k_ready:      .word 0x5244
k_ok:         .word 0x4F4B

! ---- 0x100, a CPU with nothing to do
        .org    0x100
1:      bra     1b
        nop

        .org    0x200
vectors:
        .org    0x200 + 4 * kVector
        .long   handler
