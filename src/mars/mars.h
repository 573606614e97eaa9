// The 32X adapter: its memories, registers, the two SH-2s' memory map, the frame that
// interleaves them with the 68000, and the start-up when a game first looks for it.
#pragma once
#include "common/types.h"
#include "cpu/sh2/sh2.h"
#include "session/session.h"
#include "session/settings.h"
#include "session/input.h"
#include "session/messages.h"

struct StateCursor;

// ---- memories (allocated by MarsStart, freed by MarsFreeBuffers; SH-2 byte order)
constexpr u32 MarsFrameBufferSize = 0x40000;  // two 128 KB frame buffers
constexpr u32 MarsSdramSize = 0x40000;
constexpr u32 MarsBootAreaSize = 0xD00;  // 68000 vectors, master ROM (2 KB), slave ROM (1 KB)
constexpr u32 MarsBootMasterOffset = 0x100;
constexpr u32 MarsBootSlaveOffset = 0x900;
extern u8* MarsFrameBuffer;
extern u8* MarsSdram;
// First 256 bytes replace cartridge 0x000000-0x0000FF while MarsState is MarsStateRunning.
extern u8* MarsBootArea;

struct MarsRegsRecord {
    u8 id[4] = {'M', 'A', 'R', 'S'};
    u8 idRead[4];
    u8 fm;           // bit 7: the SH-2s own the VDP
    u8 res;          // bit 1 as the 68000 last wrote it
    u8 aden;         // bit 0 as the 68000 last wrote it
    u8 dreqControl;  // RV bit 0, 68S bit 2, FULL bit 7
    u8 intControl;   // INTM bit 0, INTS bit 1
    u8 bank;         // 1 MB ROM window at 0x900000: bits 0-1
    u8 intMask[2];   // master, slave: PWM bit 0, CMD 1, H 2, V 3
    u8 hen;          // bit 7: H interrupts in the blanking too
    u8 hCounter;
    u8 pending;  // PWM bit 0, H bit 2, V bit 3
    u8 tv;
    u8 hCount;
    u8 comm[16];  // big-endian words
    u32 dreqSource, dreqDest;
    u16 dreqLength;
    u16 dreqFifo[8];
    u32 dreqFifoCount;  // bytes
    // VDP
    u8 bitmapMode;  // mode bits 0-1, 240 lines bit 6, PRI bit 7
    u8 shift;
    u8 fillLength;
    s32 fillBusy;
    u16 fillAddress;
    u16 fillData;  // SH-2 byte order
    u8 fbControl;  // FS bit 0, FEN bit 1
    u8 fbStatus;   // VBLK bit 7, HBLK bit 6, PEN bit 5
    u8 fsRequest;
};
extern MarsRegsRecord MarsRegs;

enum : u8 { MarsFbVblank = 0x80, MarsFbHblank = 0x40, MarsFbPen = 0x20 };

extern u32 MarsSliceCycles;  // 68000 cycles per interleave slice
extern u8 MarsRomWritable;
extern u8 MarsMissingBios;  // bits 0-2: the 68000, master, slave BIOS file was not read

extern u16 MarsPalette[256];  // big-endian
extern u32 MarsPaletteHost[256];
extern u16 MarsColourTable[65536];  // indexed by the colour word with its bytes swapped

// ---- 68000 side
// Links the adapter into the Mega Drive (MdMars of md/md.h): every program that runs the
// Mega Drive family calls it once before the first power-on (the machine selection).
void MarsInstallMdLinks();
u8 MarsM68kReadByte(u32 address);
u16 MarsM68kReadWord(u32 address);
void MarsM68kWriteByte(u32 address, u8 value);
void MarsM68kWriteWord(u32 address, u16 value);

// ---- start-up and frame
// 1 started; 0 out of memory (the 32X stays off, a message says so).
int MarsStart();
void MarsFreeBuffers();          // the machine selection's power-off and resets
void MarsClearIdentification();  // forget which identification bytes were read
void MarsRunFrame();
void MarsRunLineCycles(s32 cycles);
void MarsRunSh2s(s32 cycles);

