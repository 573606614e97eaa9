// The Master System family (SG-1000, SC-3000, Master System, Game Gear) as the shell sees it.
#pragma once
#include "common/types.h"

struct SmsStateRecord {
    u8 mapperFlags;  // 1: the standard Sega mapper
    u8 startupSkip;
    u8 eepromEnabled;
};
extern SmsStateRecord SmsState;
extern u8 SmsNameTableMask;
extern u8 SmsFlatMap;
extern u8 SmsForceMode4;
extern u8* SmsGgArtBuffer;  // Game Gear border picture

// Machine init (country, output-rate index, force). Returns 1, or 0 on failure.
int SmsInit(u8 country, u8 waveFormat, int force);
void SmsHardReset();
void SmsSoftReset();
void SmsRunFrame();
// Frees the family's own buffers (the Game Gear border picture) and clears the pointers.
void SmsFreeBuffers();
