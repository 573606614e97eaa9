// Shared inside the Mega-CD machine.
#pragma once
#include "common/types.h"
#include "mcd/mcd.h"

// The 1M banks of Word RAM: the main CPU has bank 1 while the return bit is set.
inline u8* McdMainBank() { return McdWordRam1M + (McdMainRegs[3] & McdModeReturn ? McdWordRamBankSize : 0); }
inline u8* McdSubBank() { return McdWordRam1M + (McdMainRegs[3] & McdModeReturn ? 0 : McdWordRamBankSize); }
inline bool McdIs1M() { return (McdMainRegs[3] & McdMode1M) != 0; }

// Both maps see Word RAM: any change of its layout or owner drops their translations.
void McdWordRamMapsChanged();
