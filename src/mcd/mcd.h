// The Mega-CD: the sub 68000 beside the console's main one, both memory maps, the gate
// array with Word RAM, the graphics ASIC, the frame and its scheduler, start-up and reset;
// and what the shell, the video output and the disc side touch of it.
#pragma once
#include "common/types.h"

struct StateCursor;

// ---------------------------------------------------------------------------
// Start-up, reset, frame

// Machine init (region 0-2, output-rate index, loadAndReset: 1 reads the BIOS and resets,
// 0 neither). Returns 1, or 0 when the tray picture or a buffer cannot be obtained.
int McdInit(u8 region, u8 waveFormat, int loadAndReset);
// Power-on reset of the whole machine (the only reset the Mega-CD has).
void McdReset();
// Whether the region's BIOS file holds the whole BIOS, asked before the Mega-CD is started
// with it: when not, the box McdInit would show for it (biosMissing), and false. A region
// beyond 2 loads no BIOS.
bool McdBiosReady(u8 region);
void McdSetTimerRate();
void McdBuildCycleTable();
// Frees the Mega-CD's own buffers (PRG-RAM, both Word RAM layouts, PCM wave RAM); the
// console's memories go with MdFreeBuffers.
void McdFreeBuffers();

void McdRunFrame();
// One slice of n main-CPU cycles with `after` cycles of the line following it.
void McdRunSlice(s32 n, s32 after);
// The add-on's clocks for one line (drive, graphics ASIC, timer, stopwatch, data transfer).
void McdTickSlice();

// What the machine asks of the program around it, installed by the shell (or a test).
struct McdHostLinks {
    // The region's BIOS file cannot be opened: a box with an OK button (Windows-1251 texts).
    void (*biosMissing)(const char* text, const char* caption);
    // With the 32X running (MarsStateRunning): its two SH-2s for this many of their cycles, after
    // every piece of main-CPU time (three SH-2 cycles to one): MarsRunSh2s unless a test
    // puts its own in.
    void (*runSh2s)(s32 cycles);
    // With the drives through ASPI (CdUseIoctl 0), before a state is saved or loaded: waits
    // while an ASPI read is outstanding, whose completion would still fill the disc side.
    void (*aspiWaitIdle)();
};
extern McdHostLinks McdHost;

// ---------------------------------------------------------------------------
// Memories (68000 byte order: guest address a at offset a)

constexpr u32 McdBiosSize = 0x20000;  // the BIOS lies in MdRomImage
constexpr u32 McdPrgRamSize = 0x80000;
constexpr u32 McdWordRamSize = 0x40000;
constexpr u32 McdWordRamBankSize = 0x20000;
constexpr u32 PcmWaveRamSize = 0x10000;

extern u8* McdPrgRam;
extern u8* McdWordRam2M;  // linear 256 KB, the 2M layout
extern u8* McdWordRam1M;  // bank 0 then bank 1, the 1M layout
extern u8* PcmWaveRam;

// Main-CPU cycles (index) to sub-CPU cycles: entries 0-511 from the region's clock ratio,
// entry 512 always 0.
constexpr u32 McdCycleTableSize = 513;
extern u32 M68kMainToSubCycles[McdCycleTableSize];
// Timer and stopwatch step per line, in 1/524288 of a timer unit.
extern u32 McdTimerRate;
extern u32 McdTimerAccum;
extern u32 McdStopwatchAccum;

// ---------------------------------------------------------------------------
// Memory maps (68000 maps 1 and 2)

u8 McdMainReadByte(u32 address);
u16 McdMainReadWord(u32 address);
void McdMainWriteByte(u32 address, u8 value);
void McdMainWriteWord(u32 address, u16 value);
// Host pointer for code at address, *size bytes readable to the end of its block. The
// way back (host pointer to address) is the 68000 core's, from the same translation.
// (Also known as McdMainPcToHost; the sub side's as McdSubPcToHost.)
const u8* McdPcToHostMain(u32 address, u32* size);

u8 McdSubReadByte(u32 address);
u16 McdSubReadWord(u32 address);
void McdSubWriteByte(u32 address, u8 value);
void McdSubWriteWord(u32 address, u16 value);
const u8* McdPcToHostSub(u32 address, u32* size);

// Installs both maps into the 68000 core's map slots, and the lock-step run's links.
void McdInstallMaps();

// The Z80 with the Mega-CD: its 68000 window goes through the main map.
u8 McdZ80ReadByte(u16 address);
void McdZ80WriteByte(u16 address, u8 value);
u16 McdZ80ReadWord(u16 address);
void McdZ80WriteWord(u16 address, u16 value);

// ---------------------------------------------------------------------------
// Gate array: main image (register r at byte r) then sub image

constexpr u32 McdGateArraySide = 0x200;
extern u8 McdGateArray[2 * McdGateArraySide];
inline u8* const McdMainRegs = McdGateArray;
inline u8* const McdSubRegs = McdGateArray + McdGateArraySide;
// The gate-array byte holding the LED register (bit 1 green, bit 0 red) while the Mega-CD is
// set up, for the on-screen lamps; null otherwise, which shows both dim.
extern const u8* McdLedByte;

