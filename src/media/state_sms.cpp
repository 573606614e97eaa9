// The Master System family save-state file ("QSMS"): Z80, VDP, sound chips, mapper and
// ports, CRAM, VRAM, the work RAM (or the flat map's upper 32 KB) and the battery RAM.
#include <cstring>
#include <initializer_list>

#include "common/endian.h"
#include "cpu/z80/z80.h"
#include "md/md.h"
#include "md/vdp/vdp.h"
#include "media/state.h"
#include "session/settings.h"
#include "sms/sms.h"
#include "sound/psg.h"
#include "sound/ym2413.h"

namespace {

enum : u32 {
    OffMemoryRecord = 0x40B9,
    OffMemoryData = 0x40BC,
    TrailerVersion = 1,
    TrailerSize = 20,
};
const u8 kMagic[8] = {'Q', 'S', 'M', 'S', 1, 0, 0x83, 0x39};
// This program's own fields after the battery record, which readers of the layout never
// reach: what a run depends on beyond it.
const u8 kTrailerMagic[4] = {'D', 'R', 'V', 'X'};

bool MagicFits(const u8* d) { return !memcmp(d, kMagic, 4) && d[6] == 0x83 && d[7] == 0x39; }

// The battery bytes a save holds: SramUsedEnd - SramUsedStart + 1, none for 0 or 1.
u32 BatteryCount() {
    if (SramUsedEnd < SramUsedStart) return 0;
    u32 n = SramUsedEnd - SramUsedStart + 1;
    if (n > 0xFFFF) n = 0xFFFF;
    return n > 1 ? n : 0;
}

// The fields that the file holds in another form than the machine, or that a load checks
// before taking: made before a save, applied after a load.
struct SmsFields {
    u8 head[8] = {};
    u8 fmSwitch = 0;
    u8 memory[3] = {};   // 1 KB units, the Z80 address
    u8 battery[3] = {};  // 1 when the bytes follow, their count
};

void WalkSms(StateCursor* k, SmsFields& f) {
    Z80Context& z = Z80Cpu;
    k->Bytes(f.head, 8);
    for (u32* r : {&z.af, &z.bc, &z.de, &z.hl, &z.ix, &z.iy, &z.pc, &z.sp, &z.af2, &z.bc2, &z.de2, &z.hl2})
        k->Le16(*r);
    k->U8(z.iff1);
    k->U8(z.iff2);
    k->U8(z.im);
    k->U8(z.i);
    k->U8(z.r);
    k->Bytes(VdpRegs, 11);
    k->Le16(SmsVdp.address);
    k->U8(SmsVdp.latched);
    k->U8(SmsVdp.firstByte);
    k->U8(SmsVdp.code);
    k->U8(SmsVdp.readBuffer);
    StateWalkPsg(k);
    Ym2413Chip& fm = Ym2413State;
    k->Bytes(fm.userPatch, 8);
    k->U8(fm.rhythmReg);
    k->Bytes(fm.fnumRegs, 9);
    k->Bytes(fm.ctrlRegs, 9);
    k->Bytes(fm.instVolRegs, 9);
    SmsStateRecord& s = SmsState;
    k->U8(s.memoryControl);
    k->U8(s.mapperControl);
    k->Bytes(s.slot, 3);
    k->U8(s.fmDetect);
    k->U8(s.ioControl);
    k->Bytes(s.ggPorts, 7);
    k->U8(f.fmSwitch);
    k->Bytes(VdpCram, 64);
    k->Bytes(VdpVram, 0x4000);
    // The memory the record names (the work RAM, or the flat map's upper 32 KB), then the
    // battery record and its bytes.
    k->At(OffMemoryRecord);
    k->Bytes(f.memory, 3);
    const u32 units = f.memory[0], at = ReadLe16(f.memory + 1);
    if (at + units * 1024 > SmsMemoryImageSize) {
        k->failed = true;
        return;
    }
    k->Bytes(SmsMemoryImage + at, units * 1024);
    k->Bytes(f.battery, 3);
    if (f.battery[0] == 1) k->Bytes(SramBuffer, ReadLe16(f.battery + 1));
}

// What a run depends on beyond the layout.
void WalkTrailer(StateCursor* k, s32& cycles) {
    u8 magic[5] = {kTrailerMagic[0], kTrailerMagic[1], kTrailerMagic[2], kTrailerMagic[3], TrailerVersion};
    k->Bytes(magic, 5);
    k->U8(Z80Cpu.halted);
    k->U8(Z80PendingIrq);
    k->U8(SmsState.pauseLatch);
    k->Le32(cycles);
    k->Le16(VdpStatus);
    k->U8(SmsVdp.ggCramLatch);
    k->U8(SmsVdp.hLatch);
    k->U8(SmsVdp.vScrollLatch);
    k->U8(SmsVdp.displayState);
    k->U8(Ym2413State.regAddress);
    k->U8(PsgState.psgLatchedReg);
}

}  // namespace

