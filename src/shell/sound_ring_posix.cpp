// The native build has no audio device: a stand-in ring whose cursors the tests place.
#include <cstring>

#include "shell/sound_ring_internal.h"

bool SndFakeAvailable = false;
bool SndFakeCursorsFail = false;
u32 SndFakePlayCursor = 0;
u32 SndFakeWriteCursor = 0;
bool SndFakePlaying = false;
u8 SndFakeRing[882 * 4 * 8];
u32 SndFakeRingBytes = 0;
static bool fakeOpen = false;

bool SndDevOpen(u32, u32 ringBytes, bool) {
    // Refusing a larger ring keeps the later clears and writes inside the fixed array.
    if (!SndFakeAvailable || ringBytes > sizeof SndFakeRing) return false;
    fakeOpen = true;
    SndFakeRingBytes = ringBytes;
    SndFakePlaying = false;
    return true;
}
void SndDevClose() {
    // The ring's bytes and size stay as they were, so they can still be read after the close.
    fakeOpen = false;
    SndFakePlaying = false;
}
bool SndDevPresent() { return fakeOpen; }
void SndDevStop() { SndFakePlaying = false; }
void SndDevPlay() { SndFakePlaying = true; }
void SndDevRewind() { SndFakePlayCursor = 0; }
void SndDevClear() { memset(SndFakeRing, 0, SndFakeRingBytes); }
bool SndDevWrite(u32 offset, const void* data, u32 bytes) {
    // Checking offset first keeps the subtraction from wrapping; a write ending exactly at the
    // ring's end is accepted.
    if (offset > SndFakeRingBytes || bytes > SndFakeRingBytes - offset) return false;
    memcpy(SndFakeRing + offset, data, bytes);
    return true;
}
bool SndDevCursors(u32* play, u32* write) {
    // On failure neither output is written, so callers must test the result before using them.
    if (SndFakeCursorsFail) return false;
    *play = SndFakePlayCursor;
    *write = SndFakeWriteCursor;
    return true;
}
// No buffer is lost here, so the contents stay and only the playing flag changes.
void SndDevRestoreLost() { SndFakePlaying = true; }
