| Wait loops of every form the interpreter skips ahead, each waiting for the level-6
| interrupt handler to set a flag: tests of quiet memory through each addressing mode, a
| loop entered at its branch with flags of its own (four times a round), a loop on memory
| that is not quiet, cleared before it so that it waits for the next interrupt. Then
| counting loops, each left at its next interrupt by the handler: ADDQ and SUBQ on quiet
| memory through each addressing mode, on a data and an address register, on memory that
| is not quiet, one entered at its branch, and two that are stepped: a count closed by a
| conditional branch, one with another instruction after it; last, an idle branch to
| itself. Linked at 0x1000; the quiet memory is 0x2000-0x2FFF.
        .equ    FLAG,    0x2000         | set to 0x0101 by the handler
        .equ    TICKS,   0x2010         | interrupts taken
        .equ    PASSES,  0x2014         | rounds through all the wait loops
        .equ    NEXT,    0x2018         | where the handler leaves a counting loop for
        .equ    ROUNDS,  0x201C         | rounds through all the counting loops
        .equ    COUNT,   0x2020         | counted by the counting loops
        .equ    LOUD,    0x3000         | outside the quiet memory, also set by the handler

        .text
        .globl  _start
_start:
        move.l  #tick,0x78              | level-6 autovector
        lea     FLAG,%a0
        moveq   #0,%d1
        moveq   #4,%d2
        move.w  #0x2000,%sr
round:
1:      tst.w   FLAG                    | absolute long
        beq.s   1b
        clr.w   FLAG
2:      tst.b   (%a0)                   | address register
        beq.s   2b
        clr.w   FLAG
3:      cmpi.w  #0,FLAG:w               | absolute word, compared with an immediate
        beq.s   3b
        clr.w   FLAG
4:      btst    #0,1(%a0)               | displacement, a bit of it
        beq.s   4b
        clr.w   FLAG
5:      cmp.w   (%a0),%d1               | compared with a register (d1 stays 0)
        beq.s   5b
        clr.w   FLAG
6:      tst.l   -4(%a0,%d2.w)           | index (the long at 0x2000 from 0x1FFC + 4)
        beq.s   6b
        clr.w   FLAG
7:      cmpi.l  #0x01010000,FLAG        | long immediate: loops while it differs
        bne.s   7b
        clr.w   FLAG
        moveq   #3,%d3
jump_in:
        move    #5,%ccr                 | Z and C: the branch is taken into the test,
        bra.s   9f                      | whose flags differ in C
8:      tst.w   FLAG
9:      beq.s   8b
        clr.w   FLAG
        dbra    %d3,jump_in
        clr.w   LOUD                    | set again at the next interrupt: waited for
10:     tst.w   LOUD                    | not quiet: stepped as it is
        beq.s   10b
        clr.w   FLAG                    | set by that interrupt too
        addq.w  #1,PASSES
        cmpi.w  #12,PASSES
        bne     round

        lea     COUNT,%a1
        move.l  #0x1234FFF0,%d5
        move.l  #0x10000,%a2
counting:
        move.l  #2f,NEXT
1:      addq.l  #1,COUNT:l              | absolute long
        bra.s   1b
2:      move.l  #4f,NEXT
3:      subq.w  #3,4(%a1)               | displacement, below zero
        bra.s   3b
4:      move.l  #6f,NEXT
5:      addq.b  #7,(%a1)                | address register, wrapping often
        bra.s   5b
6:      move.l  #8f,NEXT
7:      subq.b  #1,6(%a1,%d2.w)         | index
        bra.s   7b
8:      move.l  #10f,NEXT
9:      addq.b  #3,%d5                  | a data register's low byte
        bra.s   9b
10:     move.l  #12f,NEXT
11:     subq.l  #8,%a2                  | an address register: no flags
        bra.s   11b
12:     move.l  #14f,NEXT
13:     addq.w  #2,LOUD                 | not quiet: stepped as it is
        bra.s   13b
14:     move.l  #17f,NEXT
        move    #0x1F,%ccr              | entered at its branch with flags of its own
        bra.s   16f
15:     addq.w  #5,COUNT+8:w            | absolute word
16:     bra.s   15b
17:     move.l  #19f,NEXT
18:     addq.b  #1,%d6                  | closed by BNE: stepped until it wraps
        bne.s   18b
19:     move.l  #21f,NEXT
20:     subq.l  #2,COUNT+12:w           | another instruction before the branch: stepped
        nop
        bra.s   20b
21:     move.l  #23f,NEXT
22:     bra.s   22b                     | idle on a branch to itself
23:     addq.w  #1,ROUNDS
        bra     counting

tick:   move.w  #0x0101,FLAG
        move.w  #0x0101,LOUD
        addq.l  #1,TICKS
        tst.l   NEXT
        beq.s   1f
        move.l  NEXT,2(%sp)             | out of the counting loop it came from
        clr.l   NEXT
1:      rte