bool StateWriteSms(StateCursor* k) {
    SmsFields f = {.fmSwitch = YM2413Disable};
    memcpy(f.head, kMagic, 8);
    if (SmsFlatMap) {
        f.memory[0] = 0x20, f.memory[2] = 0x80;
    } else {
        const u32 battery = BatteryCount();
        f.memory[0] = 0x08, f.memory[2] = 0xC0;
        f.battery[0] = battery ? 1 : 0;
        f.battery[1] = (u8)battery;
        f.battery[2] = (u8)(battery >> 8);
    }
    WalkSms(k, f);
    s32 cycles = Z80Cycles;
    WalkTrailer(k, cycles);
    return k->Ok();
}

bool StateCheckSms(const u8* d, size_t size) {
    if (size < OffMemoryData || !MagicFits(d)) return false;
    // The memory record must stay inside the 64 KB image and the file must hold its data
    // and the battery record that follows.
    u32 units = d[OffMemoryRecord], address = ReadLe16(d + OffMemoryRecord + 1);
    if (address + units * 1024 > SmsMemoryImageSize) return false;
    size_t at = OffMemoryData + (size_t)units * 1024;
    if (size < at + 3) return false;
    if (d[at] == 1 && size - (at + 3) < ReadLe16(d + at + 1)) return false;
    return true;
}

bool StateReadSms(StateCursor* k) {
    if (k->at || !k->in || !StateCheckSms(k->in, k->size)) return false;
    Ym2413Reset();
    SmsFields f = {};
    WalkSms(k, f);
    if (!k->Ok()) return false;
    // The battery bytes loaded are the game's now: the power-off saves them, even when the
    // game writes none of them again.
    const u32 battery = f.battery[0] == 1 ? ReadLe16(f.battery + 1) : 0;
    if (battery > 1) {
        SramUsedStart = 0;
        if (SramUsedEnd < battery - 1) SramUsedEnd = battery - 1;
    }
    Z80Context& z = Z80Cpu;
    z.iff1 &= 1;
    z.iff2 &= 1;
    if (z.im > 2) z.im = 0;
    SmsVdp.address &= 0x3FFF;
    SmsVdp.latched &= 1;
    SmsVdp.code &= 3;
    YM2413Disable = (u8)((YM2413Disable & 1) | (f.fmSwitch & 0xFE));  // the user's switch stays
    const bool previousMode4 = SmsVdp.mode == SmsVdpMode4;
    SmsVdp.mode = SmsVdpMode4;
    if (!previousMode4) SmsBuildTables();  // the legacy modes leave their own tables behind
    SmsVdpRefresh();
    if (f.memory[0] == 8) SmsRebuildMemoryImage();
    Ym2413ReloadPatches();
    // This program's fields follow when the file was written by it.
    if (k->Left() >= TrailerSize && !memcmp(k->in + k->at, kTrailerMagic, 4) &&
        k->in[k->at + 4] >= TrailerVersion) {
        s32 cycles = 0;
        WalkTrailer(k, cycles);
        z.halted &= 1;
        Z80PendingIrq &= Z80IrqInt | Z80IrqNmi | Z80IrqIntAutoClear | Z80IrqNmiAutoClear;
        SmsState.pauseLatch &= 1;
        if (cycles > -1000 && cycles < 1000) Z80Cycles = cycles;
        SmsVdp.displayState &= 7;
        PsgState.psgLatchedReg &= 7;
    }
    return true;
}
