| Main-CPU program of the Mega-CD with the 32X plugged in, run as a stub BIOS. It looks
| for the adapter (which starts it), puts the SH-2 program and its header into the frame
| buffer, where the 32X's boot code takes them when no cartridge is present, enables and
| resets the adapter, hands over with "_CD_" and waits for both SH-2s through the
| communication ports.
|
| Report block at 0xFF0000: 0x00 the identification read, 0x04 1 once the master has
| answered the command, 0x06 the master's V interrupt count, 0x08 main loops, 0x0C the
| backdrop colour. The backdrop is red until the master has answered, then green.
	.equ	RES, 0xFF0000
	.equ	COMM, 0xA15120
	.equ	VDPCTRL, 0xC00004
	.equ	VDPDATA, 0xC00000

	.text
	.org	0
	.long	0x00FFFD00, reset
	.rept	62
	.long	spurious
	.endr

	.org	0x100
	.ascii	"SEGA MEGA DRIVE (C)DRAVIK 2026  "
	.ascii	"MEGA-CD 32X TEST BOOT                           "
	.ascii	"MEGA-CD 32X TEST BOOT                           "

	.org	0x200
reset:
	move.w	#0x2700,%sr
	lea	RES,%a0
	move.w	#63,%d1
1:	clr.l	(%a0)+
	dbra	%d1,1b
	move.w	#0x000E,%d0
	bsr	backdrop

	move.l	0xA130EC,%d0		| all four bytes read: the 32X starts
	move.l	%d0,RES+0x00
	cmpi.l	#0x4D415253,%d0		| "MARS"
	bne	idle

	| The header at 0x18 of the frame buffer, the program behind it at 0x100.
	lea	header,%a2
	lea	0x840018,%a3
	moveq	#6,%d1
2:	move.l	(%a2)+,(%a3)+
	dbra	%d1,2b
	lea	sh2_code,%a2
	lea	0x840100,%a3
	move.w	#(sh2_end-sh2_code)/2-1,%d1
3:	move.w	(%a2)+,(%a3)+
	dbra	%d1,3b

	move.b	#1,0xA15101		| ADEN: the SH-2s get cycles
	move.b	#3,0xA15101		| RES: both start from their boot code
	move.l	#0x5F43445F,COMM	| "_CD_": the program is in the frame buffer
4:	cmpi.l	#0x4D5F4F4B,COMM	| "M_OK"
	bne.s	4b
5:	cmpi.l	#0x535F4F4B,COMM+4	| "S_OK"
	bne.s	5b
6:	cmpi.w	#0x5A5A,COMM+0xA	| the slave's program
	bne.s	6b
	move.w	#0x1234,COMM+0xC
7:	cmpi.w	#0x1235,COMM+0xE	| the master's answer
	bne.s	7b
	move.w	#1,RES+0x04
	move.w	#0x00E0,%d0
	bsr	backdrop

idle:	move.w	COMM+0x8,RES+0x06
	addq.l	#1,RES+0x08
	bra.s	idle

| Colour 0, the backdrop, = d0.
backdrop:
	move.w	%d0,RES+0x0C
	move.l	#0xC0000000,VDPCTRL
	move.w	%d0,VDPDATA
	rts

spurious:
	rte

	.align	4
| Source offset in the frame buffer, destination in SDRAM, size, master start, slave
| start, master VBR, slave VBR.
header:
	.long	0x100, 0, sh2_end-sh2_code, 0x06000160, 0x06000200, 0x06000000, 0x06000000
sh2_code:
	.incbin	"mars_sh2.bin"
sh2_end:

| A BIOS image fills the 128 KB it stands for.
	.org	0x20000
