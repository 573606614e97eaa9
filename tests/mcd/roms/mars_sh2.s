! Both SH-2s of the Mega-CD's 32X test, loaded from the frame buffer by the boot code that
! runs without a cartridge. The master answers the main 68000's command word and counts V
! interrupts into a communication word; the slave reports once.
        .text
        .global _start
_start:
        ! vector table (VBR = 0x06000000): only V (vector 0x46) is used
        .rept   0x46
        .long   0
        .endr
        .long   vint
        .org    0x160                   ! the header names 0x06000160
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
2:      bra     2b
        nop

        .org    0x200                   ! and 0x06000200
slave:
        mov.l   k_slave, r0
        mov.w   r0, @(0x2A, gbr)
3:      bra     3b
        nop

vint:   mov.l   r1, @-r15
        mov.l   r0, @-r15
        mov.l   k_count, r1
        mov.l   @r1, r0
        add     #1, r0
        mov.l   r0, @r1
        mov.w   r0, @(0x28, gbr)        ! the count for the 68000
        mov.w   r0, @(0x16, gbr)        ! clear V
        mov.l   @r15+, r0
        mov.l   @r15+, r1
        rte
        nop

        .align  2
k_cmd:  .long   0x1234
k_slave: .long  0x5A5A
k_count: .long  0x06001000
