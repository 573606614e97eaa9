! Both SH-2s of the 32X test cartridge, loaded into SDRAM by the boot code. The master
! answers the 68000's command word and counts V interrupts; the slave reports once.
        .text
        .global _start
_start:
        ! vector table (VBR = 0x06000000): only V (vector 0x46) is used
        .rept   0x46
        .long   0
        .endr
        .long   vint
        .org    0x160                   ! the cartridge header names 0x06000160
master:
        mov     #0x08, r0               ! V interrupts to the master
        mov.b   r0, @(1, gbr)
        mov     #0, r0
        ldc     r0, sr                  ! interrupt mask 0
        mov.l   k_cmd, r2
1:      mov.w   @(0x2C, gbr), r0
        extu.w  r0, r0
        cmp/eq  r0, r2
        bf      1b
        add     #1, r0
        mov.w   r0, @(0x2E, gbr)
        bsr     draw
        nop
2:      bra     2b
        nop

! A packed-pixel picture in the drawing buffer: red lines, ten green ones with the
! through bit from line 100, each filled by the VDP's fill engine; then shown.
draw:   mov.l   k_vdp, r8
        mov.l   k_pal, r10
        mov.l   k_red, r0
        mov.w   r0, @(2, r10)           ! palette 1
        mov.l   k_green, r0
        mov.w   r0, @(4, r10)           ! palette 2, through bit set
        mov.l   k_fb, r9
        mov.l   k_first, r2
        mov.l   k_lines, r3
        mov.l   k_stride, r4
4:      mov.w   r2, @r9                 ! line table entry
        add     #2, r9
        add     r4, r2
        dt      r3
        bf      4b
        mov.l   k_first, r2
        mov.l   k_lines, r3
        mov     #0, r5
5:      mov.l   k_len, r0
        mov.b   r0, @(5, r8)
        mov     r2, r0
        mov.w   r0, @(6, r8)
6:      mov.w   @(0x0A, r8), r0         ! wait while FEN says the last fill runs
        tst     #2, r0
        bf      6b
        mov.l   k_red_px, r0
        mov     #100, r6
        cmp/hs  r6, r5
        bf      7f
        mov     #110, r6
        cmp/hs  r6, r5
        bt      7f
        mov.l   k_green_px, r0
7:      mov.w   r0, @(8, r8)            ! fill data: the fill runs
        add     r4, r2
        add     #1, r5
        dt      r3
        bf      5b
        mov     #1, r0
        mov.w   r0, @(0, r8)            ! packed pixel, 224 lines, PRI 0
        mov     #1, r0
        rts
        mov.b   r0, @(0x0B, r8)         ! show it from the next vertical blank

        .org    0x200                   ! and 0x06000200
slave:
        mov.l   k_slave, r0
        mov.w   r0, @(0x2A, gbr)
        mov.l   k_cycle, r0
        mov.w   r0, @(0x32, gbr)        ! PWM period of 1024 cycles
        mov     #0x05, r0
        mov.b   r0, @(0x31, gbr)        ! left to left, right to right
        mov.l   k_width, r1
3:      mov.w   @(0x38, gbr), r0        ! mono status: bit 15 full
        cmp/pz  r0
        bf      3b
        mov     r1, r0
        and     #0xFF, r0               ! a falling sawtooth of 256 widths
        mov.w   r0, @(0x38, gbr)        ! one more width into both FIFOs
        bra     3b
        add     #-1, r1

vint:   mov.l   r1, @-r15
        mov.l   r0, @-r15
        mov.l   k_count, r1
        mov.l   @r1, r0
        add     #1, r0
        mov.l   r0, @r1
        mov.w   r0, @(0x16, gbr)        ! clear V
        mov.l   @r15+, r0
        mov.l   @r15+, r1
        rte
        nop

        .align  2
k_cmd:  .long   0x1234
k_slave: .long  0x5A5A
k_cycle: .long  1025
k_width: .long  0x0400
k_count: .long  0x06001000
k_vdp:  .long   0x20004100
k_pal:  .long   0x20004200
k_fb:   .long   0x24000000
k_red:  .long   0x001F
k_green: .long  0x83E0
k_first: .long  0x0100
k_lines: .long  224
k_stride: .long 256
k_len:  .long   159
k_red_px: .long 0x0101
k_green_px: .long 0x0202
