// The Master System family is not built yet: its initialisation refuses, so selecting it
// falls back to the no-machine screen.
#include "sms/sms.h"

SmsStateRecord SmsState = {};
u8 SmsNameTableMask = 0;
u8 SmsFlatMap = 0;
u8 SmsForceMode4 = 0;
u8* SmsGgArtBuffer = nullptr;

int SmsInit(u8, u8, int) { return 0; }
void SmsHardReset() {}
void SmsSoftReset() {}
void SmsRunFrame() {}
void SmsFreeBuffers() {}
