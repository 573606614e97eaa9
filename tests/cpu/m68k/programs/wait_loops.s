| Wait loops of every form the interpreter skips ahead, each waiting for the level-6
| interrupt handler to set a flag: tests of quiet memory through each addressing mode, a
| loop entered at its branch with flags of its own (four times a round), a loop on memory
| that is not quiet, and at the end a branch to itself. Linked at 0x1000; the quiet memory
| is 0x2000-0x2FFF.
        .equ    FLAG,    0x2000         | set to 0x0101 by the handler
        .equ    TICKS,   0x2010         | interrupts taken
        .equ    PASSES,  0x2014         | rounds through all the loops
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
10:     tst.w   LOUD                    | not quiet: stepped as it is
        beq.s   10b
        clr.w   LOUD
        addq.w  #1,PASSES
        cmpi.w  #12,PASSES
        bne     round
idle:   bra.s   idle

tick:   move.w  #0x0101,FLAG
        move.w  #0x0101,LOUD
        addq.l  #1,TICKS
        rte
