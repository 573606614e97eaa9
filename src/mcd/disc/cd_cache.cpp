// The current sector handed to the drive model.
#include "mcd/disc/cd_disc.h"

alignas(256) u8 CdSectorBuffer[CdSlotBytes];
u8 CdSectorReady = 0;
