| Game A of the open cases: a red backdrop.
	.equ	COLOUR, 0x000E
	.macro	NAME
	.ascii	"GAME A                                          "
	.endm
	.include "open_colour.inc"
