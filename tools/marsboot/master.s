! The master SH-2's built-in boot code: wait for the adapter, load the cartridge's
! program into SDRAM as its header at 0x3D4 says, and start it.
        .text
        .global _start
_start:
        .long   0x00000008              ! reset PC
        .long   0x06040000              ! reset SP
        mov.l   k_sr, r0
        ldc     r0, sr
        mov.l   k_gbr, r0
        ldc     r0, gbr
        mov.l   k_delay, r1
1:      dt      r1
        bf      1b
        mov.b   @(0, gbr), r0
        tst     #1, r0
        bf      nocart
        mov.l   k_sum, r1
        mov.w   @r1, r0
        mov.w   r0, @(0x28, gbr)
        mov.l   k_header, r1
        mov.l   k_cart, r8
        mov     #-1, r10                ! no limit on the cartridge's size
load:   mov.l   @r1+, r2                ! source offset
        mov.l   @r1+, r3                ! destination offset
        mov.l   @r1+, r4                ! size in bytes
        cmp/hi  r10, r4
        bf      sized
        mov     r10, r4
sized:
        mov.l   @r1+, r5                ! master start
        mov.l   @r1+, r6                ! slave start (the slave reads it itself)
        mov.l   @r1+, r7                ! master VBR
        mov.l   k_sdram, r9
        add     r3, r9
        add     r2, r8
        shlr2   r4
        tst     r4, r4
        bt      done
copy:   mov.l   @r8+, r0
        mov.l   r0, @r9
        dt      r4
        bf/s    copy
        add     #4, r9
done:   ldc     r7, vbr
        mov.l   k_mok, r0
        jmp     @r5
        mov.l   r0, @(0x20, gbr)
nocart: mov.l   k_cd, r1
2:      mov.l   @(0x20, gbr), r0
        cmp/eq  r0, r1
        bf      2b
        mov     #0x80, r0
        extu.b  r0, r0
        mov.b   r0, @(0, gbr)
3:      mov.b   @(0, gbr), r0
        tst     #0x80, r0
        bt      3b
        mov.l   k_fb, r8
        mov.l   k_fbheader, r1
        bra     load
        mov.l   k_limit, r10
        .align  2
k_sr:   .long   0x000000F0
k_gbr:  .long   0x20004000
k_delay: .long  0x00013FF0
k_sum:  .long   0x2200018E
k_header: .long 0x220003D4
k_sdram: .long  0x06000000
k_cart: .long   0x22000000
k_mok:  .ascii  "M_OK"
k_cd:   .ascii  "_CD_"
k_fb:   .long   0x24000000
k_fbheader: .long 0x24000018
k_limit: .long  0x0001FFE0
