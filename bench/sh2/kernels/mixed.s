! The shape of a game's SH-2 work: a vertex transform (word loads, multiplies, shifts,
! stores), a clamp with compares and branches, a table lookup through GBR, a call, and
! a long copy, round and round.
    .global _start
_start:
    mov.l   base, r13           ! data area in SDRAM
    ldc     r13, gbr
outer:
    ! ---- transform 64 points: (x, y) * (c, s) >> 8, clamped to 0..255
    mov     r13, r4             ! source points
    mov.l   dst_off, r5
    add     r13, r5             ! destination
    mov     #64, r6
    mov     #100, r8            ! c
    mov     #-37, r9            ! s
1:  mov.w   @r4+, r1            ! x
    mov.w   @r4+, r2            ! y
    muls.w  r1, r8
    sts     macl, r0
    muls.w  r2, r9
    sts     macl, r3
    add     r3, r0
    shar    r0
    shlr8   r0
    extu.b  r0, r0
    cmp/pz  r0
    bt      2f
    mov     #0, r0
2:  mov     #127, r3
    cmp/gt  r3, r0
    bf      3f
    mov     r3, r0
3:  mov.w   r0, @r5
    add     #2, r5
    dt      r6
    bf/s    1b
    add     #1, r7
    ! ---- palette-like lookups through GBR
    mov     #16, r6
4:  mov     r6, r0
    and     #15, r0
    shll    r0
    mov.b   @(r0,r13), r1
    tst     r1, r1
    bt      5f
    mov.b   @(4,gbr), r0
    add     r1, r0
    mov.b   r0, @(4,gbr)
5:  dt      r6
    bf      4b
    ! ---- a call with a stack frame
    bsr     sub
    mov     r7, r1
    ! ---- copy 32 longs
    mov     r13, r4
    mov.l   copy_off, r5
    add     r13, r5
    mov     #32, r6
6:  mov.l   @r4+, r0
    mov.l   r0, @r5
    dt      r6
    bf/s    6b
    add     #4, r5
    bra     outer
    nop

sub:
    sts.l   pr, @-r15
    mov.l   r8, @-r15
    mov     r1, r8
    xor     r9, r8
    rotl    r8
    mov.l   r8, @(8,r13)
    mov.l   @r15+, r8
    lds.l   @r15+, pr
    rts
    nop

    .align 2
base:     .long 0x06010000
dst_off:  .long 0x1000
copy_off: .long 0x2000
