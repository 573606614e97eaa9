// PWM sound: until its timer and FIFOs are modelled the registers read 0 and the output
// stays silent.
#include "mars/mars_internal.h"

u32 PwmCycle = 0;

void PwmSetup() {}
void MarsPwmFrameStart() {}
void PwmRenderFrame() {}
void PwmTimerStep() {}
u8 PwmReadByte(u32) { return 0; }
u16 PwmReadWord(u32) { return 0; }
void PwmWriteByte(u32, u8) {}
void PwmWriteWord(u32, u16) {}
