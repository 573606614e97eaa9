// The 68000's flat test map (map selector M68kMapTest): 16 MB of RAM plus guard bytes,
// allocated on the first install, for the single-step harness, the tests and the benchmarks.
#pragma once
#include "cpu/m68k/m68k.h"

extern u8* M68kTestRam;
void M68kTestMapInstall();
