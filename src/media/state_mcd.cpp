// The Mega-CD block of the Mega Drive family file: the sub 68000, the gate array, PRG-RAM,
// Word RAM, PCM wave RAM, the timers, the disc side (data controller, drive, CD audio, the
// read-ahead cache, PCM chip) and the graphics unit.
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
};

void WalkSubCpu(StateCursor* k, McdFields& f) {
    M68kContext& c = M68kSubContext;
    // A map no file names leaves the sub CPU's own.
    M68kStateWalk(*k, c, true, c.map);
    k->Le32(f.cycles);
    k->Zero(24);
}

// CD audio, the drive, the subcode index, the data controller and the PCM chip.
void WalkDiscRecords(StateCursor* k) {
    CddStateWalk(*k);
    k->Zero(16);
    CdcStateWalk(*k);
    k->Zero(16);
    PcmStateWalk(*k);
    k->Zero(16);
}

void WalkMcd(StateCursor* k, McdFields& f) {
    WalkSubCpu(k, f);
    k->Bytes(McdGateArray, 2 * McdGateArraySide);
    k->Bytes(McdPrgRam, McdPrgRamSize);
    // In the layout of the mode the gate array (loaded just before) gives.
    k->Bytes(CurrentWordRam(), McdWordRamSize);
    k->Bytes(PcmWaveRam, PcmWaveRamSize);
    McdStateWalkDiscBuffers(*k);
    k->Bytes(MdRomImage + 0x72, 2);
    k->Le32(McdTimerAccum);
    k->Le32(McdStopwatchAccum);
    k->Le32(McdTimerRate);
    k->Zero(16);
    WalkDiscRecords(k);
    StampStateWalk(*k);
    k->Zero(256);
}

// What a loaded block may not leave as the file gave it.
void ApplySubCpu(const McdFields& f, bool extension) {
    M68kContext& c = M68kSubContext;
    if (extension && (s32)f.cycles > -2000 && (s32)f.cycles < 2000) c.cycles = (s32)f.cycles;
    M68kSubUnpackSr();
}

}  // namespace

bool StateSaveMcd(StateCursor* k) {
    WaitForReadAhead();
    M68kSubPackSr();
    McdWordRamSync();
    McdFields f = {
        .cycles = (u32)M68kSubContext.cycles,
    };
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
    return true;
}
