// The machine globals the sound chips read, standing in for the Mega Drive machine, the
// shell and the VGM logger, which this test program does not link.
#include "sound_test_util.h"

u32 MdLine;
u32 MdLinesPerFrame = 262;
MdZ80BusStateRecord MdZ80BusState;
FILE* VgmFile;
u32 VgmTestYm2612Calls;
u32 VgmTestPsgCalls;
u32 VgmTestYm2413Calls;
void VgmLogYm2612() { VgmTestYm2612Calls++; }
void VgmLogPsg() { VgmTestPsgCalls++; }
void VgmLogYm2413() { VgmTestYm2413Calls++; }
void VgmEndFrame() {}
