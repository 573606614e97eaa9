// The machine state the loaders read into, as plain buffers of the machines' sizes (so the
// address sanitizer sees any write past them; an array takes its type from its header), and
// the rebuild steps they call, as no-ops.
#include <cstring>

#include "cpu/m68k/m68k.h"
#include "cpu/sh2/sh2.h"
#include "cpu/z80/z80.h"
#include "mars/mars.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/mcd.h"
#include "mcd/mcd_cdc.h"
#include "mcd/mcd_cdd.h"
#include "mcd/mcd_disc.h"
#include "mcd/mcd_pcm.h"
#include "md/md.h"
#include "md/pico/pico.h"
#include "md/svp/svp.h"
#include "md/vdp/vdp.h"
#include "play/config.h"
#include "sms/sms.h"
#include "sound/psg.h"
#include "sound/ym2413.h"
#include "sound/ym2612.h"

// These globals start zeroed once per process and are not cleared between inputs, so a load begins
// on what earlier inputs left behind. That is why the target samples a few bytes before a load and
// compares them after a refused one, rather than expecting zeros.
M68kContext M68kMainContext;
Z80Context Z80Cpu;
s32 Z80Cycles;
u8 Z80PendingIrq;
MdZ80BusStateRecord MdZ80BusState;
// Null until the target's static Buffers object is built on its first call, which points this and
// the other memory pointers at vectors of exact size. No load may run before that.
u8* MdRomImage;
u8* MdWorkRam;
u8* MdZ80Ram;
u8 CartSramControl;
u8 MdHintCounter;
decltype(MdIoRegs) MdIoRegs;
decltype(MdIoSixButtonPhase) MdIoSixButtonPhase;
decltype(MdIoLineStamps) MdIoLineStamps;
decltype(MdIoTapState) MdIoTapState;
decltype(MdIoMouseState) MdIoMouseState;
decltype(MdIoMenacerPhase) MdIoMenacerPhase;
u8 MdIoGunKind;
u8 MdIoJCartSelect;
PicoAdpcmRecord PicoAdpcm;
u8 PicoPage, PicoPenMode, PicoPenDelay, PicoLastPad;
decltype(PicoSignature) PicoSignature;
decltype(SramBuffer) SramBuffer;
// Template sets these to 0 and 128 before it writes a file.
u32 SramUsedStart, SramUsedEnd;
u8* VdpVram;
decltype(VdpCram) VdpCram;
decltype(VdpVsram) VdpVsram;
decltype(VdpRegs) VdpRegs;
u16 VdpStatus;
u8 VdpHvLatched, VdpHvLatchV, VdpHvLatchH;
u8 VdpInterlace;
VdpRecord VdpState;
PsgChip PsgState;
Ym2612Chip Ym2612State;
Ym2612WriteLatchRecord Ym2612WriteLatch;
Ym2413Chip Ym2413State;
u8 YM2413Disable;
SvpStateRecord SvpState;
SmsStateRecord SmsState;
SmsVdpRecord SmsVdp;
u8 SmsFlatMap;

M68kContext M68kSubContext;
decltype(McdGateArray) McdGateArray;
u8* McdPrgRam;
u8* McdWordRam1M;
u8* McdWordRam2M;
u8* PcmWaveRam;
decltype(McdSubcodeRing) McdSubcodeRing;
u8 McdSubcodeIndex;
u8 CdDiscStatus;
CddStateRecord CddState;
u8 CddReading;
decltype(CdAudioRing) CdAudioRing;
u32 CdAudioFill, CdAudioReadPos;
u8 CdAudioState;
decltype(McdSubcodeWindow) McdSubcodeWindow;
CdcStateRecord CdcState;
decltype(CdcBuffer) CdcBuffer;
PcmStateRecord PcmState;
CdTrackListRecord CdTrackList;
u32* CdCurrentToc;
CdReadAheadCacheRecord CdReadAheadCache;
decltype(CdSectorBuffer) CdSectorBuffer;
u8 CdSectorReady;
u8 CdUseIoctl;
McdHostLinks McdHost;
u32 McdTimerAccum, McdStopwatchAccum, McdTimerRate;
// After an accepted Mega Drive family load, the target requires trace, mapBase, destination and
// lineStart to be below McdWordRamSize.
StampStateRecord StampState;
s32 StampLineTime;
u8 StampBusy;

void M68kMainPackSr() {}
void M68kSubPackSr() {}
void M68kSubUnpackSr() {}
void M68kMapChanged(u8) {}
void McdWordRamSync() {}
void CdReadAheadWaitIdle() {}
// With the rebuild steps empty, nothing here masks or corrects a loaded field, so the ranges the
// target checks, such as VdpState.address up to 0x1FFFF, have to hold without their help.
void VdpFlushDma() {}
void VdpRefreshState() {}
void VdpDecodeCommand() {}
void Ym2612Reset() {}
void Ym2612ReloadTimers() {}
void Ym2612WriteLatched() {}
void Ym2413Reset() {}
void Ym2413ReloadPatches() {}
// Unlike its empty neighbours, this one has an effect: a zero stack pointer meets the target's
// limit of SvpStackSize even after an earlier input left another value.
void SvpReset() { SvpState.stackPointer = 0; }
void SmsVdpRefresh() {}
void SmsBuildTables() {}
void SmsRebuildMemoryImage() {}

Sh2Context Sh2Master;
Sh2Context Sh2Slave;
MarsRegsRecord MarsRegs;
PwmStateRecord PwmState;
decltype(MarsPalette) MarsPalette;
decltype(MarsPaletteHost) MarsPaletteHost;
decltype(MarsColourTable) MarsColourTable;
u8* MarsFrameBuffer;
u8* MarsSdram;
// The status word passes through whole in both directions, with no bits masked.
u32 Sh2GetSr(const Sh2Context* c) { return c->sr; }
void Sh2SetSr(Sh2Context* c, u32 value) { c->sr = value; }
void Sh2FetchChanged() {}
void Sh2CacheResetBoth() {}
void PwmSetup() {}
// Returns 1 without allocating or setting MarsState, which the target checks after loading a 32X
// state.
int MarsStart() { return 1; }  // the buffers are the fuzz target's own
u8 Sh2DmaWaiting;
