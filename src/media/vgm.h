// VGM sound log: every sound-chip write with the time between writes as waits at
// 44,100 samples per second. While VgmFile is open the loggers are the sound's log hooks
// (SndLog of sound/sound.h): the chip write routines call them after latching the written
// value, every frame routine calls VgmEndFrame last.
#pragma once
#include <cstdio>
#include "common/types.h"

// The recorder's own messages (Windows-1251): it stopped at its format's limit (also the stop
// command's message), or stopped because its file could not be written (a full disk).
extern const char VgmTextStopped[];
extern const char VgmTextWriteError[];

extern FILE* VgmFile;  // open log, none while not logging

enum { VgmBufferSize = 4096, VgmBufferFlushAt = 4091, VgmLineEntries = 314 };

extern u32 VgmLineSamples[VgmLineEntries];  // log sample at the start of each line
extern s32 VgmFramePos;                     // log samples into the frame written as waits
extern u32 VgmTotalSamples;                 // all waits written
extern s32 VgmPendingWait;                  // the wait being written
extern u32 VgmBufferCount;
extern u64 VgmFileBytes;  // bytes in the file, the buffer aside

// The save dialog, then VgmStartFile; false on cancel or when the file cannot be made.
bool VgmStart();
// Creates the log at path and writes its header (the version of VGM_Version).
bool VgmStartFile(const char* path);
// Completes and closes the log (nothing when none is open). False when the log lost bytes:
// a write failed now or while it ran (a full disk stops the log by itself, with the
// write-error message).
bool VgmStop();

void VgmLogPsg();       // PsgWriteLatch
void VgmLogGgStereo();  // GgStereoWriteLatch (the Game Gear's port 6 write)
void VgmLogYm2413();    // Ym2413WriteLatch
void VgmLogYm2612();    // a data-port write in Ym2612WriteLatch
// The YM2612 was reset: its registers were cleared (and may be put back by a state load
// before the next write). The log follows with writes, a VGM file having no reset.
void VgmLogYm2612Reset();
// Writes VgmPendingWait as wait commands.
void VgmWriteWait();
// One frame's samples off the frame position; nothing without an open log.
void VgmEndFrame();
