| Sound-log test cartridge: two FM channels (one on each part) keyed every 16 steps, a
| PSG tone swept every step, then a DAC sawtooth streamed inside the lines. The Z80 is
| kept off the bus with its reset released, so every write reaches the chips.
	.equ	YM, 0xA04000
	.equ	PSG, 0xC00011

	.text
	.org	0
	.long	0x00FFFE00, start
	.rept	62
	.long	idle
	.endr

	.org	0x100
	.ascii	"SEGA MEGA DRIVE (C)DRAVIK 2026  "
	.ascii	"SOUND LOG TEST                                  "
	.ascii	"SOUND LOG TEST                                  "

	.org	0x200
start:
	move.w	#0x2700,%sr
	move.w	#0x0100,0xA11100
	move.w	#0x0100,0xA11200
1:	btst	#0,0xA11100
	bne.s	1b
	lea	YM,%a0
	lea	part1,%a1
2:	move.b	(%a1)+,%d0
	cmpi.b	#0xFF,%d0
	beq.s	3f
	move.b	%d0,(%a0)
	move.b	(%a1)+,1(%a0)
	bra.s	2b
3:	lea	part2,%a1
4:	move.b	(%a1)+,%d0
	cmpi.b	#0xFF,%d0
	beq.s	5f
	move.b	%d0,2(%a0)
	move.b	(%a1)+,3(%a0)
	bra.s	4b
5:	moveq	#0,%d7
	moveq	#0,%d6

main:
	move.w	%d7,%d0
	andi.w	#15,%d0
	bne.s	6f
	lea	keys,%a1
	moveq	#3,%d2
7:	move.b	#0x28,(%a0)
	move.b	(%a1)+,1(%a0)
	dbra	%d2,7b
6:	move.w	%d7,%d0
	lsl.w	#2,%d0
	addi.w	#0x40,%d0
	andi.w	#0x3FF,%d0
	move.b	%d0,%d1
	andi.b	#0x0F,%d1
	ori.b	#0x80,%d1
	move.b	%d1,PSG
	lsr.w	#4,%d0
	andi.b	#0x3F,%d0
	move.b	%d0,PSG
	move.b	#0x92,PSG
	cmpi.w	#240,%d7
	bcc.s	dac
	move.w	#3000,%d2
8:	dbra	%d2,8b
	addq.w	#1,%d7
	bra.s	main

dac:
	move.b	#0x2B,(%a0)
	move.b	#0x80,1(%a0)
	move.w	#150,%d2
9:	move.b	#0x2A,(%a0)
	move.b	%d6,1(%a0)
	addq.b	#3,%d6
	move.w	#20,%d3
10:	dbra	%d3,10b
	dbra	%d2,9b
	addq.w	#1,%d7
	bra	main

idle:
	rte

keys:	.byte	0x00, 0x04, 0xF0, 0xF4

| register, value pairs, 0xFF ends: channel 1 on part I, channel 4 on part II
part1:	.byte	0x22,0x00, 0x27,0x00, 0x28,0x00, 0x2B,0x00
part2:	.byte	0x30,0x71, 0x34,0x0D, 0x38,0x33, 0x3C,0x01
	.byte	0x40,0x23, 0x44,0x2D, 0x48,0x26, 0x4C,0x00
	.byte	0x50,0x5F, 0x54,0x99, 0x58,0x5F, 0x5C,0x94
	.byte	0x60,0x05, 0x64,0x05, 0x68,0x05, 0x6C,0x07
	.byte	0x70,0x02, 0x74,0x02, 0x78,0x02, 0x7C,0x02
	.byte	0x80,0x11, 0x84,0x11, 0x88,0x11, 0x8C,0xA6
	.byte	0x90,0x00, 0x94,0x00, 0x98,0x00, 0x9C,0x00
	.byte	0xB0,0x32, 0xB4,0xC0, 0xA4,0x22, 0xA0,0x69
	.byte	0xFF
	.even
	.org	0x1000
