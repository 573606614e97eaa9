| Timer test cartridge: YM2612 timer A runs from the start, never read, until pad 1's Start
| is first seen; then the program clears the flag (the timer runs on), polls the status for
| up to three frames and leaves what it saw in a block at 0xFF0000:
|   +0x00 frames (vertical interrupts)   +0x04 flags seen, 0 for none
|   +0x08 frame of the check             +0x0C 0x600DF00D once the check is over
| The Z80 is kept off the bus with its reset released, so only the 68000 reads the chip.
	.equ	RES, 0xFF0000
	.equ	YM, 0xA04000
	.equ	PAD1, 0xA10003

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
	.ascii	"TIMER TEST                                      "
	.ascii	"TIMER TEST                                      "

	.org	0x200
start:
	move.w	#0x2700,%sr
	lea	RES,%a0
	moveq	#15,%d1
1:	clr.l	(%a0)+
	dbra	%d1,1b

	move.w	#0x0100,0xA11100
	move.w	#0x0100,0xA11200
2:	btst	#0,0xA11100
	bne.s	2b

	lea	0xC00004,%a1
	move.w	#0x8004,(%a1)
	move.w	#0x8164,(%a1)		| display, vertical interrupt, mode 5
	move.b	#0x40,0xA10009		| TH of port 1 is an output

	| Timer A at value 512 (73,728 cycles), its flag enabled and cleared, started.
	lea	YM,%a2
	move.b	#0x24,(%a2)
	move.b	#0x80,1(%a2)
	move.b	#0x25,(%a2)
	move.b	#0x00,1(%a2)
	move.b	#0x27,(%a2)
	move.b	#0x15,1(%a2)

	move.w	#0x2000,%sr
wait:
	move.l	RES,%d0
3:	cmp.l	RES,%d0			| one look at the pad per frame
	beq.s	3b
	move.b	#0x00,PAD1
	nop
	nop
	move.b	PAD1,%d1
	move.b	#0x40,PAD1
	btst	#5,%d1			| Start, low while held
	bne.s	wait

	move.l	RES,%d0
	move.l	%d0,RES+0x08
	addq.l	#3,%d0
	move.b	#0x27,(%a2)
	move.b	#0x15,1(%a2)		| clear the flag; the running timer keeps its time
4:	move.b	(%a2),%d1
	andi.b	#1,%d1
	bne.s	5f
	cmp.l	RES,%d0
	bhi.s	4b
5:	move.b	%d1,RES+0x04
	move.l	#0x600DF00D,RES+0x0C
6:	bra.s	6b

vint:
	addq.l	#1,RES+0x00
	rte

idle:
	rte

	.org	0x1000
