// The machine globals the sound chips are linked to, for programs that drive the chips
// without a machine (chipplay, its fuzz target, the sound benchmark): the program is the
// machine, and links them as a machine's power-on does (MdInstallSoundLinks).
#include "md/md.h"
#include "sound/sound.h"

u32 MdLine;
u32 MdLinesPerFrame = 262;
MdZ80BusStateRecord MdZ80BusState;

void MdInstallSoundLinks() { SndHost = {&MdLine, &MdLinesPerFrame}; }
