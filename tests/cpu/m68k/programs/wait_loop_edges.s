| Loops on the edges of what the interpreter may skip ahead. BUSY, the word just past the
| quiet memory, reads as set for as many reads as the count last written to it, then as
| clear, as a chip's busy flag does; the loops that wait on it must run every pass: a
| test of BUSY itself, one of its first byte alone, a long test whose first word is quiet
| and whose second is BUSY, and CMPI.L on BUSY whose immediate's low word, read as the
| operand's address, would be quiet. Then counting loops, each left at its next interrupt
| by the handler: ADDQ.W and SUBQ.W on an address register across 0x10000 (a long add: the
| carry reaches the high word), ADDQ.L on the long that ends in BUSY (stepped), and a
| branch to itself. Linked at 0x1000; the quiet memory is 0x2000-0x2FFF.
        .equ    NEXT,    0x2000         | where the handler leaves a counting loop for
        .equ    TICKS,   0x2004         | interrupts taken
        .equ    ROUNDS,  0x2008         | rounds through all the loops
        .equ    EDGE,    0x2FFE         | the quiet memory's last word, BUSY after it
        .equ    BUSY,    0x3000         | set for as many reads as written
        .equ    PLAIN,   0x3002         | plain memory after it

        .text
        .globl  _start
_start:
        move.l  #tick,0x78              | level-6 autovector
        move.w  #0x2000,PLAIN
        move.w  #0x2000,%sr
round:
        move.w  #37,BUSY
1:      tst.w   BUSY                    | not quiet
        bne.s   1b
        move.w  #31,BUSY
4:      tst.b   BUSY                    | the byte at the quiet memory's end
        bne.s   4b
        move.w  #23,BUSY
2:      tst.l   EDGE                    | one word quiet, the other not
        bne.s   2b
        move.w  #29,BUSY
3:      cmpi.l  #0xFFFF2000,BUSY:w      | equal while set (PLAIN holds 0x2000)
        beq.s   3b

        move.l  #0x0000FFF0,%a3
        move.l  #0x00010010,%a4
        move.l  #2f,NEXT
1:      addq.w  #3,%a3                  | up across 0x10000
        bra.s   1b
2:      move.l  #4f,NEXT
3:      subq.w  #5,%a4                  | down across it
        bra.s   3b
4:      move.l  #6f,NEXT
5:      addq.l  #1,EDGE                 | a count that ends past the quiet memory
        bra.s   5b
6:      move.l  #8f,NEXT
7:      bra.s   7b                      | idle on a branch to itself
8:      clr.w   EDGE
        clr.w   BUSY
        addq.w  #1,ROUNDS
        bra     round

tick:   addq.l  #1,TICKS
        tst.l   NEXT
        beq.s   1f
        move.l  NEXT,2(%sp)             | out of the counting loop it came from
        clr.l   NEXT
1:      rte