// ---- system registers and interrupts
void MarsResetRegisters();
void MarsRaiseVInt();
void MarsRaiseHInt();
// Fills the SH-2s' data map and installs the fetch rule below as their Sh2FetchSelect.
void MarsInstallSh2Map();
// The SH-2s reach SDRAM, the cartridge's reads and the frame buffer through direct
// entries that do what the map's routines do; off, every access takes the routines. Read
// where the entries are set: the map's install (MarsStart) and each run's frame buffer.
extern bool MarsSkipMapRoutines;
// The SH-2s' fetch rule over the 32X's buffers (null: reads 0xFF): own cache data for
// 0xC0000000-0xC0003FFF; then, with bits 31-28 cleared, 0x02000000-0x023FFFFF the
// cartridge (4 MB), 0x06000000-0x0603FFFF SDRAM (256 KB), anything else the CPU's boot
// ROM (master 2 KB, slave 1 KB), each mirrored by its size. Set by MarsStart, cleared by
// MarsFreeBuffers (then Sh2FetchChanged).
struct MarsFetchBuffers {
    const u8* bootMaster;  // 2 KB
    const u8* bootSlave;   // 1 KB
    const u8* cart;        // 4 MB
    const u8* sdram;       // 256 KB
};
extern MarsFetchBuffers MarsFetchMemory;
void MarsFetchRegion(Sh2Context* context, u32 address, Sh2FetchBlock* block);

// ---- VDP
void MarsBuildColourTable();
void MarsFrameSelectRequest(u8 value);

// ---- on-chip peripherals
extern u8 Sh2DmaWaiting;
u32 Sh2OnChipReadByte(Sh2Context* c, u32 address);
u32 Sh2OnChipReadWord(Sh2Context* c, u32 address);
u32 Sh2OnChipReadLong(Sh2Context* c, u32 address);
void Sh2OnChipWriteByte(Sh2Context* c, u32 address, u32 value);
void Sh2OnChipWriteWord(Sh2Context* c, u32 address, u32 value);
void Sh2OnChipWriteLong(Sh2Context* c, u32 address, u32 value);
void Sh2DmaToPwm();
void Sh2CacheEnable();
void Sh2CacheDisable();
void Sh2CachePurge(Sh2Context* c);
void Sh2WatchdogSliceEnd(Sh2Context* c, s32 sliceBudget);
// The division unit, for the register routines: after a long write to DVDNT (32 / 32
// signed), and after a long write to DVDNTL while dvdnthWritten is set (64 / 32 signed;
// clears it). Division by 0 sets DVCR bit 0 and leaves the operands; a quotient that does
// not fit (0x80000000 / -1 included) sets it with 0x7FFFFFFF or 0x80000000 by the operands'
// signs and DVDNTH 0.
void Sh2DivuDivide32(Sh2Context* context);
void Sh2DivuDivide64(Sh2Context* context);

// ---- PWM
struct PwmStateRecord {
    u32 fifoLeft[4], fifoRight[4];  // head first
    u32 countLeft, countRight;
    u32 sliceCycles;
    u32 timerAccum;
    u32 cycle;    // as written minus 1, AND 0xFFF: the period in SH-2 cycles; 0 stops the timer
    u8 control;   // LMD bits 0-1, RMD bits 2-3
    u8 interval;  // TM bits 0-3
    s8 intervalCount;
    s32 lastLeft, lastRight;
    u32 biasLeft, biasRight;
    u8 awaitingWidth;        // bit 0 left, bit 1 right: silent since the reset, until a width arrives
    u32 frameSamples[2112];  // this frame's output pairs
    u32 framePos;
    u32 step, phase;
    u8 byteLatch;
};
extern PwmStateRecord PwmState;
extern s32 PwmLevelTable[4096];
extern u32& PwmCycle;  // the cycle register, as the Mega Drive resets clear it
void PwmReset();
void MarsRaisePwmInt();
void PwmSetup();
void PwmRenderFrame();
void PwmTimerStep();
u8 PwmReadByte(u32 offset);
u16 PwmReadWord(u32 offset);
void PwmWriteByte(u32 offset, u8 value);
void PwmWriteWord(u32 offset, u16 value);
// ---- save states
// The adapter's and the PWM's registers as the 32X block holds them, in either direction; a
// load brings the indexes into range.
void MarsStateWalkRegisters(StateCursor& k);
// This program's own fields (the PWM timer's position, FIFOs and output filter, the fill's
// remaining time, the H-interrupt counter, a DMA waiting on the PWM, the serial data
// registers) after their version byte; a load of another version takes none of them.
void MarsStateWalkOwnFields(StateCursor& k);
// After a load of the registers and palette: the host palette, the PWM's timing and the
// interrupt and FIFO state the registers imply, the H counter restarted.
void MarsStateLoaded();
void MarsPwmFrameStart();  // the frame's sample position back to 0
void Sh2CacheResetBoth();
// What the 32X reaches above it, bound once by the shell at start-up; the default does nothing.
struct MarsHostLinks {
    void (*started)();  // the 32X started: the shell refreshes its title
};
extern MarsHostLinks MarsHost;
