// The Master System family's video chip: the register file and ports with their
// two-byte command protocol, the counters, the palette conversion, the Mode 4 line
// renderer and the legacy TMS9918 modes. It shares the register file, status word,
// counters, line buffer and colour tables of the Mega Drive VDP record (md/vdp/vdp.h)
// and reaches its machine only through SmsVdpHost.
#pragma once
#include "common/types.h"

struct StateCursor;

// Low byte of VdpStatus on this machine; the two low bits are internal.
enum : u16 {
    SmsFrameInterruptPending = 0x01,
    SmsLineInterruptPending = 0x02,
    SmsStatusCollision = 0x20,
    SmsStatusOverflow = 0x40,
    SmsStatusFrame = 0x80,
};

enum SmsVdpModeKind : u8 {
    SmsVdpModeText = 0,
    SmsVdpModeGraphics1 = 1,
    SmsVdpModeGraphics2 = 2,
    SmsVdpMode4 = 4,
};

// SmsVdp.code after the second control byte.
enum : u8 {
    SmsVdpCodeCram = 1,
    SmsVdpCodeVramRead = 2,
    SmsVdpCodeVramWrite = 3,
};

struct SmsVdpRecord {
    u8 mode;  // SmsVdpMode
    u16 address;
    u8 latched;
    u8 firstByte;
    u8 code;
    u8 readBuffer;
    u8 ggCramLatch;
    u8 hLatch;
    u8 vScrollLatch;
    u8 displayState;  // 0 drawn, 1 display off, 2 first line after it came on, bit 2 outside the GG window
    // VRAM byte offsets of the tables.
    u32 nameTableBase;
    u32 spriteTableBase;
    u32 spritePatternBase;
    u32 colourTableBase;
    u32 patternTableBase;
};
extern SmsVdpRecord SmsVdp;

// What the VDP reads of its machine, installed by the machine init. The pointers stay
// valid for the life of the process.
struct SmsVdpHostLinks {
    const u32* frameLine;      // the frame's current line (MdLine)
    const u32* linesPerFrame;  // 262 or 313
    const u32* activeLines;    // 192, 224 or 240, decided at the frame start
    const u8* model;           // 0 Master System, 1 Game Gear
    const u8* skipRender;      // bit 0: the frame runs without drawing
    const u8* pixelFormat;     // 1 RGB555, anything else RGB565
    const u8* spriteLimitDisable;
    const u8* nameTableMask;  // 1: the name-table mask of one game group
    const u32* ggFirstLine;   // first line of the Game Gear's 144-line window
    u8** ggArtCursor;         // current row of the Game Gear border picture (advanced per line)
    const u8* ggWideLayout;   // 1: Game Gear lines in the 320-pixel layout
    // The CPU: its T-states left in the line and its interrupt lines.
    const s32* cpuCycles;
    const s32* cpuCyclesAfterSlice;
    u8* irqLines;
    u8 irqInt;       // the maskable line's bit in *irqLines
    u8 irqKeepMask;  // a status read ANDs *irqLines with this
};
extern SmsVdpHostLinks SmsVdpHost;

// H counter by T-states left in the line.
constexpr u32 SmsHCounterEntries = 228;
extern u8* const SmsHCounterTable;

// ---- Ports and registers
void SmsVdpWriteControl(u8 value);
void SmsVdpWriteData(u8 value);
u8 SmsVdpReadData();
u8 SmsVdpReadStatus();
// Stores the complement, applies value through SmsVdpWriteRegister and stores it back.
void SmsVdpForceRegister(u32 index);
void SmsVdpUpdateVCounter();
u8 SmsVdpReadHCounter();
void SmsVdpLatchVScroll();
void SmsVdpReset();
void SmsVdpRefresh();
// Host colour of a 2-bit or 4-bit component colour in the given pixel format.
u16 SmsVdpSmsHostColour(u8 cram, u8 pixelFormat);
u16 SmsVdpGgHostColour(u16 cram, u8 pixelFormat);
// An 8-bit-per-component colour to the host format; red keeps 4 bits, every field's
// lowest bit is cleared (the fixed palette and the Game Gear border).
u16 SmsRgbToHost(u8 r, u8 g, u8 b, u8 pixelFormat);

// ---- Mode 4 renderer
void SmsVdpRenderLine();
void SmsVdpEndLine();
void SmsBuildTables();
// The renderer's lookup tables (built by SmsBuildTables / TmsBuildTables).
extern u8* const SmsSpriteMergeTable;  // 65,536 bytes: sprite pixel * 256 + line byte
void SmsBuildHCounterTable();

// ---- Legacy TMS9918 modes
void TmsBuildTables();
void TmsReapplyRegisters();
void TmsWriteRegister(u32 index, u8 value);
void TmsRenderLine();

// ---- Save states
// The eleven registers and the ports' address, latch, first byte, code and read buffer, in
// either direction.
void SmsVdpStateWalk(StateCursor& k);
// CRAM's 64 bytes and the 16 KB of VRAM.
void SmsVdpStateWalkMemories(StateCursor& k);
// The status word and the Game Gear colour, line counter, scroll and display latches.
void SmsVdpStateWalkLatches(StateCursor& k);
// After a load: Mode 4, as every file is saved in, and the registers taken afresh.
void SmsVdpStateLoaded();
