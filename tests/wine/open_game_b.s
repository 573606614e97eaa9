| Game B of the open cases: a blue backdrop.
	.equ	COLOUR, 0x0E00
	.macro	NAME
	.ascii	"GAME B                                          "
	.endm
	.include "open_colour.inc"
