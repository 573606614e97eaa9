| Diagonal colour bands over the whole picture: 15 solid tiles on plane A, H40, 224 lines.
        .org 0
        .long 0x00FFFE00, start
        .org 0x100
        .ascii "SEGA MEGA DRIVE "
        .ascii "(C)TEST 2026.DEC"
        .org 0x1F0
        .ascii "JUE             "
        .org 0x200
start:  move.w  #0x2700, %sr
        move.b  0xA10001, %d0
        andi.b  #0x0F, %d0
        beq.s   1f
        move.l  #0x53454741, 0xA14000
1:      lea     0xC00004, %a1
        lea     0xC00000, %a0
        lea     regs(%pc), %a2
        moveq   #10, %d1
2:      move.w  (%a2)+, (%a1)
        dbra    %d1, 2b
        | palette 0: 16 colours
        move.l  #0xC0000000, (%a1)
        lea     pal(%pc), %a2
        moveq   #15, %d1
3:      move.w  (%a2)+, (%a0)
        dbra    %d1, 3b
        | tiles 1..15 at 0x0020: tile n all pixels n
        move.l  #0x40200000, (%a1)
        moveq   #1, %d2
4:      move.l  %d2, %d3
        mulu.w  #0x1111, %d3
        move.w  %d3, %d4
        swap    %d3
        move.w  %d4, %d3
        moveq   #7, %d1
5:      move.l  %d3, (%a0)
        dbra    %d1, 5b
        addq.w  #1, %d2
        cmpi.w  #16, %d2
        bne.s   4b
        | plane A at 0xC000: 64 x 32 names
        move.l  #0x40000003, (%a1)
        moveq   #0, %d2
        move.w  #64*32-1, %d1
6:      move.w  %d2, %d3
        addq.w  #1, %d3
        move.w  %d3, (%a0)
        addq.w  #1, %d2
        cmpi.w  #15, %d2
        bne.s   7f
        moveq   #0, %d2
7:      dbra    %d1, 6b
        move.w  #0x8144, (%a1)
8:      bra.s   8b
regs:   .word 0x8004, 0x8104, 0x8230, 0x832C, 0x8407, 0x8700, 0x8A00, 0x8B00, 0x8C81, 0x8F02, 0x9001
pal:    .word 0x0000, 0x000E, 0x00E0, 0x0E00, 0x00EE, 0x0EE0, 0x0E0E, 0x0EEE
        .word 0x0008, 0x0080, 0x0800, 0x0088, 0x0880, 0x0808, 0x0888, 0x0246
        .org 0x2000
