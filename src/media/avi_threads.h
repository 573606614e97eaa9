// The few thread services the AVI recorder's encoder workers need, one file per platform.
#pragma once
#include "common/types.h"

struct AviSemaphore;
AviSemaphore* AviSemCreate();  // count 0; null on failure
void AviSemFree(AviSemaphore* s);
void AviSemPost(AviSemaphore* s);
void AviSemWait(AviSemaphore* s);
// A thread running fn(arg); null on failure. Join waits for it to return.
void* AviThreadStart(void (*fn)(void*), void* arg);
void AviThreadJoin(void* thread);