// Main register 1 and 3 bits.
enum : u8 {
    McdSubRunning = 0x01,     // 0: the sub CPU is held in reset
    McdSubBusRequest = 0x02,  // the main CPU has the sub CPU's bus
    McdModeReturn = 0x01,     // 2M: Word RAM returned to the main CPU; 1M: main CPU has bank 1
    McdModeGiven = 0x02,      // 2M: Word RAM given to the sub CPU
    McdMode1M = 0x04,
};

u8 McdMainRegRead(u32 r);
void McdMainRegWrite(u32 r, u8 value);
u8 McdSubRegRead(u32 r);
void McdSubRegWrite(u32 r, u8 value);
void McdGateArrayReset();
// The gate array in save states, in either direction: its two register images; the
// H-interrupt vector, which it keeps in the BIOS image where the main CPU reads it; the
// timer's and stopwatch's positions and their step per line.
void McdStateWalkGateArray(StateCursor& k);
void McdStateWalkHintVector(StateCursor& k);
void McdStateWalkTimers(StateCursor& k);
// The sub CPU's record in save states: the 68000's context, then this program's cycle
// overshoot, which a load takes only from a file that carries this program's fields.
void McdStateWalkSubCpu(StateCursor& k);
// The sub CPU's interrupt sources: bit n is level n.
enum McdSubIrqMask : u8 {
    McdIrqGraphics = 0x02,        // level 1: the graphics ASIC finished
    McdIrqMainCpu = 0x04,         // level 2: the main CPU's request
    McdIrqTimer = 0x08,           // level 3
    McdIrqDrive = 0x10,           // level 4: the drive's report
    McdIrqDataController = 0x20,  // level 5: a decoded sector or a transfer's end
    McdIrqSubcode = 0x40,         // level 6
};
// Raises sub interrupt levels given as a mask of McdSubIrqMask, each only when enabled in sub
// register 0x33; a masked request is lost.
void McdSubRaiseIrq(u8 mask);
void McdSubRaiseSubcodeIrq();

// Word RAM layouts and views.
void McdWordRamConvert(u8 mode);  // bit 2: 0 into the 2M layout, 1 into the 1M layout
void McdWordRamSync();            // both layouts from the current one
// The main CPU's 1M bank as VDP cells (o = 0-0x1FFFF), and the sub CPU's as 4-bit dots
// (o = 0-0x3FFFF).
u8 McdCellImageReadByte(u32 o);
u16 McdCellImageReadWord(u32 o);
void McdCellImageWriteByte(u32 o, u8 value);
u8 McdDotImageReadByte(u32 o);
u16 McdDotImageReadWord(u32 o);
void McdDotImageWriteByte(u32 o, u8 value);
void McdDotImageWriteWord(u32 o, u16 value);

// ---------------------------------------------------------------------------
// Graphics ASIC

struct StampStateRecord {
    u8 repeat;
    u8 mode;  // 0-3: stamp size (bit 0) and map size (bit 1)
    u32 cellsHigh;
    u32 dotOffsetX;
    u32 dotOffsetY;
    u32 width;
    u32 pixelsLeft;
    u32 linesLeft;
    s32 stepX;
    s32 stepY;
    u32 x;
    u32 y;
    u32 position;  // pixel 0-7 inside the destination's 4-byte group
    u32 lineCost;
    // Offsets in the 2M layout.
    u32 trace;
    u32 mapBase;
    u32 destination;
    u32 lineStart;
    u32 columnStride;
};
extern StampStateRecord StampState;
extern u8 StampBusy;       // bit 0: an operation runs
extern s32 StampLineTime;  // sub-CPU cycles of the current line already used
// The operation under way in save states, in either direction; a load brings the pointers
// and counters into range.
void StampStateWalk(StateCursor& k);
void StampStart();
void StampAdvance();

// ---------------------------------------------------------------------------
// The shell's side: disc state, the cartridge shown to the Mega-CD, the drive layer

// The disc's state: no disc, or the tray open, whose frames bits 0-5 count for the tray
// picture's blink (bit 4 shows it).
enum CdDiscStatusBits : u8 {
    CdDiscNone = 0x80,
    CdDiscTrayOpen = 0x40,
    CdDiscTrayShown = 0x10,
    CdDiscBlinkCount = 0x3F,
};
extern u8 CdDiscStatus;  // CdDiscStatusBits
// A cartridge image shown to the Mega-CD at address 0 (the cartridge loader sets it).
extern u8* McdCartRom;
extern u32 McdCartRomSize;
extern u8 McdCartMode;

// Starts a frame of the PCM chip for the output rate and frame rate.
void PcmBeginFrame(u32 outputRate, u32 frameRate);

// CD read-ahead worker.
void CdReadAheadStart();
void CdReadAheadAbort();
void CdReadAheadShutdown();
// MP3 track decoder.
void Mp3CloseDecoder();
// Drive access through the operating system's CD-ROM control calls or ASPI.
extern u8 CdUseIoctl;
int CdIoctlInit();
void CdIoctlShutdown();
int AspiInit();
void AspiShutdown();
