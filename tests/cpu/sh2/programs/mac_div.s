! Multiply-accumulate with and without saturation, and the manual's division loops.
! Results go to 0x06020000 in the order the test lists them.
    .global _start
_start:
    mov.l   out, r14
    ! MAC.W, S = 0: dot product of two 4-word vectors
    mova    vec1, r0
    mov     r0, r4
    mova    vec2, r0
    mov     r0, r5
    clrmac
    mac.w   @r5+, @r4+
    mac.w   @r5+, @r4+
    mac.w   @r5+, @r4+
    mac.w   @r5+, @r4+
    bsr     store_mac
    nop
    ! MAC.W, S = 1: 0:0x7FFFFFFF + 1 keeps the high word 0
    mov     #0xF2, r0       ! I = 15, S = 1 (Q and M too: the immediate is sign-extended)
    ldc     r0, sr
    mov     #0, r0
    lds     r0, mach
    mov.l   max31, r0
    lds     r0, macl
    mova    ones, r0
    mov     r0, r4
    mac.w   @r4+, @r4+
    bsr     store_mac
    nop
    ! MAC.W, S = 1: a sum whose high word becomes 1 saturates
    mov     #0, r0
    lds     r0, mach
    mov     #-1, r0
    lds     r0, macl
    mova    ones, r0
    mov     r0, r4
    mac.w   @r4+, @r4+
    bsr     store_mac
    nop
    ! MAC.W, S = 1: a sum whose high word drops below -1 saturates
    mov     #-1, r0
    lds     r0, mach
    mov     #0, r0
    lds     r0, macl
    mova    minus, r0
    mov     r0, r4
    mac.w   @r4+, @r4+
    bsr     store_mac
    nop
    ! MAC.W, S = 1: a sum whose high word stays -1 stands, though MACL alone overflowed
    mov     #-1, r0
    lds     r0, mach
    mov.l   min31, r0
    lds     r0, macl
    mova    minus, r0
    mov     r0, r4
    mac.w   @r4+, @r4+
    bsr     store_mac
    nop
    ! MAC.L, S = 1: MACH 0x8000 saturates to 0x7FFF:0xFFFFFFFF
    clrmac
    mova    big, r0
    mov     r0, r4
    mac.l   @r4+, @r4+
    bsr     store_mac
    nop
    ! MAC.L, S = 0
    mov     #0, r0
    ldc     r0, sr
    clrmac
    mova    max, r0
    mov     r0, r4
    mac.l   @r4+, @r4+
    bsr     store_mac
    nop
    ! MAC.L @R4+,@R4+ advances R4 twice
    clrmac
    mova    pair, r0
    mov     r0, r4
    mov     r0, r6
    mac.l   @r4+, @r4+
    sub     r6, r4
    mov.l   r4, @r14
    add     #4, r14
    bsr     store_mac
    nop
    ! Unsigned 64/32: R1:R2 / R0 = R2
    mov     #1, r1
    mov     #0, r2
    mov     #3, r0
    bsr     udiv64
    nop
    mov.l   r2, @r14
    add     #4, r14
    mov.l   dividend_hi, r1
    mov.l   dividend_lo, r2
    mov.l   divisor, r0
    bsr     udiv64
    nop
    mov.l   r2, @r14
    add     #4, r14
    ! Signed 32/32: R1 / R0 = R1
    mov     #-7, r1
    mov     #3, r0
    bsr     sdiv32
    nop
    mov.l   r1, @r14
    add     #4, r14
    mov     #100, r1
    mov     #-7, r0
    bsr     sdiv32
    nop
    mov.l   r1, @r14
    add     #4, r14
    mov     #-100, r1
    mov     #-7, r0
    bsr     sdiv32
    nop
    mov.l   r1, @r14
    add     #4, r14
    sleep

store_mac:
    sts     mach, r0
    mov.l   r0, @r14
    sts     macl, r0
    mov.l   r0, @(4,r14)
    rts
    add     #8, r14

udiv64:
    div0u
    .rept 32
    rotcl   r2
    div1    r0, r1
    .endr
    rts
    rotcl   r2

sdiv32:
    mov     r1, r2
    rotcl   r2
    subc    r2, r2          ! R2:R1 = dividend sign-extended
    xor     r3, r3
    subc    r3, r1          ! negative dividend: one's complement
    div0s   r0, r2
    .rept 32
    rotcl   r1
    div1    r0, r2
    .endr
    rotcl   r1
    rts
    addc    r3, r1          ! back to two's complement

    .align 2
out:         .long 0x06020000
max31:       .long 0x7FFFFFFF
min31:       .long 0x80000000
dividend_hi: .long 0x12345678
dividend_lo: .long 0x9ABCDEF0
divisor:     .long 0x87654321
vec1:        .word 1, -2, 3, 0x7FFF
vec2:        .word 4, 5, -6, 0x7FFF
ones:        .word 1, 1
minus:       .word -1, 1
    .align 2
big:         .long 0x40000000, 0x00020000
max:         .long 0x7FFFFFFF, 0x7FFFFFFF
pair:        .long 3, 5
