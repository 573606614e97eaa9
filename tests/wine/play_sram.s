| Battery-RAM counter: every start adds one to the byte at 0x200001 and shows the count
| as the backdrop colour: red for 0 (the first start, the byte was 0xFF), green for 1,
| blue for anything else.
	.equ	VDPDATA, 0xC00000
	.equ	VDPCTRL, 0xC00004
	.equ	COUNT, 0x200001

	.text
	.org	0
	.long	0x00FFFE00, start
	.rept	62
	.long	ignore
	.endr

	.org	0x100
	.ascii	"SEGA MEGA DRIVE (C)DRAVIK 2026  "
	.ascii	"BATTERY COUNTER                                 "
	.ascii	"BATTERY COUNTER                                 "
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
1:	move.b	COUNT,%d0
	addq.b	#1,%d0
	move.b	%d0,COUNT

	lea	VDPDATA,%a0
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

	move.w	#0x000E,%d2		| red
	tst.b	%d0
	beq.s	3f
	move.w	#0x00E0,%d2		| green
	cmpi.b	#1,%d0
	beq.s	3f
	move.w	#0x0E00,%d2		| blue
3:	move.l	#0xC0000000,(%a1)
	move.w	%d2,(%a0)
	move.w	#0x8144,(%a1)		| display on
idle:	bra.s	idle

ignore:
	rte

	.org	0x1FFFE
	.word	0
