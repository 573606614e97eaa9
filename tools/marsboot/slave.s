! The slave SH-2's built-in boot code: wait until the master has loaded the program,
! then start at the slave entry of the same header.
        .text
        .global _start
_start:
        .long   0x00000008              ! reset PC
        .long   0x0603F800              ! reset SP
        mov.l   k_sr, r0
        ldc     r0, sr
        mov.l   k_gbr, r0
        ldc     r0, gbr
        mov.l   k_header, r3
        mov.b   @(0, gbr), r0
        tst     #1, r0
        bt      wait
        mov.l   k_cd, r1                ! no cartridge: the Mega-CD's program first
1:      mov.l   @(0x20, gbr), r0
        cmp/eq  r0, r1
        bf      1b
        mov.l   k_fbheader, r3
wait:   mov.l   k_mok, r1
2:      mov     #0x50, r2
3:      dt      r2
        bf      3b
        mov.l   @(0x20, gbr), r0
        cmp/eq  r0, r1
        bf      2b
        mov.l   @(0x18, r3), r0         ! slave VBR
        ldc     r0, vbr
        mov.l   @(0x10, r3), r2         ! slave start
        mov.l   k_sok, r0
        jmp     @r2
        mov.l   r0, @(0x24, gbr)
        .align  2
k_sr:   .long   0x000000F0
k_gbr:  .long   0x20004000
k_header: .long 0x220003D4
k_fbheader: .long 0x24000018
k_mok:  .ascii  "M_OK"
k_sok:  .ascii  "S_OK"
k_cd:   .ascii  "_CD_"
