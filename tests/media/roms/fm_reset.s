| FM reset test cartridge: notes that sound when the Z80's reset line resets the YM2612,
| and notes keyed after it that count on the reset's register values (a total level of 0).
| By vertical interrupts (the first comes at the start of the run's second frame): at 0
| channels 1 and 4 keyed; at 10 a reset, held for 2; at 17 channel 1's instrument without its
| total levels, keyed; at 27 a reset, and at once channel 4 keyed the same way; at 37
| channel 4 keyed off. The Z80 stays off the bus.
	.equ	YM, 0xA04000
	.equ	FRAMES, 0xFF0000

	.text
	.org	0
	.long	0x00FFFE00, start
	.rept	28
	.long	idle
	.endr
	.long	vint		| level 6 (0x78)
	.rept	33
	.long	idle
	.endr

	.org	0x100
	.ascii	"SEGA MEGA DRIVE (C)DRAVIK 2026  "
	.ascii	"FM RESET TEST                                   "
	.ascii	"FM RESET TEST                                   "

	.org	0x200
start:
	move.w	#0x2700,%sr
	clr.l	FRAMES
	move.w	#0x0100,0xA11100
	move.w	#0x0100,0xA11200
1:	btst	#0,0xA11100
	bne.s	1b
	lea	0xC00004,%a1
	move.w	#0x8004,(%a1)
	move.w	#0x8164,(%a1)		| display, vertical interrupt, mode 5
	lea	YM,%a0
	move.w	#0x2000,%sr

	lea	full,%a1
	bsr	part1
	lea	full,%a1
	bsr	part2
	move.b	#0x28,(%a0)
	move.b	#0xF0,1(%a0)
	move.b	#0x28,(%a0)
	move.b	#0xF4,1(%a0)

	moveq	#10,%d0
	bsr	until
	bsr	reset_fm
	moveq	#12,%d0
	bsr	until
	move.w	#0x0100,0xA11200	| released

	moveq	#17,%d0
	bsr	until
	lea	bare,%a1
	bsr	part1
	move.b	#0x28,(%a0)
	move.b	#0xF0,1(%a0)

	moveq	#27,%d0
	bsr	until
	bsr	reset_fm
	move.w	#200,%d1
2:	dbra	%d1,2b
	move.w	#0x0100,0xA11200
	lea	bare,%a1
	bsr	part2
	move.b	#0x28,(%a0)
	move.b	#0xF4,1(%a0)

	moveq	#37,%d0
	bsr	until
	move.b	#0x28,(%a0)
	move.b	#0x04,1(%a0)
3:	bra.s	3b

| The Z80's reset line asserted: the YM2612 is reset and held.
reset_fm:
	move.w	#0x0000,0xA11200
	rts

| Waits until the frame count reaches d0.
until:
	cmp.l	FRAMES,%d0
	bhi.s	until
	rts

| Register, value pairs from a1 (0xFF ends) to part I, or to part II.
part1:	move.b	(%a1)+,%d0
	cmpi.b	#0xFF,%d0
	beq.s	9f
	move.b	%d0,(%a0)
	move.b	(%a1)+,1(%a0)
	bra.s	part1
part2:	move.b	(%a1)+,%d0
	cmpi.b	#0xFF,%d0
	beq.s	9f
	move.b	%d0,2(%a0)
	move.b	(%a1)+,3(%a0)
	bra.s	part2
9:	rts

vint:
	addq.l	#1,FRAMES
	rte

idle:
	rte

| The first channel of a part: four carriers (algorithm 7), one of them heard, an instant
| attack and no decay.
full:	.byte	0xB0,0x07, 0xB4,0xC0
	.byte	0x30,0x01, 0x34,0x01, 0x38,0x01, 0x3C,0x02
	.byte	0x40,0x7F, 0x44,0x7F, 0x48,0x7F, 0x4C,0x08
	.byte	0x50,0x1F, 0x54,0x1F, 0x58,0x1F, 0x5C,0x1F
	.byte	0x60,0x00, 0x64,0x00, 0x68,0x00, 0x6C,0x00
	.byte	0x70,0x00, 0x74,0x00, 0x78,0x00, 0x7C,0x00
	.byte	0x80,0x0F, 0x84,0x0F, 0x88,0x0F, 0x8C,0x0F
	.byte	0xA4,0x22, 0xA0,0x69
	.byte	0xFF
| The same without total levels: all four carriers at the reset's level 0.
bare:	.byte	0xB0,0x07
	.byte	0x30,0x01, 0x34,0x01, 0x38,0x01, 0x3C,0x02
	.byte	0x50,0x1F, 0x54,0x1F, 0x58,0x1F, 0x5C,0x1F
	.byte	0xA4,0x1A, 0xA0,0x69
	.byte	0xFF
	.even
	.org	0x1000
