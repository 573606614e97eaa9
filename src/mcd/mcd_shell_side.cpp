// The shell's side of the Mega-CD: the tray and disc flags, the cartridge shown to it in
// cartridge mode, the choice of the drive layer and the RAM cartridge's write switch, which
// the shell sets and the machine reads, and the RAM cartridge's size, which its file sets.
#include "mcd/mcd.h"
#include "mcd/mcd_disc.h"
#include "mcd/disc/cd_disc.h"

u8 CdDiscStatus = 0;
u8* McdCartRom = nullptr;
u32 McdCartRomSize = 0;
u8 McdCartMode = 0;
u8 CdUseIoctl = 0;
u8 CdNewDisc = 0;
u8 RamCartWriteEnable = 0;
u8 RamCartSizeCode = 0;
