| Machine test cartridge: interrupts, the Z80 and its sound program, the pads
| and battery RAM, each leaving its result in a block at 0xFF0000.
	.equ	RES, 0xFF0000
	.equ	VDPCTRL, 0xC00004

	.text
	.org	0
	.long	0x00FFFE00, start
	.rept	26
	.long	spurious
	.endr
	.long	hint		| level 4 (0x70)
	.long	spurious
	.long	vint		| level 6 (0x78)
	.rept	33
	.long	spurious
	.endr

	.org	0x100
	.ascii	"SEGA MEGA DRIVE (C)DRAVIK 2026  "
	.ascii	"MACHINE TEST                                    "
	.ascii	"MACHINE TEST                                    "

	.org	0x200
start:
	move.w	#0x2700,%sr
	lea	RES,%a0
	move.w	#63,%d1
1:	clr.l	(%a0)+
	dbra	%d1,1b

	lea	VDPCTRL,%a1
	move.w	#0x8014,(%a1)		| horizontal interrupt on
	move.w	#0x8164,(%a1)		| display, vertical interrupt, mode 5
	move.w	#0x8A00,(%a1)		| horizontal interrupt every line
	move.w	#0x8C81,(%a1)		| 320 pixels
	move.w	#0x8F02,(%a1)

	| Load the Z80: take its bus, copy, reset, release.
	move.w	#0x0100,0xA11100
	move.w	#0x0100,0xA11200
2:	btst	#0,0xA11100
	bne.s	2b
	move.b	0xA11100,RES+0x23
	lea	z80prog,%a2
	lea	0xA00000,%a3
	move.w	#z80end-z80prog-1,%d1
3:	move.b	(%a2)+,(%a3)+
	dbra	%d1,3b
	move.w	#0x0000,0xA11200
	move.w	#0x0000,0xA11100
	move.w	#0x0100,0xA11200

	move.b	0xA10001,RES+0x22
	move.b	#0x40,0xA10009		| TH of port 1 is an output
	move.b	#0x5A,0x200001		| battery RAM of a small cartridge
	move.b	0x200001,RES+0x24
	move.l	#0x600DF00D,RES+0x28

	move.w	#0x2000,%sr
main:
	addq.l	#1,RES+0x08
	move.b	#0x40,0xA10003
	nop
	move.b	0xA10003,RES+0x20
	move.b	#0x00,0xA10003
	nop
	move.b	0xA10003,RES+0x21
	move.b	0xA04000,%d0
	or.b	%d0,RES+0x12
	bra.s	main

vint:
	addq.l	#1,RES+0x00
	move.l	RES+0x04,%d7
	sub.l	RES+0x0C,%d7
	move.l	%d7,RES+0x14
	move.l	RES+0x04,RES+0x0C
	move.b	0xA00100,RES+0x10
	move.b	0xA00102,RES+0x11
	rte

hint:
	addq.l	#1,RES+0x04
	rte

spurious:
	rte

	.even
z80prog:
	.incbin	"sound_z80.bin"
z80end:
	.even
	.org	0x2000
