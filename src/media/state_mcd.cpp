// The Mega-CD block of the Mega Drive family file: the sub 68000, the gate array, PRG-RAM,
// Word RAM, PCM wave RAM, the timers, the disc side (data controller, drive, CD audio, the
// read-ahead cache, PCM chip) and the graphics unit.
#include <cstring>

#include "common/endian.h"
#include "cpu/m68k/m68k.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/mcd.h"
#include "mcd/mcd_cdc.h"
#include "mcd/mcd_cdd.h"
#include "mcd/mcd_disc.h"
#include "mcd/mcd_pcm.h"
#include "md/md.h"
#include "media/state.h"

namespace {

enum : u32 {
    // The file keeps room for a CD audio ring twice the size of this one: the rest is zero.
    CdAudioRingFileBytes = 28224,
    StampPointerMask = McdWordRamSize - 1,
};

// The drive record's reserved byte: kept as a file gave it, written back.
u8 CddReserved = 0;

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
bool Byte(u8 v, StateFile* f) { return StateWrite(&v, 1, f); }

u8* CurrentWordRam() { return (McdMainRegs[3] & McdMode1M) ? McdWordRam1M : McdWordRam2M; }

// ASPI's completions or a run of the worker may be filling a slot: each ends its reads, none
// is stopped.
void WaitForReadAhead() {
    if (!CdUseIoctl && McdHost.aspiWaitIdle) McdHost.aspiWaitIdle();
    CdReadAheadWaitIdle();
}

bool SaveDiscBuffers(StateFile* f) {
    bool ok = StateWrite(CdcBuffer, CdcBufferBytes, f) && StateWrite(CdAudioRing, CdAudioRingBytes, f) &&
              Zero(CdAudioRingFileBytes - (u32)CdAudioRingBytes, f) && StateWrite(McdSubcodeWindow, 384, f) &&
              StateWrite(McdSubcodeRing, 128, f);
    for (int i = 0; i < CdCacheSlots && ok; i++)
        ok = StateWrite(CdReadAheadCache.data[i], CdSectorBytes, f) &&
             Put32((u32)CdReadAheadCache.tags[i].load(std::memory_order_acquire), f);
    return ok && StateWrite(CdSectorBuffer, CdSectorBytes, f);
}

bool LoadDiscBuffers(StateFile* f) {
    if (!StateRead(CdcBuffer, CdcBufferBytes, f) || !StateRead(CdAudioRing, CdAudioRingBytes, f) ||
        !Skip(CdAudioRingFileBytes - (u32)CdAudioRingBytes, f) || !StateRead(McdSubcodeWindow, 384, f) ||
        !StateRead(McdSubcodeRing, 128, f))
        return false;
    for (int i = 0; i < CdCacheSlots; i++) {
        u32 tag;
        if (!StateRead(CdReadAheadCache.data[i], CdSectorBytes, f) || !Get32(&tag, f)) return false;
        // No run is under way after the load: a slot that was being read is free.
        CdReadAheadCache.tags[i].store((s32)tag < -1 ? -1 : (s32)tag, std::memory_order_release);
    }
    return StateRead(CdSectorBuffer, CdSectorBytes, f);
}

// CD audio, the drive, the subcode index, the data controller and the PCM chip.
bool SaveDiscRecords(StateFile* f) {
    const CddStateRecord& d = CddState;
    bool ok =
        Put32(CdAudioReadPos, f) && Put32(CdAudioFill, f) && Byte(CdAudioState, f) && Byte(CdDiscStatus, f);
    for (int w = 0; w < 5 && ok; w++) ok = Put16(d.status[w], f);
    ok = ok && Put16(d.savedWord0, f) && Byte(d.reportPending, f) && Byte(d.playDelay, f) &&
         Put32((u32)d.tickAccum, f) && Byte(d.mode, f) && Put32((u32)d.lba, f) && Byte(d.track, f) &&
         Byte(d.dataFlag, f) && Byte(CddReserved, f) && Byte(McdSubcodeIndex, f) && Zero(16, f);
    const CdcStateRecord& c = CdcState;
    ok = ok && StateWrite(c.write, 16, f) && Byte(c.ifStatus, f) && StateWrite(c.head, 4, f) &&
         StateWrite(c.status, 4, f) && Byte(c.regAddress, f) && Byte(c.mode, f) && Byte(c.dmaLow, f) &&
         Byte(c.dmaHigh, f) && Put32(c.offset, f) && Put32(c.readFlags, f) && Byte(CdSectorReady, f) &&
         Byte(CddReading, f) && Zero(16, f);
    const PcmStateRecord& p = PcmState;
    ok = ok && Byte(p.waveBank, f) && Byte(p.selectedChannel, f) && Byte(p.onMask, f) && Byte(p.soundOn, f);
    for (const PcmChannel& n : p.channels)
        if (ok)
            ok = Byte(n.envelope, f) && Byte(n.pan, f) && Put16(n.frequencyStep, f) &&
                 Put16(n.loopStart, f) && Byte(n.start, f) && Byte(n.lastSample, f) && Put32(n.address, f) &&
                 Put32(n.step, f) && Put32(n.leftVolume, f) && Put32(n.rightVolume, f);
    return ok && Zero(16, f);
}

bool LoadDiscRecords(StateFile* f) {
    u32 readPos, fill;
    u8 audio[2];
    if (!Get32(&readPos, f) || !Get32(&fill, f) || !StateRead(audio, 2, f)) return false;
    // The mixer and the drive index the ring with both: an impossible pair empties it.
    if (fill > CdAudioRingBytes || readPos > fill) readPos = fill = 0;
    CdAudioReadPos = readPos;
    CdAudioFill = fill;
    CdAudioState = audio[0] & 3;
    CdDiscStatus = audio[1];
    CddStateRecord& d = CddState;
    u16 status[6];
    u8 drive[3], tail[4];
    u32 tick, lba;
    for (u16& w : status)
        if (!Get16(&w, f)) return false;
    if (!StateRead(drive, 2, f) || !Get32(&tick, f) || !StateRead(drive + 2, 1, f) || !Get32(&lba, f) ||
        !StateRead(tail, 4, f) || !Skip(16, f))
        return false;
    for (int w = 0; w < 5; w++) d.status[w] = status[w];
    d.savedWord0 = status[5];
    d.reportPending = drive[0] & 1;
    d.playDelay = drive[1];
    d.tickAccum = (s32)tick >= 0 && (s32)tick < d.tickPeriod ? (s32)tick : 0;
    d.mode = drive[2] & 7;
    // Far outside any disc (and the header time's arithmetic): back to the drive's rest.
    d.lba = (s32)lba >= -0x1000000 && (s32)lba <= 0xFFFFFF ? (s32)lba : -150;
    // The track indexes the table of contents of the disc now in the drive.
    u32 tracks = CdCurrentToc ? CdCurrentToc[0] & 0xFF : 0;
    if (tracks > CdMaxTracks) tracks = CdMaxTracks;
    d.track = tail[0] > tracks ? (u8)(tracks ? tracks : 1) : tail[0];
    d.dataFlag = tail[1] & 1;
    CddReserved = tail[2];
    McdSubcodeIndex = tail[3];
    CdcStateRecord& c = CdcState;
    u8 regs[29], ready[2];
    u32 offset, flags;
    if (!StateRead(regs, 29, f) || !Get32(&offset, f) || !Get32(&flags, f) || !StateRead(ready, 2, f) ||
        !Skip(16, f))
        return false;
    memcpy(c.write, regs, 16);
    c.ifStatus = regs[16];
    memcpy(c.head, regs + 17, 4);
    memcpy(c.status, regs + 21, 4);
    c.regAddress = regs[25] & 0x0F;
    c.mode = regs[26] & 0xC7;
    c.dmaLow = regs[27];
    c.dmaHigh = regs[28];
    c.offset = offset < McdWordRamSize ? offset : 0;
    c.readFlags = flags;
    CdSectorReady = ready[0] & 1;
    CddReading = ready[1] & 1;
    PcmStateRecord& p = PcmState;
    u8 chip[4];
    if (!StateRead(chip, 4, f)) return false;
    p.waveBank = chip[0] & 0x0F;
    p.selectedChannel = chip[1] & 7;
    p.onMask = chip[2];
    p.soundOn = chip[3] & 1;
    for (PcmChannel& n : p.channels) {
        u8 b[6];
        u16 frequency, loop;
        u32 words[4];
        if (!StateRead(b, 2, f) || !Get16(&frequency, f) || !Get16(&loop, f) || !StateRead(b + 2, 2, f))
            return false;
        for (u32& w : words)
            if (!Get32(&w, f)) return false;
        n.envelope = b[0];
        n.pan = b[1];
        n.frequencyStep = frequency;
        n.loopStart = loop;
        n.start = b[2];
        n.lastSample = b[3];
        n.address = words[0];
        // Step and volumes follow from the registers: a file's own could overflow the mix.
        n.step = (u32)frequency * 32;
        n.leftVolume = (u32)n.envelope * (n.pan & 0x0F);
        n.rightVolume = (u32)n.envelope * (n.pan >> 4);
    }
    return Skip(16, f);
}

}  // namespace

bool StateSaveMcd(StateFile* f) {
    WaitForReadAhead();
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
    ok = ok && SaveDiscBuffers(f);
    ok = ok && StateWrite(MdRomImage + 0x72, 2, f) && Put32(McdTimerAccum, f) &&
         Put32(McdStopwatchAccum, f) && Put32(McdTimerRate, f) && Zero(16, f);
    ok = ok && SaveDiscRecords(f);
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
    WaitForReadAhead();
    // The image track list reads its next sector afresh.
    CdTrackList.lastLba = -1;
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
    if (!StateRead(PcmWaveRam, PcmWaveRamSize, f) || !LoadDiscBuffers(f) ||
        !StateRead(MdRomImage + 0x72, 2, f) || !Get32(&McdTimerAccum, f) || !Get32(&McdStopwatchAccum, f) ||
        !Get32(&McdTimerRate, f) || !Skip(16, f) || !LoadDiscRecords(f))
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
