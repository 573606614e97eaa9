// The disc-side flags the machine shares.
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

