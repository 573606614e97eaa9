// The Mega-CD block of the Mega Drive family file: the sub 68000, the gate array, PRG-RAM,
// Word RAM, PCM wave RAM, the timers, the disc side (data controller, drive, CD audio, the
// read-ahead cache, PCM chip) and the graphics unit.
#include <cstring>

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

u8* CurrentWordRam() { return (McdMainRegs[3] & McdMode1M) ? McdWordRam1M : McdWordRam2M; }

// ASPI's completions or a run of the worker may be filling a slot: each ends its reads, none
// is stopped.
void WaitForReadAhead() {
    if (!CdUseIoctl && McdHost.aspiWaitIdle) McdHost.aspiWaitIdle();
    CdReadAheadWaitIdle();
}

// The block's fields that the file holds in another form than the machine, or that a load
// checks before taking: made before a save, applied after a load.
struct McdFields {
    u32 cycles;  // this program's own field: the sub CPU's cycle overshoot
    u32 tags[CdCacheSlots];
    u32 audioReadPos, audioFill;
};

void WalkSubCpu(StateCursor* k, McdFields& f) {
    M68kContext& c = M68kSubContext;
    // A map no file names leaves the sub CPU's own.
    M68kStateWalk(*k, c, true, c.map);
    k->Le32(f.cycles);
    k->Zero(24);
}

void WalkDiscBuffers(StateCursor* k, McdFields& f) {
    k->Bytes(CdcBuffer, CdcBufferBytes);
    k->Bytes(CdAudioRing, CdAudioRingBytes);
    k->Zero(CdAudioRingFileBytes - (u32)CdAudioRingBytes);
    k->Bytes(McdSubcodeWindow, 384);
    k->Bytes(McdSubcodeRing, 128);
    for (int i = 0; i < CdCacheSlots; i++) {
        k->Bytes(CdReadAheadCache.data[i], CdSectorBytes);
        k->Le32(f.tags[i]);
    }
    k->Bytes(CdSectorBuffer, CdSectorBytes);
}

// CD audio, the drive, the subcode index, the data controller and the PCM chip.
void WalkDiscRecords(StateCursor* k, McdFields& f) {
    k->Le32(f.audioReadPos);
    k->Le32(f.audioFill);
    k->U8(CdAudioState);
    k->U8(CdDiscStatus);
    CddStateRecord& d = CddState;
    k->Le16s(d.status, 5);
    k->Le16(d.savedWord0);
    k->U8(d.reportPending);
    k->U8(d.playDelay);
    k->Le32(d.tickAccum);
    k->U8(d.mode);
    k->Le32(d.lba);
    k->U8(d.track);
    k->U8(d.dataFlag);
    k->U8(CddReserved);
    k->U8(McdSubcodeIndex);
    k->Zero(16);
    CdcStateRecord& c = CdcState;
    k->Bytes(c.write, 16);
    k->U8(c.ifStatus);
    k->Bytes(c.head, 4);
    k->Bytes(c.status, 4);
    k->U8(c.regAddress);
    k->U8(c.mode);
    k->U8(c.dmaLow);
    k->U8(c.dmaHigh);
    k->Le32(c.offset);
    k->Le32(c.readFlags);
    k->U8(CdSectorReady);
    k->U8(CddReading);
    k->Zero(16);
    PcmStateRecord& p = PcmState;
    k->U8(p.waveBank);
    k->U8(p.selectedChannel);
    k->U8(p.onMask);
    k->U8(p.soundOn);
    for (PcmChannel& n : p.channels) {
        k->U8(n.envelope);
        k->U8(n.pan);
        k->Le16(n.frequencyStep);
        k->Le16(n.loopStart);
        k->U8(n.start);
        k->U8(n.lastSample);
        k->Le32(n.address);
        k->Le32(n.step);
        k->Le32(n.leftVolume);
        k->Le32(n.rightVolume);
    }
    k->Zero(16);
}

void WalkStamp(StateCursor* k) {
    StampStateRecord& s = StampState;
    k->Le32(s.trace);
    k->Le32(s.mapBase);
    k->Le32(s.destination);
    k->Le32(s.lineStart);
    k->Le32(s.columnStride);
    k->Le32(StampLineTime);
    k->U8(s.repeat);
    k->U8(s.mode);
    k->Le32(s.cellsHigh);
    k->Le32(s.dotOffsetX);
    k->Le32(s.dotOffsetY);
    k->Le32(s.width);
    k->Le32(s.pixelsLeft);
    k->Le32(s.linesLeft);
    k->Le32(s.stepX);
    k->Le32(s.stepY);
    k->Le32(s.x);
    k->Le32(s.y);
    k->Le32(s.position);
    k->Le32(s.lineCost);
    k->U8(StampBusy);
    k->Zero(256);
}

