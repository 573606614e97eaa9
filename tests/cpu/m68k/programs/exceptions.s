| Every way into an exception, for comparing the interpreter's two dispatch forms: divide
| by zero, CHK, TRAPV, the sixteen traps, illegal, line 1010 and 1111 opcodes, privileged
| instructions in user state; with CLR.L/TST.L (An)+, a DIVS overflow and a long MOVEM.
| Linked at 0x1000. d7 counts the exceptions that return past their instruction.
        .equ    RESULTS, 0x7100

        .text
        .globl  _start
_start:
        move.l  #skip2,0x10             | illegal: past the 2-byte opcode
        move.l  #skip2,0x28             | line 1010
        move.l  #skip2,0x2C             | line 1111
        move.l  #skip4,0x20             | privilege: only 4-byte instructions below
        move.l  #count,0x14             | zero divide
        move.l  #count,0x18             | CHK
        move.l  #count,0x1C             | TRAPV
        lea     0x80,%a0
        moveq   #15,%d0
1:      move.l  #count,(%a0)+
        dbf     %d0,1b
        move.l  #finish,0xBC            | trap #15 ends the program
        moveq   #0,%d7

        moveq   #0,%d0
        move.l  #1000,%d1
        divu    %d0,%d1                 | by zero
        move.l  #0x80000000,%d2
        moveq   #-1,%d3
        divs    %d3,%d2                 | overflow: V set, d2 kept
        move.w  #100,%d4
        chk     #50,%d4                 | out of bounds
        move    #2,%ccr                 | V
        trapv
        trap    #0
        trap    #1
        trap    #2
        trap    #3
        trap    #4
        trap    #5
        trap    #6
        trap    #7
        trap    #8
        trap    #9
        trap    #10
        trap    #11
        trap    #12
        trap    #13
        trap    #14
        .word   0x4AFC                  | illegal
        .word   0xA123                  | line 1010
        .word   0xF456                  | line 1111

        lea     0x7000,%a0
        move.l  #0x89ABCDEF,(%a0)
        tst.l   (%a0)+
        clr.l   (%a0)+
        movem.l %d0-%d7/%a0-%a7,-(%sp)
        movem.l (%sp)+,%d0-%d7/%a0-%a7

        move    #0x0000,%sr             | user state, USP
        ori     #0x0700,%sr             | privileged: skipped
        move    #0x2700,%sr
        stop    #0x2000
        trap    #1                      | back and forth through the supervisor
        move.l  %d7,RESULTS             | user data write
        trap    #15

finish: stop    #0x2700

skip2:  addq.l  #2,2(%sp)
        rte
skip4:  addq.l  #4,2(%sp)
        rte
count:  addq.l  #1,%d7
        rte
