// The machine globals the sound chips read, for programs that drive the chips without a
// machine (chipplay, its fuzz target, the sound benchmark): the program is the machine.
#include <cstdio>

#include "md/md.h"
#include "media/vgm.h"

u32 MdLine;
u32 MdLinesPerFrame = 262;
MdZ80BusStateRecord MdZ80BusState;
FILE* VgmFile;
void VgmLogYm2612() {}
void VgmLogPsg() {}
void VgmLogYm2413() {}
void VgmEndFrame() {}
