! A register-only loop: add, logic, shift, compare, branch.
    .global _start
_start:
    mov     #0, r1
    mov     #0, r3
    mov     #127, r4
1:  add     r3, r1
    xor     r1, r2
    shll    r2
    add     #1, r3
    cmp/eq  r4, r3
    bf      1b
    bra     _start
    nop