void WalkMcd(StateCursor* k, McdFields& f) {
    WalkSubCpu(k, f);
    k->Bytes(McdGateArray, 2 * McdGateArraySide);
    k->Bytes(McdPrgRam, McdPrgRamSize);
    // In the layout of the mode the gate array (loaded just before) gives.
    k->Bytes(CurrentWordRam(), McdWordRamSize);
    k->Bytes(PcmWaveRam, PcmWaveRamSize);
    WalkDiscBuffers(k, f);
    k->Bytes(MdRomImage + 0x72, 2);
    k->Le32(McdTimerAccum);
    k->Le32(McdStopwatchAccum);
    k->Le32(McdTimerRate);
    k->Zero(16);
    WalkDiscRecords(k, f);
    WalkStamp(k);
}

// What a loaded block may not leave as the file gave it.
void ApplySubCpu(const McdFields& f, bool extension) {
    M68kContext& c = M68kSubContext;
    if (extension && (s32)f.cycles > -2000 && (s32)f.cycles < 2000) c.cycles = (s32)f.cycles;
    M68kSubUnpackSr();
}

void ApplyDisc(const McdFields& f) {
    // No run is under way after the load: a slot that was being read is free.
    for (int i = 0; i < CdCacheSlots; i++)
        CdReadAheadCache.tags[i].store((s32)f.tags[i] < -1 ? -1 : (s32)f.tags[i], std::memory_order_release);
    // The mixer and the drive index the ring with both: an impossible pair empties it.
    const bool possible = f.audioFill <= CdAudioRingBytes && f.audioReadPos <= f.audioFill;
    CdAudioReadPos = possible ? f.audioReadPos : 0;
    CdAudioFill = possible ? f.audioFill : 0;
    CdAudioState &= 3;
    CddStateRecord& d = CddState;
    d.reportPending &= 1;
    if (d.tickAccum < 0 || d.tickAccum >= d.tickPeriod) d.tickAccum = 0;
    d.mode &= 7;
    // Far outside any disc (and the header time's arithmetic): back to the drive's rest.
    if (d.lba < -0x1000000 || d.lba > 0xFFFFFF) d.lba = -150;
    // The track indexes the table of contents of the disc now in the drive.
    u32 tracks = CdCurrentToc ? CdCurrentToc[0] & 0xFF : 0;
    if (tracks > CdMaxTracks) tracks = CdMaxTracks;
    if (d.track > tracks) d.track = (u8)(tracks ? tracks : 1);
    d.dataFlag &= 1;
    CdcStateRecord& c = CdcState;
    c.regAddress &= 0x0F;
    c.mode &= 0xC7;
    if (c.offset >= McdWordRamSize) c.offset = 0;
    CdSectorReady &= 1;
    CddReading &= 1;
    PcmStateRecord& p = PcmState;
    p.waveBank &= 0x0F;
    p.selectedChannel &= 7;
    p.soundOn &= 1;
    for (PcmChannel& n : p.channels) {
        // Step and volumes follow from the registers: a file's own could overflow the mix.
        n.step = (u32)n.frequencyStep * 32;
        n.leftVolume = (u32)n.envelope * (n.pan & 0x0F);
        n.rightVolume = (u32)n.envelope * (n.pan >> 4);
    }
}

void ApplyStamp() {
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

bool StateSaveMcd(StateCursor* k) {
    WaitForReadAhead();
    M68kSubPackSr();
    McdWordRamSync();
    McdFields f = {
        .cycles = (u32)M68kSubContext.cycles,
        .tags = {},
        .audioReadPos = CdAudioReadPos,
        .audioFill = CdAudioFill,
    };
    for (int i = 0; i < CdCacheSlots; i++)
        f.tags[i] = (u32)CdReadAheadCache.tags[i].load(std::memory_order_acquire);
    WalkMcd(k, f);
    return k->Ok();
}

bool StateLoadMcd(StateCursor* k) {
    WaitForReadAhead();
    // The image track list reads its next sector afresh.
    CdTrackList.lastLba = -1;
    McdFields f = {};
    WalkMcd(k, f);
    if (!k->Ok()) return false;
    ApplySubCpu(f, k->extension);
    McdWordRamSync();
    // Both CPUs' translations may point into the layout or bank the loaded mode replaced.
    M68kMapChanged(M68kMapMcdMain);
    M68kMapChanged(M68kMapMcdSub);
    ApplyDisc(f);
    ApplyStamp();
    return true;
}
