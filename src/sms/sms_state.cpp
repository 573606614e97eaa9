// The Master System family's own registers in its state file: the memory and mapper
// controls, the slots' pages, the FM detection and I/O control ports and the Game Gear's;
// and this program's trailer after the battery record, which readers of the layout never
// reach: what a run depends on beyond it, and the model the file belongs to.
#include <cstring>

#include "common/state_cursor.h"
#include "cpu/z80/z80.h"
#include "session/session.h"
#include "sms/sms.h"
#include "sms/sms_vdp.h"
#include "sound/psg.h"
#include "sound/ym2413.h"

namespace {

// Version 2 adds the model the file was saved on; version 1 ends before it.
enum : u32 {
    TrailerVersion = 2,
    TrailerSizeV1 = 20,
    TrailerSize = 21,
};
const u8 kTrailerMagic[4] = {'D', 'R', 'V', 'X'};

bool HasMark(const u8* at, size_t left) { return left >= 4 && !memcmp(at, kTrailerMagic, 4); }

// 0 for a version this program never wrote, whose size it cannot know.
size_t SizeOfVersion(u8 version) {
    if (version == 1) return TrailerSizeV1;
    if (version == 2) return TrailerSize;
    return 0;
}

// The bytes left are one whole trailer of a version this program wrote, at that version's
// size: a version-2 trailer marked 1 would otherwise pass its model byte off as one more.
bool IsTrailer(const u8* at, size_t left) {
    return HasMark(at, left) && left >= 5 && SizeOfVersion(at[4]) == left;
}

}  // namespace

bool SmsStateTrailerFits(const u8* at, size_t left, u8 model) {
    if (!left) return true;  // a file from before the trailer ends with its body
    // Anything else is exactly one whole trailer, or the file was cut or altered and what
    // it holds is unknown.
    if (!IsTrailer(at, left)) return false;
    if (at[4] < 2) return true;  // one from before the model
    return at[TrailerSizeV1] == model;
}

void SmsStateWalkPorts(StateCursor& k) {
    SmsStateRecord& s = SmsState;
    k.U8(s.memoryControl);
    k.U8(s.mapperControl);
    k.Bytes(s.slot, 3);
    k.U8(s.fmDetect);
    k.U8(s.ioControl);
    k.Bytes(s.ggPorts, 7);
}

void SmsStateWalkTrailer(StateCursor& k) {
    // A load takes the trailer only when this program wrote the file.
    if (k.Loading() && !IsTrailer(k.in + k.at, k.Left())) return;
    const size_t start = k.at;
    u8 magic[5] = {kTrailerMagic[0], kTrailerMagic[1], kTrailerMagic[2], kTrailerMagic[3], TrailerVersion};
    s32 cycles = Z80Cycles;
    u8 model = SmsModel;  // the load checked it before anything changed
    k.Bytes(magic, 5);
    k.U8(Z80Cpu.halted);
    k.U8(Z80PendingIrq);
    k.U8(SmsState.pauseLatch);
    k.Le32(cycles);
    SmsVdpStateWalkLatches(k);
    k.U8(Ym2413State.regAddress);
    k.U8(PsgState.psgLatchedReg);
    k.At(start + TrailerSizeV1);
    if (magic[4] >= 2) {
        k.U8(model);
        k.At(start + TrailerSize);
    }
    if (k.Saving()) return;
    Z80Cpu.halted &= 1;
    Z80PendingIrq &= Z80IrqInt | Z80IrqNmi | Z80IrqIntAutoClear | Z80IrqNmiAutoClear;
    SmsState.pauseLatch &= 1;
    if (cycles > -1000 && cycles < 1000) Z80Cycles = cycles;
    PsgState.psgLatchedReg &= 7;
}
