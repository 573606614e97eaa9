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
#include "media/state.h"

namespace {

u8* CurrentWordRam() { return (McdMainRegs[3] & McdMode1M) ? McdWordRam1M : McdWordRam2M; }

// ASPI's completions or a run of the worker may be filling a slot: each ends its reads, none
// is stopped.
void WaitForReadAhead() {
    if (!CdUseIoctl && McdHost.aspiWaitIdle) McdHost.aspiWaitIdle();
    CdReadAheadWaitIdle();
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

void WalkMcd(StateCursor* k) {
    McdStateWalkSubCpu(*k);
    McdStateWalkGateArray(*k);
    k->Bytes(McdPrgRam, McdPrgRamSize);
    // In the layout of the mode the gate array (loaded just before) gives.
    k->Bytes(CurrentWordRam(), McdWordRamSize);
    k->Bytes(PcmWaveRam, PcmWaveRamSize);
    McdStateWalkDiscBuffers(*k);
    McdStateWalkHintVector(*k);
    McdStateWalkTimers(*k);
    k->Zero(16);
    WalkDiscRecords(k);
    StampStateWalk(*k);
    k->Zero(256);
}

}  // namespace

bool StateSaveMcd(StateCursor* k) {
    WaitForReadAhead();
    M68kSubPackSr();
    McdWordRamSync();
    WalkMcd(k);
    return k->Ok();
}

bool StateLoadMcd(StateCursor* k) {
    WaitForReadAhead();
    // The image track list reads its next sector afresh.
    CdTrackList.lastLba = -1;
    WalkMcd(k);
    if (!k->Ok()) return false;
    M68kSubUnpackSr();
    McdWordRamSync();
    // Both CPUs' translations may point into the layout or bank the loaded mode replaced.
    M68kMapChanged(M68kMapMcdMain);
    M68kMapChanged(M68kMapMcdSub);
    return true;
}
