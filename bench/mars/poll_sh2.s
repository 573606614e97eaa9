! The SH-2 side of the second benchmark cartridge, whose SH-2s spend most of a frame
! waiting as games do: after the test cartridge's handshake the master waits for each
! vertical blank by reading the VDP's blanking flag, erases the bar it drew into its
! drawing buffer two frames before and draws the next one a line lower (8 packed-pixel
! lines by the fill engine, reading FEN while each fill runs), flips the buffers (reading
! the frame select until it has changed) and counts the frame in a communication register;
! the slave reads that register until the count moves, sums a block of SDRAM and reports
! the sum.
        .text
        .global _start
_start:
        .rept   0x47                    ! no interrupt is taken: the waits poll
        .long   0
        .endr
        .org    0x160                   ! the cartridge header's entries
master: bra     master_body
        nop
        .org    0x200
slave:  bra     slave_body
        nop

master_body:
        mov     #0xF0, r0
        ldc     r0, sr
        mov.l   k_cmd, r2
1:      mov.w   @(0x2C, gbr), r0
        extu.w  r0, r0
        cmp/eq  r0, r2
        bf      1b
        add     #1, r0
        mov.w   r0, @(0x2E, gbr)
        mov.l   k_vdp, r8
        mov.l   k_pal, r10
        mov     #0, r1                  ! a palette of 256 reds and greens
        mov.l   k_colours, r3
2:      mov     r1, r0
        shll2   r0
        mov.w   r0, @r10
        add     #2, r10
        add     #1, r1
        dt      r3
        bf      2b
        mov     #1, r0
        mov.w   r0, @(0, r8)            ! packed pixel, 224 lines
        bsr     line_table              ! both buffers get their line table
        nop
        bsr     flip
        nop
        bsr     line_table
        nop
        mov     #0, r11                 ! frame count
        mov     #0, r13                 ! the bars of the last two frames
        mov     #0, r14
frame:
3:      mov.b   @(0x0A, r8), r0         ! wait for the display (VBLK clear)
        cmp/pz  r0
        bf      3b
4:      mov.b   @(0x0A, r8), r0         ! then for the next vertical blank
        cmp/pz  r0
        bt      4b
        add     #1, r11
        mov     r13, r4                 ! the bar this buffer got two frames ago, erased
        mov     #0, r5
        bsr     bar
        nop
        mov     r11, r0
        and     #0x7F, r0
        mov     r0, r4                  ! this frame's bar: line 0-127 of 224
        mov     r14, r13
        mov     r4, r14
        mov     r11, r5                 ! in this frame's colour
        bsr     bar
        nop
        bsr     flip
        nop
        mov     r11, r0
        mov.w   r0, @(0x28, gbr)        ! the count for the slave
        bra     frame
        nop

! 224 line-table entries in the drawing buffer: line y at word 0x100 + 256 y, so that a
! fill (whose address steps within 256 words) covers one line.
line_table:
        mov.l   k_fb, r9
        mov.l   k_first, r2
        mov.l   k_lines, r3
        mov.l   k_stride, r4
6:      mov.w   r2, @r9
        add     #2, r9
        add     r4, r2
        dt      r3
        bf      6b
        rts
        nop

! Flips the buffers and waits until the frame select has taken the request.
flip:   mov.b   @(0x0B, r8), r0
        xor     #1, r0
        and     #1, r0
        mov     r0, r6
        mov.b   r0, @(0x0B, r8)
7:      mov.b   @(0x0B, r8), r0
        and     #1, r0
        cmp/eq  r0, r6
        bf      7b
        rts
        nop

! Fills lines r4 to r4 + 7 of the drawing buffer with colour r5 (low byte), one fill of
! 160 words (320 pixels) per line, each after the last one has finished.
bar:    mov.l   k_stride, r6
        mulu.w  r4, r6
        sts     macl, r2
        mov.l   k_first, r0
        add     r0, r2                  ! word address of line r4
        extu.b  r5, r5
        mov     r5, r0
        shll8   r0
        or      r0, r5                  ! the colour in both bytes
        mov     #8, r3
8:      mov.w   @(0x0A, r8), r0         ! FEN: the last fill still runs
        tst     #2, r0
        bf      8b
        mov.l   k_len, r0
        mov.b   r0, @(5, r8)
        mov     r2, r0
        mov.w   r0, @(6, r8)
        mov     r5, r0
        mov.w   r0, @(8, r8)            ! the fill starts
        add     r6, r2
        dt      r3
        bf      8b
        rts
        nop

slave_body:
        mov     #0xF0, r0
        ldc     r0, sr
        mov.l   k_slave, r0
        mov.w   r0, @(0x2A, gbr)
        mov     #0, r5                  ! the count last seen
9:      mov.w   @(0x28, gbr), r0        ! wait for the master's next frame
        extu.w  r0, r0
        cmp/eq  r0, r5
        bt      9b
        mov     r0, r5
        mov.l   k_block, r1             ! sum 256 longs of SDRAM
        mov.l   k_longs, r3
        mov     #0, r7
10:     mov.l   @r1+, r0
        add     r0, r7
        dt      r3
        bf      10b
        mov     r7, r0
        mov.w   r0, @(0x26, gbr)        ! the sum for anyone who looks
        bra     9b
        nop

        .align  2
k_cmd:  .long   0x1234
k_slave: .long  0x5A5A
k_vdp:  .long   0x20004100
k_pal:  .long   0x20004200
k_fb:   .long   0x24000000
k_colours: .long 256
k_first: .long  0x0100
k_lines: .long  224
k_stride: .long 256
k_len:  .long   159
k_block: .long  0x06000000
k_longs: .long  256
