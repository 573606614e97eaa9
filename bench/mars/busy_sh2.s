! The SH-2 side of the benchmark cartridge: after the same handshake as the test
! cartridge, the master redraws a direct-colour picture with its own word writes and
! flips the frame buffers at every V interrupt; the slave keeps the PWM FIFOs fed and
! spends the rest on arithmetic. Neither CPU ever idles.
        .text
        .global _start
_start:
        .rept   0x46
        .long   0
        .endr
        .long   vint
        .org    0x160
master:
        mov     #0x08, r0
        mov.b   r0, @(1, gbr)           ! V interrupts to the master
        mov     #0, r0
        ldc     r0, sr
        mov.l   k_cmd, r2
1:      mov.w   @(0x2C, gbr), r0
        extu.w  r0, r0
        cmp/eq  r0, r2
        bf      1b
        add     #1, r0
        mov.w   r0, @(0x2E, gbr)
        mov.l   k_vdp, r8
        mov     #3, r0
        mov.w   r0, @(0, r8)            ! run-length mode while the first picture is drawn
        mov     #0, r11                 ! colour seed
frame:  mov.l   k_fb, r9
        mov.l   k_first, r2             ! line table: 224 lines of 320 words
        mov.l   k_lines, r3
        mov.l   k_stride, r4
2:      mov.w   r2, @r9
        add     #2, r9
        add     r4, r2
        dt      r3
        bf      2b
        mov.l   k_lines, r3
        mov.l   k_pixels, r9
        add     #1, r11
3:      mov.l   k_width, r5
        mov     r11, r6
4:      mov.w   r6, @r9
        add     #2, r9
        dt      r5
        bf/s    4b
        add     #3, r6
        dt      r3
        bf      3b
        mov     #2, r0
        mov.w   r0, @(0, r8)            ! direct colour
        mov.b   @(0x0B, r8), r0
        xor     #1, r0
        mov.b   r0, @(0x0B, r8)         ! show it from the next vertical blank
        bra     frame
        nop

        .org    0x200                   ! the cartridge header's slave entry
slave:
        mov.l   k_slave, r0
        mov.w   r0, @(0x2A, gbr)
        mov.l   k_cycle, r0
        mov.w   r0, @(0x32, gbr)
        mov     #0x05, r0
        mov.b   r0, @(0x31, gbr)
        mov     #0, r1
        mov     #1, r7
5:      mov.w   @(0x38, gbr), r0
        cmp/pz  r0
        bf      6f
        mov     r1, r0
        and     #0xFF, r0
        mov.w   r0, @(0x38, gbr)
        add     #-1, r1
6:      mov     #16, r3                 ! a little arithmetic between polls
7:      add     r7, r7
        xor     r3, r7
        dt      r3
        bf      7b
        bra     5b
        nop

vint:   mov.l   r0, @-r15
        mov.w   r0, @(0x16, gbr)
        mov.l   @r15+, r0
        rte
        nop

        .align  2
k_cmd:  .long   0x1234
k_slave: .long  0x5A5A
k_vdp:  .long   0x20004100
k_fb:   .long   0x24000000
k_pixels: .long 0x24000200
k_first: .long  0x0100
k_lines: .long  224
k_stride: .long 320
k_width: .long  320
k_cycle: .long  1025
