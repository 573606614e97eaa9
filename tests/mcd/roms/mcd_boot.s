| Main-CPU boot program of the Mega-CD tests, packaged two ways by make_image.py: as a
| stub BIOS (at 0 of the BIOS image) or as a cartridge for the cartridge mode. Either way
| it loads the sub-CPU program stored at 0x10000 of its own image into PRG-RAM, starts the
| sub CPU, hands it Word RAM and then reports, in a block at 0xFF0000, what the sub CPU
| says through the communication registers.
|
| Image header written by make_image.py: 0xFFF8 kind (0 BIOS, 1 cartridge), 0xFFFC the
| sub program's length in bytes.
|
| Report block: 0x00-0x0F the sub CPU's status words, 0x10 main loops, 0x14 vertical
| interrupts, 0x18 horizontal interrupts, 0x20 Word RAM long 0 once returned, 0x24 the
| first long of the image the sub CPU had drawn at Word RAM 0x2000,
| 0x30 memory mode, 0x31 sub CPU control, 0x32 kind, 0x34 the backdrop colour.
| The backdrop shows the outcome: red until the sub CPU has reported, returned Word RAM
| with its pattern and taken timer interrupts; then green as the BIOS, blue as a cartridge.
	.equ	GA, 0xA12000
	.equ	RES, 0xFF0000
	.equ	VDPCTRL, 0xC00004
	.equ	VDPDATA, 0xC00000

	.text
	.org	0
	.long	0x00FFFD00, reset
	.rept	26
	.long	spurious
	.endr
	.long	0xFFFFFD0C	| level 4: gate-array register 0x06 moves the low word
	.long	spurious
	.long	vint		| level 6
	.rept	33
	.long	spurious
	.endr

	.org	0x100
	.ascii	"SEGA MEGA DRIVE (C)DRAVIK 2026  "
	.ascii	"MEGA-CD TEST BOOT                               "
	.ascii	"MEGA-CD TEST BOOT                               "

	.org	0x200
reset:
	move.w	#0x2700,%sr
	lea	RES,%a0
	move.w	#63,%d1
1:	clr.l	(%a0)+
	dbra	%d1,1b
	move.b	(0xFFFB).l,RES+0x32

	| The horizontal interrupt's slots in work RAM: the default returns at once, the
	| other counts.
	move.w	#0x4E73,0xFFFD0C	| rte
	move.l	#0x52B900FF,0xFFFD20	| addq.l #1,(RES+0x18).l
	move.l	#0x00184E73,0xFFFD24	| rte
	move.w	#0xFD20,GA+6

	| Bases by kind: PRG-RAM window in a2, Word RAM in a4.
	lea	0x020000,%a3
	lea	0x200000,%a4
	tst.b	(0xFFFB).l
	beq.s	2f
	lea	0x420000,%a3
	lea	0x600000,%a4
2:
	| Hold the sub CPU with its bus ours, load its program, release it: the release
	| resets it from the vectors now in PRG-RAM.
	move.b	#2,GA+1
	move.l	(0xFFFC).l,%d1
	lsr.l	#1,%d1
	beq.s	4f
	subq.w	#1,%d1
	lea	0x10000,%a2
3:	move.w	(%a2)+,(%a3)+
	dbra	%d1,3b
4:	move.b	#1,GA+1

	move.w	#0x1234,GA+0x10		| command word 0
	move.w	#0x1357,4(%a4)		| left in Word RAM for the sub CPU
	bset	#1,GA+3			| Word RAM to the sub CPU

	lea	VDPCTRL,%a1
	move.w	#0x8014,(%a1)		| horizontal interrupt on
	move.w	#0x8164,(%a1)		| display, vertical interrupt, mode 5
	move.w	#0x8A00,(%a1)		| every line
	move.w	#0x2000,%sr

loop:
	btst	#0,GA+3			| returned?
	beq.s	5f
	move.l	(%a4),RES+0x20
	move.l	0x2000(%a4),RES+0x24
5:	move.l	GA+0x20,RES+0x00
	move.l	GA+0x24,RES+0x04
	move.l	GA+0x28,RES+0x08
	move.l	GA+0x2C,RES+0x0C
	move.b	GA+3,RES+0x30
	move.b	GA+1,RES+0x31
	move.w	#0x000E,%d0		| red: not yet
	cmpi.w	#0x5AB1,RES+0x00
	bne.s	6f
	cmpi.l	#0xCAFEBABE,RES+0x20
	bne.s	6f
	tst.w	RES+0x0C
	beq.s	6f
	move.w	#0x00E0,%d0		| green: the BIOS run
	tst.b	(0xFFFB).l
	beq.s	6f
	move.w	#0x0E00,%d0		| blue: the cartridge run
6:	cmp.w	RES+0x34,%d0		| written again only when it changes
	beq.s	7f
	move.w	%d0,RES+0x34
	move.l	#0xC0000000,VDPCTRL	| colour 0, the backdrop
	move.w	%d0,VDPDATA
7:	addq.l	#1,RES+0x10
	tst.b	RES+0x13
	bne	loop
	bset	#0,GA+0			| the sub CPU's level 2, every 256 loops
	bra	loop

vint:
	addq.l	#1,RES+0x14
spurious:
	rte
