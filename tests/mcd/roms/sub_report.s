| Sub-CPU program of the Mega-CD tests, linked at 0 of PRG-RAM. It reports through the
| communication status words: 0x20 alive (0x5AB1), 0x22 the main CPU's command word 0,
| 0x24-0x27 the font expander's data for colours 0x21 and bits 0x8001, 0x28 the word the
| main CPU left in Word RAM, 0x2A level-2 interrupts, 0x2C timer interrupts, 0x2E loops.
| In between it takes Word RAM (2M), writes 0xCAFEBABE at its start, has the graphics ASIC
| draw 8 pixels of a stamp into an image buffer at 0x2000 (counting its level-1 interrupt
| at PRG-RAM 0x1006) and returns Word RAM.
	.equ	GA, 0xFF8000
	.equ	COUNTS, 0x1000

	.text
	.org	0
	.long	0x0007FF00, start
	.rept	23
	.long	spurious
	.endr
	.long	level1
	.long	level2
	.long	level3
	.rept	36
	.long	spurious
	.endr

	.org	0x200
start:
	move.w	#0x2700,%sr
	clr.l	COUNTS
	clr.l	COUNTS+4
	move.b	#0x0E,GA+0x33		| levels 1, 2 and 3
	move.b	#20,GA+0x31		| the timer
	move.w	#0x5AB1,GA+0x20
	move.w	GA+0x10,GA+0x22
	move.b	#0x21,GA+0x4D
	move.w	#0x8001,GA+0x4E
	move.l	GA+0x50,GA+0x24
	move.w	#0x2000,%sr

1:	btst	#1,GA+3			| Word RAM given?
	beq.s	1b
	move.w	0x080004,GA+0x28
	move.l	#0xCAFEBABE,0x080000

	| Stamp 1's first row, the map's cell (0, 0) at 0x4000, one trace vector at 0xC000:
	| from (0, 0) one pixel a step to the right.
	move.l	#0x12345678,0x080080
	move.w	#1,0x084000
	move.l	#0,0x08C000
	move.l	#0x08000000,0x08C004
	move.b	#0,GA+0x59		| 16 x 16 stamps, one screen, no repeat
	move.w	#0x1000,GA+0x5A		| map at 0x4000
	move.b	#0,GA+0x5D		| one cell high
	move.w	#0x0800,GA+0x5E		| image at 0x2000
	move.w	#8,GA+0x62		| 8 pixels wide
	move.b	#1,GA+0x65		| one line
	move.w	#0x3000,GA+0x66		| trace table at 0xC000: starts
2:	tst.w	COUNTS+6
	beq.s	2b
	bset	#0,GA+3			| returned

loop:
	addq.w	#1,COUNTS+4
	move.w	COUNTS,GA+0x2A
	move.w	COUNTS+2,GA+0x2C
	move.w	COUNTS+4,GA+0x2E
	bra.s	loop

level1:
	addq.w	#1,COUNTS+6
	rte
level2:
	addq.w	#1,COUNTS
	rte
level3:
	addq.w	#1,COUNTS+2
spurious:
	rte
