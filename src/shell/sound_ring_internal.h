// The host side of the sound ring: one looping buffer of 16-bit stereo samples. The Windows
// program builds it on DirectSound; the native build has a stand-in the tests drive.
#pragma once
#include "common/types.h"

// Creates the device, its primary buffer at the rate and the silent ring of ringBytes.
// On failure nothing is left behind and false is returned.
bool SndDevOpen(u32 rate, u32 ringBytes, bool softwareBuffer);
void SndDevClose();
bool SndDevPresent();
void SndDevStop();
void SndDevPlay();    // from the current position, looping
void SndDevRewind();  // play position to 0
void SndDevClear();   // the whole ring to zeros
bool SndDevWrite(u32 offset, const void* data, u32 bytes);
bool SndDevCursors(u32* play, u32* write);
void SndDevRestoreLost();  // restores lost buffers (clearing a restored ring) and plays

// Native stand-in: a device that exists when SndFakeAvailable is set, whose cursors the
// test places, and whose ring is kept in SndFakeRing.
extern bool SndFakeAvailable;
extern bool SndFakeCursorsFail;
extern u32 SndFakePlayCursor;
extern u32 SndFakeWriteCursor;
extern bool SndFakePlaying;
extern u8 SndFakeRing[882 * 4 * 8];
extern u32 SndFakeRingBytes;
