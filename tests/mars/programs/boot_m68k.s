| The 68000 side of the 32X test cartridge: find the adapter, enable and reset it, wait
| for both SH-2s through the communication ports, send a command word and wait for the
| answer. Work RAM 0xFF0000 gets 1 on success.
        .text
        .global _start
_start:
        .long   0x00FFFE00, start
        .rept   62
        .long   idle_irq
        .endr
        .org    0x100
        .ascii  "SEGA 32X        "
        .org    0x200
| The jump table the adapter's vectors lead to (0x880200 + 6 per vector).
        .rept   47
        jmp     idle_irq
        .endr
        .org    0x3C0
        .ascii  "MARS CHECK MODE "
        .long   0
        .long   sh2_code                | source offset in the cartridge
        .long   0                       | destination offset in SDRAM
        .long   sh2_end - sh2_code      | size
        .long   0x06000160              | master start
        .long   0x06000200              | slave start
        .long   0x06000000              | master VBR
        .long   0x06000000              | slave VBR
        .org    0x800
start:  move.w  #0x2700, %sr
        move.l  0xA130EC, %d0
        cmp.l   #0x4D415253, %d0        | "MARS"
        bne.s   fail
        move.b  #1, 0xA15101            | ADEN
        move.b  #3, 0xA15101            | RES: both SH-2s start
1:      cmp.l   #0x4D5F4F4B, 0xA15120   | "M_OK"
        bne.s   1b
2:      cmp.l   #0x535F4F4B, 0xA15124   | "S_OK"
        bne.s   2b
3:      cmp.w   #0x5A5A, 0xA1512A
        bne.s   3b
        move.w  #0x1234, 0xA1512C
4:      cmp.w   #0x1235, 0xA1512E
        bne.s   4b
        move.w  #1, 0xFF0000
fail:   bra.s   fail
idle_irq:
        rte
        .align  4
sh2_code:
        .incbin "boot_sh2.bin"
sh2_end:
