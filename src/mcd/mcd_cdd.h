// The CD drive model: the sub CPU's commands and reports, the head moving over the disc 75
// times a second, CD audio into the ring the frame mixes, and the subcode of audio sectors.
#pragma once
#include "common/types.h"

struct StateCursor;

// The sub CPU's drive commands (register 0x42; a non-zero register 0x43 makes any other).
enum CddCommandCode : u8 {
    CddCommandGetStatus = 0x0,
    CddCommandStop = 0x1,
    CddCommandReport = 0x2,
    CddCommandPlay = 0x3,
    CddCommandSeek = 0x4,
    CddCommandPause = 0x6,
    CddCommandResume = 0x7,
    CddCommandForward = 0x8,
    CddCommandRewind = 0x9,
    CddCommandPauseToo = 0xA,  // a second pause
    CddCommandCloseTray = 0xC,
    CddCommandOpenTray = 0xD,
    CddCommandOther = 0xF,
};
// The drive's status (S, register 0x38) and its report codes (R, register 0x39).
enum CddStatusCode : u8 {
    CddStatusStopped = 0x0,
    CddStatusPlaying = 0x1,
    CddStatusSeeking = 0x2,
    CddStatusScanning = 0x3,  // fast forward or rewind
    CddStatusPaused = 0x4,
    CddStatusTrayOpen = 0x5,
    CddStatusNotReady = 0x7,
    CddStatusReadingToc = 0x9,
    CddStatusNoDisc = 0xB,
    CddStatusLeadOut = 0xC,
    CddStatusTrayMoved = 0xE,
};
enum CddReportCode : u8 {
    CddReportAbsoluteTime = 0x0,
    CddReportRelativeTime = 0x1,
    CddReportTrack = 0x2,
    CddReportLeadOut = 0x3,
    CddReportTrackCount = 0x4,
    CddReportTrackStart = 0x5,
    CddReportNone = 0xF,
};
// CddStateRecord.mode
enum : u8 { CddModePlaying = 0x01, CddModeForward = 0x02, CddModeRewind = 0x04 };

struct CddStateRecord {
    u16 status[5];   // report words: word w goes to sub registers 0x38 + 2w (high), 0x39 + 2w
    u16 savedWord0;  // drive status and report code restored by every command
    u8 reportPending;
    u8 playDelay;
    s32 tickAccum, tickPeriod;
    u8 mode;  // CddModePlaying, CddModeForward, CddModeRewind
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

// ---- save states
// CD audio's ring positions and state, the disc status, the drive record and the subcode
// index, in either direction; a load brings them into range for the disc in the drive.
void CddStateWalk(StateCursor& k);
