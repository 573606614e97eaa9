// The Master System family save-state file ("QSMS"): Z80, VDP, sound chips, mapper and
// ports, CRAM, VRAM, the work RAM (or the flat map's upper 32 KB) and the battery RAM.
#include <cstring>

#include "common/endian.h"
#include "cpu/z80/z80.h"
#include "md/md.h"
#include "md/vdp/vdp.h"
#include "media/state.h"
#include "shell/config.h"
#include "shell/core_services.h"
#include "sms/sms.h"
#include "sound/psg.h"
#include "sound/ym2413.h"

namespace {

enum : u32 {
    OffZ80 = 0x08,
    OffYm2413Disable = 0x78,
    OffMemoryRecord = 0x40B9,
    OffMemoryData = 0x40BC,
    TrailerVersion = 1,
    TrailerSize = 20,
};
const u8 kMagic[8] = {'Q', 'S', 'M', 'S', 1, 0, 0x83, 0x39};
// This program's own fields after the battery record, which readers of the layout never
// reach: what a run depends on beyond it.
const u8 kTrailerMagic[4] = {'D', 'R', 'V', 'X'};

bool Put16(u16 v, StateFile* f) {
    u8 b[2];
    WriteLe16(b, v);
    return StateWrite(b, 2, f);
}
bool Get16(u16* v, StateFile* f) {
    u8 b[2];
    if (!StateRead(b, 2, f)) return false;
    *v = ReadLe16(b);
    return true;
}

u16 PsgWord(int n) {
    if (n == 0 || n == 2 || n == 4)
        return (u16)((PsgState.psgRegs[n] & 15) | ((PsgState.psgPeriodHigh[n] & 63) << 8));
    return (u16)(PsgState.psgRegs[n] & 15);
}
void SetPsgWord(int n, u16 w) {
    PsgState.psgRegs[n] = (u8)(w & 15);
    if (n == 0 || n == 2 || n == 4) PsgState.psgPeriodHigh[n] = (u8)((w >> 8) & 63);
}

// The battery bytes a save holds: SramUsedEnd - SramUsedStart + 1, none for 0 or 1.
u32 BatteryCount() {
    if (SramUsedEnd < SramUsedStart) return 0;
    u32 n = SramUsedEnd - SramUsedStart + 1;
    if (n > 0xFFFF) n = 0xFFFF;
    return n > 1 ? n : 0;
}

// Where the trailer starts in a checked file (0 when it has none).
size_t TrailerAt(const u8* d, size_t size) {
    size_t at = OffMemoryData + (size_t)d[OffMemoryRecord] * 1024;
    if (d[at] == 1) at += ReadLe16(d + at + 1);
    at += 3;
    if (size - at >= TrailerSize && !memcmp(d + at, kTrailerMagic, 4) && d[at + 4] >= TrailerVersion)
        return at;
    return 0;
}

}  // namespace

bool StateWriteSms(StateFile* f) {
    const Z80Context& z = Z80Cpu;
    bool ok = StateWrite(kMagic, 8, f);
    const u32 regs[12] = {z.af, z.bc, z.de, z.hl, z.ix, z.iy, z.pc, z.sp, z.af2, z.bc2, z.de2, z.hl2};
    for (u32 r : regs)
        if (ok) ok = Put16((u16)r, f);
    const u8 flags[5] = {z.iff1, z.iff2, z.im, z.i, z.r};
    ok = ok && StateWrite(flags, 5, f) && StateWrite(VdpRegs, 11, f);
    const u8 port[4] = {SmsVdp.latched, SmsVdp.firstByte, SmsVdp.code, SmsVdp.readBuffer};
    ok = ok && Put16(SmsVdp.address, f) && StateWrite(port, 4, f);
    for (int n = 0; n < 8 && ok; n++) ok = Put16(PsgWord(n), f);
    const Ym2413Chip& fm = Ym2413State;
    ok = ok && StateWrite(fm.userPatch, 8, f) && StateWrite(&fm.rhythmReg, 1, f) &&
         StateWrite(fm.fnumRegs, 9, f) && StateWrite(fm.ctrlRegs, 9, f) && StateWrite(fm.instVolRegs, 9, f);
    const SmsStateRecord& s = SmsState;
    const u8 mapper[7] = {s.memoryControl, s.mapperControl, s.slot[0],  s.slot[1],
                          s.slot[2],       s.fmDetect,      s.ioControl};
    ok = ok && StateWrite(mapper, 7, f) && StateWrite(s.ggPorts, 7, f) && StateWrite(&YM2413Disable, 1, f);
    ok = ok && StateWrite(VdpCram, 64, f) && StateWrite(VdpVram, 0x4000, f);
    u32 battery = 0;
    if (SmsFlatMap) {
        const u8 record[3] = {0x20, 0x00, 0x80};
        const u8 none[3] = {};
        ok = ok && StateWrite(record, 3, f) && StateWrite(SmsMemoryImage + 0x8000, 0x8000, f) &&
             StateWrite(none, 3, f);
    } else {
        battery = BatteryCount();
        const u8 record[3] = {0x08, 0x00, 0xC0};
        const u8 kind[3] = {(u8)(battery ? 1 : 0), (u8)battery, (u8)(battery >> 8)};
        ok = ok && StateWrite(record, 3, f) && StateWrite(SmsMemoryImage + 0xC000, 0x2000, f) &&
             StateWrite(kind, 3, f) && (!battery || StateWrite(SramBuffer, battery, f));
    }
    u8 t[TrailerSize] = {'D', 'R', 'V', 'X', TrailerVersion, z.halted, Z80PendingIrq, SmsState.pauseLatch};
    WriteLe32(t + 8, (u32)Z80Cycles);
    WriteLe16(t + 12, VdpStatus);
    t[14] = SmsVdp.ggCramLatch;
    t[15] = SmsVdp.hLatch;
    t[16] = SmsVdp.vScrollLatch;
    t[17] = SmsVdp.displayState;
    t[18] = Ym2413State.regAddress;
    t[19] = PsgState.psgLatchedReg;
    return ok && StateWrite(t, TrailerSize, f);
}

bool StateCheckSms(const u8* d, size_t size) {
    if (size < OffMemoryData || memcmp(d, kMagic, 4) || d[6] != 0x83 || d[7] != 0x39) return false;
    // The memory record must stay inside the 64 KB image and the file must hold its data
    // and the battery record that follows.
    u32 units = d[OffMemoryRecord], address = ReadLe16(d + OffMemoryRecord + 1);
    if (address + units * 1024 > SmsMemoryImageSize) return false;
    size_t at = OffMemoryData + (size_t)units * 1024;
    if (size < at + 3) return false;
    if (d[at] == 1 && size - (at + 3) < ReadLe16(d + at + 1)) return false;
    return true;
}

bool StateReadSms(StateFile* f) {
    u8 head[8];
    if (!StateRead(head, 8, f) || memcmp(head, kMagic, 4) || head[6] != 0x83 || head[7] != 0x39) return false;
    Z80Context& z = Z80Cpu;
    u32* regs[12] = {&z.af, &z.bc, &z.de, &z.hl, &z.ix, &z.iy, &z.pc, &z.sp, &z.af2, &z.bc2, &z.de2, &z.hl2};
    for (u32* r : regs) {
        u16 v;
        if (!Get16(&v, f)) return false;
        *r = v;
    }
    u8 flags[5];
    if (!StateRead(flags, 5, f)) return false;
    z.iff1 = flags[0] & 1;
    z.iff2 = flags[1] & 1;
    z.im = flags[2] <= 2 ? flags[2] : 0;
    z.i = flags[3];
    z.r = flags[4];
    u16 address;
    u8 port[4];
    if (!StateRead(VdpRegs, 11, f) || !Get16(&address, f) || !StateRead(port, 4, f)) return false;
    SmsVdp.address = (u16)(address & 0x3FFF);
    SmsVdp.latched = port[0] & 1;
    SmsVdp.firstByte = port[1];
    SmsVdp.code = port[2] & 3;
    SmsVdp.readBuffer = port[3];
    for (int n = 0; n < 8; n++) {
        u16 w;
        if (!Get16(&w, f)) return false;
        SetPsgWord(n, w);
    }
    Ym2413Reset();
    Ym2413Chip& fm = Ym2413State;
    if (!StateRead(fm.userPatch, 8, f) || !StateRead(&fm.rhythmReg, 1, f) || !StateRead(fm.fnumRegs, 9, f) ||
        !StateRead(fm.ctrlRegs, 9, f) || !StateRead(fm.instVolRegs, 9, f))
        return false;
    u8 mapper[7];
    if (!StateRead(mapper, 7, f) || !StateRead(SmsState.ggPorts, 7, f)) return false;
    SmsState.memoryControl = mapper[0];
    SmsState.mapperControl = mapper[1];
    memcpy(SmsState.slot, mapper + 2, 3);
    SmsState.fmDetect = mapper[5];
    SmsState.ioControl = mapper[6];
    u8 fmSwitch;
    if (!StateRead(&fmSwitch, 1, f)) return false;
    YM2413Disable = (u8)((YM2413Disable & 1) | (fmSwitch & 0xFE));  // the user's switch stays
    if (!StateRead(VdpCram, 64, f) || !StateRead(VdpVram, 0x4000, f)) return false;
    u8 record[3], battery[3];
    if (!StateRead(record, 3, f)) return false;
    u32 units = record[0], at = ReadLe16(record + 1);
    if (at + units * 1024 > SmsMemoryImageSize) return false;
    if (!StateRead(SmsMemoryImage + at, units * 1024, f) || !StateRead(battery, 3, f)) return false;
    if (battery[0] == 1 && !StateRead(SramBuffer, ReadLe16(battery + 1), f)) return false;
    const bool previousMode4 = SmsVdp.mode == SmsVdpMode4;
    SmsVdp.mode = SmsVdpMode4;
    if (!previousMode4) SmsBuildTables();  // the legacy modes leave their own tables behind
    SmsVdpRefresh();
    if (units == 8) SmsRebuildMemoryImage();
    Ym2413ReloadPatches();
    if (size_t t = TrailerAt(f->in, f->size)) {
        const u8* x = f->in + t;
        z.halted = x[5] & 1;
        Z80PendingIrq = x[6] & (Z80IrqInt | Z80IrqNmi | Z80IrqIntAutoClear | Z80IrqNmiAutoClear);
        SmsState.pauseLatch = x[7] & 1;
        s32 cycles = (s32)ReadLe32(x + 8);
        if (cycles > -1000 && cycles < 1000) Z80Cycles = cycles;
        VdpStatus = ReadLe16(x + 12);
        SmsVdp.ggCramLatch = x[14];
        SmsVdp.hLatch = x[15];
        SmsVdp.vScrollLatch = x[16];
        SmsVdp.displayState = x[17] & 7;
        Ym2413State.regAddress = x[18];
        PsgState.psgLatchedReg = x[19] & 7;
    }
    return true;
}
