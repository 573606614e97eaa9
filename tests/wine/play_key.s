| Start latch: a still backdrop that changes only with input. Red until pad 1's Start is
| pressed, then green, then red again at the next press; nothing else ever moves.
	.equ	VDPDATA, 0xC00000
	.equ	VDPCTRL, 0xC00004
	.equ	PAD1, 0xA10003
	.equ	PAD1CTRL, 0xA10009

	.text
	.org	0
	.long	0x00FFFE00, start
	.rept	62
	.long	ignore
	.endr

	.org	0x100
	.ascii	"SEGA MEGA DRIVE (C)DRAVIK 2026  "
	.ascii	"START LATCH                                     "
	.ascii	"START LATCH                                     "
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
	move.w	#0x8104,(%a1)		| display off while VRAM is cleared
	move.w	#0x8700,(%a1)		| backdrop: colour 0 of palette 0
	move.w	#0x8C81,(%a1)		| 320 pixels
	move.w	#0x8F02,(%a1)
	move.l	#0x40000000,(%a1)
	move.w	#0x7FFF,%d1
	moveq	#0,%d2
2:	move.w	%d2,(%a0)
	dbra	%d1,2b
	move.b	#0x40,PAD1CTRL		| TH is an output
	moveq	#0,%d3			| 0 red, 1 green
	moveq	#0,%d4			| Start was down at the last look
	bsr.s	colour
	move.w	#0x8144,(%a1)		| display on

| Start is bit 5 of the port with TH low, 0 while pressed. Each new press flips the colour.
poll:	move.b	#0x00,PAD1
	nop
	nop
	move.b	PAD1,%d0
	move.b	#0x40,PAD1
	moveq	#0,%d5
	btst	#5,%d0
	bne.s	3f
	moveq	#1,%d5
3:	cmp.b	%d4,%d5
	beq.s	poll
	move.b	%d5,%d4
	tst.b	%d5
	beq.s	poll			| released: nothing changes
	eori.b	#1,%d3
	bsr.s	colour
	bra.s	poll

colour:	move.w	#0x000E,%d2		| red
	tst.b	%d3
	beq.s	4f
	move.w	#0x00E0,%d2		| green
4:	move.l	#0xC0000000,(%a1)
	move.w	%d2,(%a0)
	rts

ignore:
	rte

	.org	0x1FFFE
	.word	0
