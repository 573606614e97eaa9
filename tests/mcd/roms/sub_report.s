| Sub-CPU program of the Mega-CD tests, linked at 0 of PRG-RAM. It reports through the
| communication status words: 0x20 alive (0x5AB1), 0x22 the main CPU's command word 0,
| 0x24-0x27 the font expander's data for colours 0x21 and bits 0x8001, 0x28 the word the
| main CPU left in Word RAM, 0x2A level-2 interrupts, 0x2C timer interrupts, 0x2E loops.
| In between it takes Word RAM (2M), writes 0xCAFEBABE at its start and returns it.
	.equ	GA, 0xFF8000
	.equ	COUNTS, 0x1000

	.text
	.org	0
	.long	0x0007FF00, start
	.rept	23
	.long	spurious
	.endr
	.long	spurious	| level 1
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
	move.b	#0x0C,GA+0x33		| levels 2 and 3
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
	bset	#0,GA+3			| returned

loop:
	addq.w	#1,COUNTS+4
	move.w	COUNTS,GA+0x2A
	move.w	COUNTS+2,GA+0x2C
	move.w	COUNTS+4,GA+0x2E
	bra.s	loop

level2:
	addq.w	#1,COUNTS
	rte
level3:
	addq.w	#1,COUNTS+2
spurious:
	rte
