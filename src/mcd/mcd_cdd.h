// The CD drive model: the sub CPU's commands and reports, the head moving over the disc 75
// times a second, CD audio into the ring the frame mixes, and the subcode of audio sectors.
#pragma once
#include "common/types.h"

struct CddStateRecord {
    u16 status[5];   // report words: word w goes to sub registers 0x38 + 2w (high), 0x39 + 2w
    u16 savedWord0;  // drive status and report code restored by every command
    u8 reportPending;
    u8 playDelay;
    s32 tickAccum, tickPeriod;
    u8 mode;  // bit 0 playing, bit 1 fast forward, bit 2 rewind
    s32 lba;
    u8 track;
    u8 dataFlag;
};
extern CddStateRecord CddState;

enum { CdAudioRingBytes = 14112 };
extern u8 CdAudioRing[CdAudioRingBytes];
extern u32 CdAudioFill;
extern u32 CdAudioReadPos;
extern u8 CdAudioState;  // 0 not primed, 1 primed, bit 1 once a sector came
extern u8 McdSubcodeWindow[384];

void CddReset();
void CddCommand();
void CddTick();
void CddReceiveSector();
void CddFindTrack();
void CddLbaToBcdMsf(s32 lba);
s32 CddBcdMsfToLba(const u8* nibbles);
void CdcMakeHeaderTime(u8* b, s32 lba);
void CddMixAudio();
// The sector at the head: asked for ahead, taken from the cache.
void CdRequestSector();
void CdFetchSector();
