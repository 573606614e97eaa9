! Each case loads Rn (r1) and Rm (r2), sets T, runs one instruction and stores r1 and T
! at r14 (8 bytes per case). The test holds the expected pairs in the same order.
    .global _start
    .macro CASE op, a, b, tin
    mov.l   1f, r1
    mov.l   2f, r2
    bra     3f
    nop
    .align 2
1:  .long   \a
2:  .long   \b
3:
    .if \tin
    sett
    .else
    clrt
    .endif
    \op
    movt    r0
    mov.l   r1, @r14
    mov.l   r0, @(4,r14)
    add     #8, r14
    .endm

_start:
    mov.l   out, r14
    bra     cases
    nop
    .align 2
out: .long  0x06020000
cases:
    CASE "addc r2,r1", 0xFFFFFFFF, 1, 0
    CASE "addc r2,r1", 0xFFFFFFFF, 0, 1
    CASE "addc r2,r1", 5, 6, 1
    CASE "addv r2,r1", 0x7FFFFFFF, 1, 0
    CASE "addv r2,r1", 0x80000000, 0xFFFFFFFF, 0
    CASE "addv r2,r1", 0xFFFFFFFF, 1, 1
    CASE "subc r2,r1", 0, 1, 0
    CASE "subc r2,r1", 5, 5, 1
    CASE "subc r2,r1", 5, 3, 1
    CASE "subv r2,r1", 0x80000000, 1, 0
    CASE "subv r2,r1", 0x7FFFFFFF, 0xFFFFFFFF, 0
    CASE "subv r2,r1", 1, 2, 1
    CASE "negc r2,r1", 0x1234, 0, 1
    CASE "negc r2,r1", 0x1234, 0, 0
    CASE "negc r2,r1", 0x1234, 1, 0
    CASE "cmp/ge r2,r1", 0xFFFFFFFF, 1, 1
    CASE "cmp/hs r2,r1", 0xFFFFFFFF, 1, 0
    CASE "cmp/hi r2,r1", 1, 1, 1
    CASE "cmp/gt r2,r1", 1, 0x80000000, 0
    CASE "cmp/str r2,r1", 0x12345678, 0xAB34CDEF, 0
    CASE "cmp/str r2,r1", 0x12345678, 0x21436587, 1
    CASE "tst r2,r1", 0xF0, 0x0F, 0
    CASE "div0s r2,r1", 0x80000000, 1, 0
    CASE "rotcl r1", 0x80000000, 0, 0
    CASE "rotcr r1", 1, 0, 1
    CASE "shar r1", 0x80000001, 0, 0
    CASE "dt r1", 1, 0, 0
    CASE "neg r2,r1", 0, 1, 1
    CASE "exts.b r2,r1", 0, 0x80, 0
    CASE "extu.w r2,r1", 0, 0xFFFF8001, 0
    CASE "xtrct r2,r1", 0x11112222, 0x33334444, 0
    CASE "swap.b r2,r1", 0, 0x11223344, 0
    CASE "rotl r1", 0x80000000, 0, 0
    CASE "shlr r1", 3, 0, 0
    CASE "cmp/pz r1", 0, 0, 0
    CASE "cmp/pl r1", 0, 0, 1
    sleep
