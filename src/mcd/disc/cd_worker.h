// The platform side of the read-ahead worker: one thread and one manual-reset event.
#pragma once
#include "common/types.h"

bool CdEventCreate();
void CdEventSignal();
void CdEventWait();  // until signalled; the event stays signalled until reset
void CdEventReset();
void CdEventClose();
bool CdThreadStart(void (*body)());
void CdThreadJoin();
void CdSleepMs(u32 ms);
void CdThreadYield();  // lets the worker run while the main thread waits for a sector
