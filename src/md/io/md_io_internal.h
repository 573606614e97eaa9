// Shared between the port models and the light-gun timing.
#pragma once
#include "common/types.h"

// Indexes into MdIoRegs.
enum : u8 { MdIoData1 = 2, MdIoData2 = 4, MdIoData3 = 6, MdIoCtrl1 = 8, MdIoCtrl2 = 10, MdIoCtrl3 = 12 };

// A gun handshake that ends the latch: the VDP reads its live counters again.
void MdIoClearHvLatch();
// Withdraws a level-2 request of the main 68000 that has not been taken yet.
void MdIoWithdrawLevel2();
