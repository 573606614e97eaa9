| SVP test cartridge: the 68000 starts the SVP with its first read of PM0,
| trades XST with it, copies the SVP's result words from DRAM and, in every
| vertical interrupt, records how far the SVP's busy counter has moved. The
| backdrop shows it: blue until the handshakes are done, then green while the
| counter moves by a whole frame's budget (262 or 313 lines), red otherwise.
	.equ	RES, 0xFF0000
	.equ	VDPCTRL, 0xC00004
	.equ	XST, 0xA15000
	.equ	XST2, 0xA15002
	.equ	PM0, 0xA15004
	.equ	DRAM, 0x300000

	.text
	.org	0
	.long	0x00FFFE00, start
	.rept	28
	.long	spurious
	.endr
	.long	vint		| level 6 (0x78)
	.rept	33
	.long	spurious
	.endr

	.org	0x100
	.ascii	"SEGA MEGA DRIVE (C)DRAVIK 2026  "
	.ascii	"SVP TEST                                        "
	.ascii	"SVP TEST                                        "
	.org	0x1C8
	.ascii	"SV"
	.byte	0, 0

	.org	0x800		| SVP program word 0x400
	.incbin	"svp_test_ssp.bin"

	.org	0x2000
start:
	move.w	#0x2700,%sr
	lea	RES,%a0
	move.w	#127,%d1
1:	clr.l	(%a0)+
	dbra	%d1,1b
	move.w	#0x8164,VDPCTRL		| display, vertical interrupt, mode 5

	move.w	PM0,RES+0x02		| the first touch starts the SVP
2:	move.w	PM0,%d0
	btst	#0,%d0			| the SVP wrote XST
	beq.s	2b
	move.w	XST,RES+0x04
	move.w	#0xA5A5,XST2
3:	move.w	PM0,%d0
	btst	#0,%d0
	beq.s	3b
	move.w	XST,RES+0x06
	lea	DRAM,%a0
	lea	RES+0x100,%a1
	move.w	#47,%d1
4:	move.w	(%a0)+,(%a1)+
	dbra	%d1,4b
	move.l	#0x600DF00D,RES+0x00
	move.w	#0x2000,%sr
main:
	addq.l	#1,RES+0x10
	bra.s	main

vint:
	movem.l	%d0-%d2,-(%sp)
	addq.l	#1,RES+0x08
	move.w	DRAM+96,%d0		| DRAM word 48: the busy counter
	move.w	%d0,%d1
	sub.w	RES+0x0E,%d1
	move.w	%d1,RES+0x0C
	move.w	%d0,RES+0x0E
	move.w	#0x0E00,%d2		| blue: not started yet
	cmp.l	#0x600DF00D,RES+0x00
	bne.s	2f
	move.w	#0x00E0,%d2		| green: a whole budget every frame
	cmp.w	#262*850/5,%d1
	beq.s	2f
	cmp.w	#313*850/5,%d1
	beq.s	2f
	move.w	#0x000E,%d2		| red
2:	move.l	#0xC0000000,VDPCTRL
	move.w	%d2,0xC00000
	movem.l	(%sp)+,%d0-%d2
spurious:
	rte
