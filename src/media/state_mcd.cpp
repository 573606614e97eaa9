// The Mega-CD block of the Mega Drive family file: the sub 68000, the gate array, PRG-RAM,
// Word RAM, PCM wave RAM, the timers and the graphics unit. The disc side's records (data
// controller, drive, CD audio, read-ahead cache, PCM channels) keep their places in the
// block: written as zeros and passed over on loading until that side holds them.
#include <cstring>

#include "common/endian.h"
#include "cpu/m68k/m68k.h"
#include "mcd/mcd.h"
#include "mcd/mcd_disc.h"
#include "md/md.h"
#include "media/state.h"

namespace {

// The places of the disc side's records, in block order.
enum : u32 {
    DiscBuffers = 16384 + 28224 + 384,  // data-controller buffer, CD audio ring, subcode window
    DiscCache = 32 * 2452 + 2448,       // read-ahead slots and the current sector
    StampPointerMask = McdWordRamSize - 1,
};

bool Zero(size_t n, StateFile* f) {
    static const u8 zeros[256] = {};
    while (n) {
        size_t k = n < sizeof zeros ? n : sizeof zeros;
        if (!StateWrite(zeros, k, f)) return false;
        n -= k;
    }
    return true;
}
bool Skip(size_t n, StateFile* f) {
    if (f->at > f->size || f->size - f->at < n) return false;
    f->at += n;
    return true;
}
bool Put32(u32 v, StateFile* f) {
    u8 b[4];
    WriteLe32(b, v);
    return StateWrite(b, 4, f);
}
bool Get32(u32* v, StateFile* f) {
    u8 b[4];
    if (!StateRead(b, 4, f)) return false;
    *v = ReadLe32(b);
    return true;
}

u8* CurrentWordRam() { return (McdMainRegs[3] & McdMode1M) ? McdWordRam1M : McdWordRam2M; }

}  // namespace

bool StateSaveMcd(StateFile* f) {
    M68kSubPackSr();
    const M68kContext& c = M68kSubContext;
    bool ok = true;
    for (int n = 0; n < 16 && ok; n++) ok = Put32(c.r[n], f);
    u8 sr[2];
    WriteLe16(sr, c.sr);
    const bool super = c.sr & 0x2000;
    ok = ok && Zero(8, f) && Put32(c.pc, f) && Zero(4, f) && StateWrite(sr, 2, f) &&
         Put32(super ? c.otherSp : c.a[7], f) && Put32(super ? c.a[7] : c.otherSp, f);
    const u8 context[4] = {c.map, c.stopped, c.pending, c.acceptedLevel};
    // This program's own field in the zero area after them: the sub CPU's cycle overshoot.
    ok = ok && StateWrite(context, 4, f) && Put32((u32)c.cycles, f) && Zero(24, f) &&
         StateWrite(McdGateArray, 2 * McdGateArraySide, f) && StateWrite(McdPrgRam, McdPrgRamSize, f);
    McdWordRamSync();
    ok = ok && StateWrite(CurrentWordRam(), McdWordRamSize, f) && StateWrite(PcmWaveRam, PcmWaveRamSize, f);
    ok = ok && Zero(DiscBuffers, f) && StateWrite(McdSubcodeRing, 128, f) && Zero(DiscCache, f);
    ok = ok && StateWrite(MdRomImage + 0x72, 2, f) && Put32(McdTimerAccum, f) &&
         Put32(McdStopwatchAccum, f) && Put32(McdTimerRate, f) && Zero(16, f);
    // CD audio positions and state, then the disc status.
    ok = ok && Zero(9, f) && StateWrite(&CdDiscStatus, 1, f);
    // The drive's record, the subcode index, then the data controller's, the PCM chip's.
    ok = ok && Zero(26, f) && StateWrite(&McdSubcodeIndex, 1, f) && Zero(16 + 37 + 2 + 16 + 4 + 192 + 16, f);
    const StampStateRecord& s = StampState;
    const u32 pointers[4] = {s.trace, s.mapBase, s.destination, s.lineStart};
    for (u32 p : pointers)
        if (ok) ok = Put32(p, f);
    const u8 modes[2] = {s.repeat, s.mode};
    ok = ok && Put32(s.columnStride, f) && Put32((u32)StampLineTime, f) && StateWrite(modes, 2, f);
    const u32 values[10] = {s.cellsHigh, s.dotOffsetX, s.dotOffsetY, s.width, s.pixelsLeft,
                            s.linesLeft, (u32)s.stepX, (u32)s.stepY, s.x,     s.y};
    for (u32 v : values)
        if (ok) ok = Put32(v, f);
    return ok && Put32(s.position, f) && Put32(s.lineCost, f) && StateWrite(&StampBusy, 1, f) && Zero(256, f);
}

bool StateLoadMcd(StateFile* f) {
    M68kContext& c = M68kSubContext;
    for (int n = 0; n < 16; n++)
        if (!Get32(&c.r[n], f)) return false;
    u8 sr[2], context[4];
    u32 pc, usp, ssp;
    if (!Skip(8, f) || !Get32(&pc, f) || !Skip(4, f) || !StateRead(sr, 2, f) || !Get32(&usp, f) ||
        !Get32(&ssp, f) || !StateRead(context, 4, f))
        return false;
    u32 cycles;
    if (!Get32(&cycles, f) || !Skip(24, f)) return false;
    if (f->extension && (s32)cycles > -2000 && (s32)cycles < 2000) c.cycles = (s32)cycles;
    c.pc = pc & 0xFFFFFF;
    c.sr = ReadLe16(sr);
    const bool super = c.sr & 0x2000;
    c.a[7] = super ? ssp : usp;
    c.otherSp = super ? usp : ssp;
    if (context[0] <= 2) c.map = context[0];
    c.stopped = context[1] & 1;
    c.pending = context[2];
    c.acceptedLevel = context[3] & 7;
    M68kSubUnpackSr();
    if (!StateRead(McdGateArray, 2 * McdGateArraySide, f) || !StateRead(McdPrgRam, McdPrgRamSize, f) ||
        !StateRead(CurrentWordRam(), McdWordRamSize, f))
        return false;
    McdWordRamSync();
    // Both CPUs' translations may point into the layout or bank the loaded mode replaced.
    M68kMapChanged(M68kMapMcdMain);
    M68kMapChanged(M68kMapMcdSub);
    if (!StateRead(PcmWaveRam, PcmWaveRamSize, f) || !Skip(DiscBuffers, f) ||
        !StateRead(McdSubcodeRing, 128, f) || !Skip(DiscCache, f) || !StateRead(MdRomImage + 0x72, 2, f) ||
        !Get32(&McdTimerAccum, f) || !Get32(&McdStopwatchAccum, f) || !Get32(&McdTimerRate, f) ||
        !Skip(16 + 9, f) || !StateRead(&CdDiscStatus, 1, f) || !Skip(26, f) ||
        !StateRead(&McdSubcodeIndex, 1, f) || !Skip(16 + 37 + 2 + 16 + 4 + 192 + 16, f))
        return false;
    StampStateRecord& s = StampState;
    u32 pointers[4], values[10], stride, lineTime, position, cost;
    u8 modes[2], busy;
    for (u32& p : pointers)
        if (!Get32(&p, f)) return false;
    if (!Get32(&stride, f) || !Get32(&lineTime, f) || !StateRead(modes, 2, f)) return false;
    for (u32& v : values)
        if (!Get32(&v, f)) return false;
    if (!Get32(&position, f) || !Get32(&cost, f) || !StateRead(&busy, 1, f) || !Skip(256, f)) return false;
    // Offsets into the 2M layout, wherever this run's Word RAM lies.
    s.trace = pointers[0] & StampPointerMask & ~1u;
    s.mapBase = pointers[1] & StampPointerMask & ~3u;
    s.destination = pointers[2] & StampPointerMask;
    s.lineStart = pointers[3] & StampPointerMask;
    s.columnStride = stride & StampPointerMask;
    StampLineTime = (s32)lineTime;
    s.repeat = modes[0] & 1;
    s.mode = modes[1] & 3;
    s.cellsHigh = values[0];
    s.dotOffsetX = values[1];
    s.dotOffsetY = values[2];
    s.width = values[3];
    s.pixelsLeft = values[4];
    s.linesLeft = values[5];
    s.stepX = (s32)values[6];
    s.stepY = (s32)values[7];
    s.x = values[8];
    s.y = values[9];
    s.position = position & 7;
    s.lineCost = cost;
    StampBusy = busy & 1;
    return true;
}
