| Pico test cartridge: writes the Pico signature, reads the region, buttons, pen
| and page into a block at 0xFF0000 in every vertical interrupt, draws a white
| tile under the pen, and plays a short ADPCM voice that the level-3 interrupt
| feeds into the FIFO. The backdrop is red while the voice has not yet ended,
| blue once it has, with the page in its green bits.
	.equ	RES, 0xFF0000
	.equ	VDPDATA, 0xC00000
	.equ	VDPCTRL, 0xC00004
	.equ	FIFO, 0x800010
	.equ	FREE, 0x800011
	.equ	SPEECH, 0x800012

	.text
	.org	0
	.long	0x00FFFE00, start
	.rept	25
	.long	spurious
	.endr
	.long	lev3		| level 3 (0x6C): the FIFO runs low
	.long	spurious
	.long	spurious
	.long	vint		| level 6 (0x78)
	.rept	33
	.long	spurious
	.endr

	.org	0x100
	.ascii	"SEGA PICO       "
	.ascii	"(C)DRAVIK 2026  "
	.ascii	"PICO TEST                                       "
	.ascii	"PICO TEST                                       "

	.org	0x200
start:
	move.w	#0x2700,%sr
	lea	RES,%a0
	move.w	#63,%d1
1:	clr.l	(%a0)+
	dbra	%d1,1b
	move.l	#voice,RES+0x40
	move.l	#0xC000,RES+0x44

	lea	VDPCTRL,%a1
	move.w	#0x8004,(%a1)
	move.w	#0x8164,(%a1)		| display, vertical interrupt, mode 5
	move.w	#0x8230,(%a1)		| plane A at 0xC000
	move.w	#0x8407,(%a1)		| plane B at 0xE000
	move.w	#0x8700,(%a1)		| backdrop: colour 0
	move.w	#0x8C81,(%a1)		| 320 pixels
	move.w	#0x8F02,(%a1)
	move.w	#0x9001,(%a1)		| 64 x 32 cells
	| Tile 1: every pixel colour 1.
	move.l	#0x40200000,(%a1)
	move.w	#15,%d1
2:	move.w	#0x1111,VDPDATA
	dbra	%d1,2b
	| Colour 1 white.
	move.l	#0xC0020000,(%a1)
	move.w	#0x0EEE,VDPDATA

	move.b	#'S',0x800019		| the signature: Pico mode
	move.b	#'E',0x80001B
	move.b	#'G',0x80001D
	move.b	#'A',0x80001F
	move.b	FREE,RES+0x13		| an empty FIFO: 0x3F free
	move.w	SPEECH,RES+0x14		| idle before it starts
	move.w	#0x4000,SPEECH		| start, volume 7
	move.l	#0x600DF00D,RES+0x00
	move.w	#0x2000,%sr
main:
	addq.l	#1,RES+0x30
	bra.s	main

| Feeds the FIFO while it has room for a word and the voice has bytes left.
lev3:
	movem.l	%d0/%a0,-(%sp)
	addq.l	#1,RES+0x08
	move.l	RES+0x40,%a0
1:	cmp.l	#voice_end,%a0
	bhs.s	2f
	move.b	FREE,%d0
	cmp.b	#2,%d0
	blo.s	2f
	move.w	(%a0)+,FIFO
	addq.w	#2,RES+0x20
	bra.s	1b
2:	move.l	%a0,RES+0x40
	movem.l	(%sp)+,%d0/%a0
	rte

vint:
	movem.l	%d0-%d2/%a0,-(%sp)
	addq.l	#1,RES+0x04
	move.b	0x800001,RES+0x0C
	move.b	0x800003,RES+0x0D
	move.b	0x800005,%d0
	lsl.w	#8,%d0
	move.b	0x800007,%d0
	move.w	%d0,RES+0x0E
	move.b	0x800009,%d1
	lsl.w	#8,%d1
	move.b	0x80000B,%d1
	move.w	%d1,RES+0x10
	move.b	0x80000D,%d2
	move.b	%d2,RES+0x12
	| Backdrop: red, or blue once the voice has ended; the page in the green bits.
	lsl.w	#5,%d2
	and.w	#0x00E0,%d2
	or.w	#0x000E,%d2
	tst.b	RES+0x1B
	beq.s	6f
	eor.w	#0x0E0E,%d2
6:	move.l	#0xC0000000,VDPCTRL
	move.w	%d2,VDPDATA

	| The speech status: seen playing, then idle again.
	move.b	SPEECH,%d2
	btst	#7,%d2
	bne.s	3f
	move.b	%d2,RES+0x16
	st	RES+0x1A
	bra.s	4f
3:	tst.b	RES+0x1A
	beq.s	4f
	.ifdef	BUSY
	| The benchmark's build: the voice starts again as soon as it has ended.
	move.l	#voice,RES+0x40
	move.w	#0x4000,SPEECH
	sf	RES+0x1A
	bra.s	4f
	.endif
	tst.b	RES+0x1B
	bne.s	4f
	move.b	%d2,RES+0x17
	st	RES+0x1B
	move.w	RES+0x06,RES+0x18	| the frame it ended in
4:
	| The tile under the pen: clear the last one, draw the new one.
	cmp.w	#0xFFFF,%d0
	beq.s	5f
	sub.w	#0x3C,%d0
	sub.w	#0x1FC,%d1
	lsr.w	#3,%d0
	lsr.w	#3,%d1
	lsl.w	#6,%d1
	add.w	%d1,%d0
	add.w	%d0,%d0
	add.w	#0xC000,%d0		| VRAM address of the cell
	move.l	RES+0x44,%d1
	bsr.s	vram_write
	move.w	#0,VDPDATA
	move.w	%d0,%d1
	move.l	%d1,RES+0x44
	bsr.s	vram_write
	move.w	#1,VDPDATA
5:	movem.l	(%sp)+,%d0-%d2/%a0
spurious:
	rte

| VDP write command for the VRAM address in the low word of %d1.
vram_write:
	movem.l	%d1-%d2,-(%sp)
	and.l	#0xFFFF,%d1
	move.w	%d1,%d2
	and.w	#0x3FFF,%d2
	or.w	#0x4000,%d2
	swap	%d2
	rol.w	#2,%d1
	and.w	#3,%d1
	move.w	%d1,%d2
	move.l	%d2,VDPCTRL
	movem.l	(%sp)+,%d1-%d2
	rts

| The voice: a byte the unit skips, two blocks of 256 codes held 64 ticks each
| (period 63), and the end.
	.even
voice:
	.byte	0x00, 0x7F
	.rept	32
	.byte	0x77, 0x77, 0x99, 0x99
	.endr
	.byte	0x7F
	.rept	32
	.byte	0x11, 0x22, 0xAA, 0xBB
	.endr
	.byte	0x00, 0x00, 0x00	| the end, and a byte to fill the last word
voice_end:
