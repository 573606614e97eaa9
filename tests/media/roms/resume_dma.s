| Resume test cartridge: the horizontal interrupt of display line 216 starts a transfer of
| 2000 to 3020 words from work RAM into VRAM, which the few access slots of the last lines
| cannot finish: every frame ends with the transfer running and the 68000 held. The main
| loop keeps rewriting the source, so the words that arrive tell when they were read.
	.equ	VDPDATA, 0xC00000
	.equ	VDPCTRL, 0xC00004
	.equ	FRAME, 0xFFF000

	.text
	.org	0
	.long	0x00FFFE00, start
	.rept	26
	.long	idle
	.endr
	.long	hint		| level 4 (0x70)
	.long	idle
	.long	vint		| level 6 (0x78)
	.rept	33
	.long	idle
	.endr

	.org	0x100
	.ascii	"SEGA MEGA DRIVE (C)DRAVIK 2026  "
	.ascii	"RESUME DMA TEST                                 "
	.ascii	"RESUME DMA TEST                                 "

	.org	0x200
start:
	move.w	#0x2700,%sr
	lea	VDPCTRL,%a0
	move.w	#0x8014,(%a0)		| horizontal interrupt on
	move.w	#0x8174,(%a0)		| display, vertical interrupt, DMA, mode 5
	move.w	#0x8AD8,(%a0)		| horizontal interrupt at display line 216
	move.w	#0x8C81,(%a0)		| 320 pixels
	move.w	#0x8F02,(%a0)
	clr.w	FRAME
	moveq	#0,%d7
	move.w	#0x2000,%sr
main:
	lea	0xFF0000,%a1
1:	move.w	%d7,(%a1)+
	addq.w	#3,%d7
	cmpa.l	#0xFF2000,%a1
	bne.s	1b
	bra.s	main

hint:
	movem.l	%d0-%d1/%a0,-(%sp)
	lea	VDPCTRL,%a0
	move.w	FRAME,%d1
	andi.w	#0xFF,%d1
	lsl.w	#2,%d1
	addi.w	#2000,%d1		| the length in words
	move.w	%d1,%d0
	andi.w	#0xFF,%d0
	ori.w	#0x9300,%d0
	move.w	%d0,(%a0)
	lsr.w	#8,%d1
	ori.w	#0x9400,%d1
	move.w	%d1,(%a0)
	move.w	#0x9500,(%a0)		| source 0xFF0000
	move.w	#0x9680,(%a0)
	move.w	#0x977F,(%a0)
	move.l	#0x40000082,(%a0)	| VRAM 0x8000, by DMA
	movem.l	(%sp)+,%d0-%d1/%a0
	rte

vint:
	addq.w	#1,FRAME
idle:
	rte
