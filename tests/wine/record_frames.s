| Frame counter: every vertical blank adds one to a 16-bit count, shows it as 16 cells
| across the picture (most significant first; white for a one, black for a zero, each cell
| 16 pixels wide and 64 high from line 80) and plays it as a PSG tone, so that each frame
| writes the sound chip. A picture shows the count of the frames before it.
	.equ	VDPDATA, 0xC00000
	.equ	VDPCTRL, 0xC00004
	.equ	PSG, 0xC00011

	.text
	.org	0
	.long	0x00FFFE00, start
	.rept	28
	.long	ignore
	.endr
	.long	vblank			| level 6
	.rept	33
	.long	ignore
	.endr

	.org	0x100
	.ascii	"SEGA MEGA DRIVE (C)DRAVIK 2026  "
	.ascii	"FRAME COUNTER                                   "
	.ascii	"FRAME COUNTER                                   "
	.ascii	"GM 00000000-00"
	.word	0
	.ascii	"J               "
	.long	0, 0x1FFFF, 0xFF0000, 0xFFFFFF
	.org	0x1F0
	.ascii	"JUE             "

	.org	0x200
start:
	move.w	#0x2700,%sr
	move.b	0xA10001,%d0		| TMSS
	andi.b	#0x0F,%d0
	beq.s	1f
	move.l	#0x53454741,0xA14000
1:	lea	VDPDATA,%a0
	lea	VDPCTRL,%a1
	move.w	(%a1),%d1
	move.w	#0x8004,(%a1)
	move.w	#0x8104,(%a1)		| display off while VRAM is set up
	move.w	#0x8230,(%a1)		| plane A at 0xC000
	move.w	#0x8407,(%a1)		| plane B at 0xE000
	move.w	#0x8700,(%a1)		| backdrop: colour 0
	move.w	#0x8C81,(%a1)		| 320 pixels
	move.w	#0x8F02,(%a1)
	move.w	#0x9001,(%a1)		| planes of 64 x 32 cells
	move.l	#0x40000000,(%a1)	| VRAM cleared
	move.w	#0x7FFF,%d1
	moveq	#0,%d2
2:	move.w	%d2,(%a0)
	dbra	%d1,2b
	move.l	#0x40200000,(%a1)	| tile 1: every pixel colour 1
	move.w	#15,%d1
	move.w	#0x1111,%d2
3:	move.w	%d2,(%a0)
	dbra	%d1,3b
	move.l	#0xC0000000,(%a1)	| colour 0 black, colour 1 white
	move.w	#0x0000,(%a0)
	move.w	#0x0EEE,(%a0)
	move.b	#0x90,PSG		| tone 0 at full volume
	moveq	#0,%d7			| the count
	move.w	#0x8164,(%a1)		| display and vertical interrupt on
	move.w	#0x2000,%sr
idle:	bra.s	idle

vblank:	movem.l	%d0-%d3/%a0-%a1,-(%sp)
	addq.w	#1,%d7
	lea	VDPDATA,%a0
	lea	VDPCTRL,%a1
| Rows 10 to 17 of plane A, two cells per bit.
	move.l	#0x45000003,%d2		| VRAM write at 0xC000 + 10 * 128
	moveq	#7,%d3
4:	move.l	%d2,(%a1)
	moveq	#15,%d1
5:	moveq	#0,%d0
	btst	%d1,%d7
	beq.s	6f
	moveq	#1,%d0
6:	move.w	%d0,(%a0)
	move.w	%d0,(%a0)
	dbra	%d1,5b
	addi.l	#0x00800000,%d2		| the next row
	dbra	%d3,4b
| Tone period 0x100 + the count's low byte: low four bits, then the high six.
	move.w	%d7,%d0
	andi.w	#0xFF,%d0
	addi.w	#0x100,%d0
	move.w	%d0,%d1
	andi.b	#0x0F,%d1
	ori.b	#0x80,%d1
	move.b	%d1,PSG
	lsr.w	#4,%d0
	move.b	%d0,PSG
	movem.l	(%sp)+,%d0-%d3/%a0-%a1
ignore:
	rte

	.org	0x1FFFE
	.word	0
