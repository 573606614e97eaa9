; Z80 side of the machine test cartridge: counts its own interrupts at 0x0100,
; busy-loops a counter at 0x0102 and starts YM2612 timer A so the 68000 can
; see the flag through 0xA04000.
	org 0
	di
	ld sp,0x1f00
	im 1
	xor a
	ld (0x0100),a
	ld (0x0102),a
	ld hl,0x4000
	ld (hl),0x24		; timer A high bits
	inc hl
	ld (hl),0xff
	dec hl
	ld (hl),0x25		; timer A low bits
	inc hl
	ld (hl),0x03
	dec hl
	ld (hl),0x27		; load and enable timer A flag
	inc hl
	ld (hl),0x15
	ei
loop:
	ld a,(0x0102)
	inc a
	ld (0x0102),a
	jr loop

	defs 0x38-$,0
	push af
	ld a,(0x0100)
	inc a
	ld (0x0100),a
	pop af
	ei
	reti
