| The Pico test cartridge with its voice started again whenever it ends, so that a run
| keeps the speech unit busy while a script moves the pen and turns the pages.
	.set	BUSY, 1
	.include "pico_test.s"
