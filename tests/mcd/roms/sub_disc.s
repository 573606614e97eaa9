| Sub-CPU program that reads sector 16 of the disc into PRG-RAM, linked at 0 of PRG-RAM.
| It plays from 00:02:16 with the data controller's decoder on, turns the decoder off once
| the first sector is in the buffer, moves that sector (its 4 header bytes, then the 2048
| user bytes) to PRG-RAM 0x10000 by the controller's transfer. Status word 0x20: 0xBAD0 when
| the sector is not the ISO volume descriptor of 00:02:16, else 0x5AB1 with Word RAM marked
| and returned and 0x2C set, which turns the boot program's backdrop green. 0x22 + 1: the
| buffer's write address when the sector was seen. After a good read it lights the green LED
| alone and opens the tray, for the OSD to show.
	.equ	GA, 0xFF8000

	.text
	.org	0
	.long	0x0007FF00, start
	.rept	62
	.long	spurious
	.endr

	.org	0x200
start:
	move.w	#0x2700,%sr
	move.b	#0,GA+0x33		| no interrupts: polling only
	move.b	#0x0F,GA+0x05		| data controller reset
	move.b	#0,GA+0x07
	move.b	#0x0A,GA+0x05		| control 0: decoder on, store sectors
	move.b	#0x84,GA+0x07

	| Drive command 3 (play) to 00:02:16, LBA 16; the write of 0x4B runs it.
	lea	GA+0x42,%a0
	lea	play,%a1
	moveq	#9,%d0
1:	move.b	(%a1)+,(%a0)+
	dbra	%d0,1b

	| Wait for the first stored sector: the write address moves off 0.
2:	move.b	#0x0A,GA+0x05
	move.b	GA+0x07,%d1		| write address low, then high
	move.b	GA+0x07,%d2
	or.b	%d2,%d1
	beq.s	2b
	move.b	#0x0A,GA+0x05		| decoder off: the buffer keeps that sector
	move.b	#0x00,GA+0x07
	move.b	%d1,GA+0x23

	| Transfer 2052 bytes from buffer 0 to PRG-RAM 0x10000 (DMA address in 8-byte units).
	move.b	#5,GA+0x04
	move.w	#0x2000,GA+0x0A
	move.b	#0x01,GA+0x05		| registers 1 to 6 in a row
	move.b	#0x02,GA+0x07		| interface control: output enable
	move.b	#0x03,GA+0x07		| byte count 0x803
	move.b	#0x08,GA+0x07
	move.b	#0x00,GA+0x07		| buffer read address 0
	move.b	#0x00,GA+0x07
	move.b	#0x00,GA+0x07		| trigger
3:	btst	#7,GA+0x04		| end of transfer
	beq.s	3b
	move.w	#0xBAD0,GA+0x20
	cmpi.l	#0x00021601,0x10000	| the header: 00:02:16, mode 1
	bne.s	loop
	cmpi.l	#0x01434430,0x10004	| the volume descriptor: 1, "CD0"
	bne.s	loop

	| Read: report as the boot program's check wants it (Word RAM taken, marked, returned).
4:	btst	#1,GA+3
	beq.s	4b
	move.l	#0xCAFEBABE,0x080000
	bset	#0,GA+3
	move.w	#1,GA+0x2C
	move.w	#0x5AB1,GA+0x20

	move.b	#2,GA+0x00		| LEDs: green on, red off
	lea	GA+0x42,%a0		| drive command 0xD: open the tray
	lea	open,%a1
	moveq	#9,%d0
5:	move.b	(%a1)+,(%a0)+
	dbra	%d0,5b

loop:	bra.s	loop

spurious:
	rte

play:	.byte	3, 0, 0, 0, 0, 2, 1, 6, 0, 0
open:	.byte	0xD, 0, 0, 0, 0, 0, 0, 0, 0, 2
