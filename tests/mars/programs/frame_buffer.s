! Both SH-2s busy on the frame buffer, SDRAM and the cartridge through whole frames, in and
! out of the blanking: the master writes each width into the drawing buffer and its
! overwrite image and reads them back (the last long that fits, one that wraps), logs every
! change of VBLK with its pass count, and asks for the other buffer at every other start
! of the display, so that one blanking flips the buffers and the next only changes the
! wait cycles. The slave writes and reads the buffer through the other window. Each sums
! what it reads in R10. Linked for SDRAM: the master at 0x000, the slave at 0x200.
        .text
        .global _start
_start:
        mov.l   k_vdp, r8
        mov     #1, r0
        mov.b   r0, @(1, r8)            ! packed pixels: a frame select waits for the blanking
        mov.l   k_near, r13
        mov.l   k_wrap, r14
        mov.l   k_cart, r12
        mov.l   k_log, r11
        mov     #0, r5
        mov     #0, r6
        mov     #0, r7
        mov     #0, r9
        mov     #0, r10
1:      add     #1, r9
        mov.l   k_fb, r2
        add     r5, r2
        mov.l   k_image, r3
        add     r5, r3
        mov     r9, r1
        mov.w   r1, @r2
        mov.l   r1, @(4, r2)
        mov     r9, r0
        mov.b   r0, @(9, r2)            ! a zero byte is not written
        mov.w   r1, @r3                 ! the image keeps the bytes under zeros
        mov.l   @r2, r4
        add     r4, r10
        mov.w   @(2, r3), r0
        add     r0, r10
        mov.b   @(9, r2), r0
        add     r0, r10
        mov.l   r1, @r13
        mov.l   @r13, r4
        add     r4, r10
        mov.l   r1, @r14
        mov.l   @r14, r4
        add     r4, r10
        mov.l   @r12+, r4
        add     r4, r10
        mov.l   r10, @(4, r11)
        mov.l   @(8, r11), r4
        add     r4, r10
        mov.l   k_stride, r0
        add     r0, r5
        mov.l   k_offsets, r0
        and     r0, r5
        ! the blanking
        mov.b   @(0x0A, r8), r0
        and     #0x80, r0
        cmp/eq  r0, r7
        bt      1b
        mov     r0, r7
        add     #1, r6
        mov     r6, r0
        and     #31, r0
        shll2   r0
        add     #16, r0
        mov.l   r9, @(r0, r11)
        tst     r7, r7
        bf      1b                      ! the blanking began
        mov     r6, r0
        tst     #2, r0
        bt      1b
        mov.b   @(0x0B, r8), r0
        xor     #1, r0
        bra     1b
        mov.b   r0, @(0x0B, r8)         ! shown from the next blanking

        .align  2
k_vdp:  .long   0x20004100
k_near: .long   0x0401FFFC
k_wrap: .long   0x2401FFFE
k_cart: .long   0x22000000
k_log:  .long   0x06010000
k_fb:   .long   0x24000000
k_image: .long  0x24020000
k_stride: .long 0x1234
k_offsets: .long 0x0001FFFC

        .org    0x200
slave:  mov     #0, r5
        mov     #0, r9
        mov     #0, r10
1:      add     #1, r9
        mov.l   k_fb4, r2
        add     r5, r2
        mov.l   @r2, r4
        add     r4, r10
        mov     r9, r0
        mov.b   r0, @(3, r2)
        mov.w   r0, @(6, r2)
        mov.w   @(6, r2), r0
        add     r0, r10
        mov.l   k_stride2, r0
        add     r0, r5
        mov.l   k_offsets2, r0
        and     r0, r5
        bra     1b
        nop

        .align  2
k_fb4:  .long   0x04000000
k_stride2: .long 0x0BC8
k_offsets2: .long 0x0001FFFC
