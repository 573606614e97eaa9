| The 68000's built-in routines of the adapter's boot area, at 0xC0 and 0xD4: a byte
| store and an eight-byte copy to the cartridge's bank registers, each with RV set so
| that the cartridge is seen as the 68000 sees it without the adapter.
        .text
        .global _start
_start:
store:  bset    #0, 0xA15107
        move.b  %d0, (%a1)
        nop
        nop
        nop
        nop
        bra.s   rv_off
copy:   movem.l %d0/%a1, -(%sp)
        lea     0xA130F1, %a1
        bset    #0, 0x2016(%a1)
        moveq   #7, %d0
1:      move.b  (%a0)+, (%a1)
        addq.l  #2, %a1
        dbra    %d0, 1b
        movem.l (%sp)+, %d0/%a1
rv_off: bclr    #0, 0xA15107
        rts
