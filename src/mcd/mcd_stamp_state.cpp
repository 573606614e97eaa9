// The graphics unit in the Mega-CD block of the state file: the operation under way, its
// pointers into Word RAM and its counters.
#include "common/state_cursor.h"
#include "mcd/mcd.h"

namespace {

enum : u32 { StampPointerMask = McdWordRamSize - 1 };

void Bound() {
    // Offsets into the 2M layout, wherever this run's Word RAM lies.
    StampStateRecord& s = StampState;
    s.trace &= StampPointerMask & ~1u;
    s.mapBase &= StampPointerMask & ~3u;
    s.destination &= StampPointerMask;
    s.lineStart &= StampPointerMask;
    s.columnStride &= StampPointerMask;
    s.repeat &= 1;
    s.mode &= 3;
    s.position &= 7;
    // What a line indexes and counts by, in the ranges a start gives them: a lying file
    // must not send the drawing outside its tables nor round for ever.
    s.dotOffsetX &= 7;
    s.width &= 0x1FF;
    s.linesLeft &= 0xFF;
    s.lineCost = s.width * 4;
    // A line's time is within a few lines' cycles of zero; far outside, its sums overflow.
    if (StampLineTime < -0x10000 || StampLineTime > 0x10000) StampLineTime = 0;
    StampBusy &= 1;
}

}  // namespace

void StampStateWalk(StateCursor& k) {
    StampStateRecord& s = StampState;
    k.Le32(s.trace);
    k.Le32(s.mapBase);
    k.Le32(s.destination);
    k.Le32(s.lineStart);
    k.Le32(s.columnStride);
    k.Le32(StampLineTime);
    k.U8(s.repeat);
    k.U8(s.mode);
    k.Le32(s.cellsHigh);
    k.Le32(s.dotOffsetX);
    k.Le32(s.dotOffsetY);
    k.Le32(s.width);
    k.Le32(s.pixelsLeft);
    k.Le32(s.linesLeft);
    k.Le32(s.stepX);
    k.Le32(s.stepY);
    k.Le32(s.x);
    k.Le32(s.y);
    k.Le32(s.position);
    k.Le32(s.lineCost);
    k.U8(StampBusy);
    if (k.Loading() && k.Ok()) Bound();
}
