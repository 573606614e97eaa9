| A small mixed workload for the interpreter tests: CRC-32, a sort through a
| subroutine with a stack frame, decimal conversion and BCD sums, all while a
| level-4 interrupt counts. Linked at 0x1000; data and results at fixed addresses.
        .equ    DATA,    0x4000         | 256 bytes to checksum (filled by the test)
        .equ    WORDS,   0x4100         | 32 signed words to sort (filled by the test)
        .equ    NUMBER,  0x4200         | long to convert to decimal
        .equ    RESULTS, 0x5000         | crc.l, digits (10 bytes), bcd sum.w, ticks.l
        .equ    TICKS,   0x5010

        .text
        .globl  _start
_start:
        move.l  #tick,0x70              | level-4 autovector
        move.w  #0x2000,%sr             | supervisor, all interrupts open
        lea     DATA,%a0
        move.w  #255,%d7
        moveq   #-1,%d0
        move.l  #0xEDB88320,%d3
crc_byte:
        moveq   #0,%d1
        move.b  (%a0)+,%d1
        eor.l   %d1,%d0
        moveq   #7,%d6
crc_bit:
        lsr.l   #1,%d0
        bcc.s   1f
        eor.l   %d3,%d0
1:      dbf     %d6,crc_bit
        dbf     %d7,crc_byte
        not.l   %d0
        move.l  %d0,RESULTS

        pea     WORDS
        move.w  #32,-(%sp)
        bsr.w   sort
        addq.l  #6,%sp

        move.l  NUMBER,%d0              | ten decimal digits, most significant first
        lea     RESULTS+14,%a1
        moveq   #9,%d7
digit:
        move.l  %d0,%d1                 | long / 10 by two word divides
        clr.w   %d1
        swap    %d1
        divu    #10,%d1                 | high half
        move.w  %d1,%d2
        move.w  %d0,%d1
        divu    #10,%d1                 | remainder:low half
        swap    %d2
        move.w  %d1,%d2                 | d2 = quotient
        swap    %d1
        move.b  %d1,-(%a1)              | remainder = digit
        move.l  %d2,%d0
        dbf     %d7,digit

        lea     RESULTS+4,%a0           | BCD sum of the digit pairs
        moveq   #0,%d0
        moveq   #0,%d1
        moveq   #4,%d7
pair:
        move.b  (%a0)+,%d2
        lsl.b   #4,%d2
        or.b    (%a0)+,%d2
        andi    #0xEF,%ccr              | X clear
        abcd    %d2,%d0
        bcc.s   2f
        addq.w  #1,%d1                  | hundreds
2:      dbf     %d7,pair
        move.b  %d1,RESULTS+14
        move.b  %d0,RESULTS+15
done:   stop    #0x2000
        bra.s   done

| sort(count.w at 8(a6), address.l at 10(a6)): insertion sort of signed words
sort:
        link    %a6,#-4
        movem.l %d2-%d4/%a2,-(%sp)
        move.w  8(%a6),%d0
        movea.l 10(%a6),%a0
        moveq   #1,%d1
outer:  cmp.w   %d0,%d1
        bge.s   sorted
        move.w  %d1,%d2
        add.w   %d2,%d2
        move.w  0(%a0,%d2.w),%d3        | key
        move.w  %d1,%d4
inner:  subq.w  #1,%d4
        bmi.s   place
        move.w  %d4,%d2
        add.w   %d2,%d2
        cmp.w   0(%a0,%d2.w),%d3
        bge.s   place
        move.w  0(%a0,%d2.w),2(%a0,%d2.w)
        bra.s   inner
place:  move.w  %d4,%d2
        add.w   %d2,%d2
        move.w  %d3,2(%a0,%d2.w)
        addq.w  #1,%d1
        bra.s   outer
sorted: movem.l (%sp)+,%d2-%d4/%a2
        unlk    %a6
        rts

        .globl  tick
tick:   addq.l  #1,TICKS                | level-4 handler
        rte
