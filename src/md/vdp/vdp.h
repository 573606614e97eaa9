// The Mega Drive video display processor: registers and ports, DMA and the
// access-slot budget, the scan-line renderer into the shared line buffer, CRAM
// colour conversion with per-line change records, and the look-up tables the
// VDP and the Z80 timing rest on. The Master System VDP shares the register
// file, status word, counters, line buffer and colour tables.
#pragma once
#include "common/types.h"

struct M68kContext;
struct StateCursor;

// ---------------------------------------------------------------------------
// Memories

// 64 KB + 4 guard bytes, allocated by the machine init (MdVramAllocSize).
// The byte at VDP address a is at offset a (words high byte first).
constexpr u32 VdpVramBytes = 0x10000 + 4;
extern u8* VdpVram;
// 64 colour words 0000BBB0 GGG0RRR0, high byte first (bytes 0-127); the rest
// is free for the Master System family's own palette layout.
extern u8 VdpCram[256];
// Value of each CRAM word when it was last converted (host order); storing
// the complement forces the next conversion.
extern u16 VdpCramConverted[64];
// 40 vertical-scroll words, high byte first, in a 128-byte block.
extern u8 VdpVsram[128];

// ---------------------------------------------------------------------------
// Line buffer and colours (read by the video output after the frame)

// 481 slots of 352 bytes: byte 0 width code (0x28 = 320 pixels, 0x20 = 256,
// 0 = blank; + 0x80 for shadow/highlight), bytes 1-3 zero, 4-31 scratch,
// 32-351 pixels as VdpPixel (colour 0-3, palette 4-5, intensity class 6-7).
constexpr u32 VdpLineSlotBytes = 352;
constexpr u32 VdpLineSlots = 481;
constexpr u32 VdpLinePixels = 32;  // offset of pixel 0 within a slot
constexpr u32 VdpLineBufferBytes = VdpLineSlots * VdpLineSlotBytes + 32;
extern u8 VdpLineBuffer[VdpLineBufferBytes];
extern u8* VdpLinePtr;  // slot the renderer fills next

// [0] normal table, [1] shadow/highlight table; each entry the host colour in
// both halves, indexed by a VdpPixel.
extern u32 VdpColorTables[2][256];

// One record of 64 dwords per progressive line slot (224-line frames include
// their 8 + 8 border records). Dword k: bits 0-15 host colour of CRAM entry k,
// bit 24 = changed on this line; dword 0 is also the backdrop and its bit 25
// marks a line with at least one change.
constexpr u32 VdpLineColorRecords = 240;
constexpr u32 VdpLineColorWords = 64;  // dwords per record: advance the pointer by this
extern u32 VdpLineColors[VdpLineColorRecords][VdpLineColorWords];
extern u32* VdpLineColorPtr;

extern u32 VdpFrameWidth;  // 0x20, or 0x28 once an H40 display started this frame
extern u8 VdpInterlace;    // bit 0: interlace double resolution this frame

// Scroll snapshots of the four 64-line bands, plane A then plane B:
// {horizontal & hmask, vertical & vmask, hmask, vmask}.
extern u32 VdpScrollBands[2][4][4];

// ---------------------------------------------------------------------------
// Registers, status and counters

extern u32 VdpLine;     // display line the renderer draws next
extern u8 VdpRegs[32];  // registers 0-23; 24-31 take writes without effect
extern u16 VdpStatus;
extern u8 VdpVCounter;
extern u8 VdpHCounter;
extern u8 VdpDisplayLine;  // line within the active display, 255 outside it
// HV latch of the light guns: flag (bit 0), latched V and H counters.
extern u8 VdpHvLatched;
extern u8 VdpHvLatchV;
extern u8 VdpHvLatchH;

enum : u16 {
    VdpStatusPal = 0x0001,
    VdpStatusDmaBusy = 0x0002,
    VdpStatusHBlank = 0x0004,
    VdpStatusVBlank = 0x0008,
    VdpStatusOddFrame = 0x0010,
    VdpStatusCollision = 0x0020,
    VdpStatusOverflow = 0x0040,
    VdpStatusVint = 0x0080,
    VdpStatusFifoFull = 0x0100,
    VdpStatusFifoEmpty = 0x0200,
    VdpStatusHintDue = 0x0400,
    VdpStatusVintDue = 0x0800,
};

// Per n = 0..7 each byte holds (n << 4) | 0x0F: the AND mask that adds a name
// word's palette and priority to four expanded pattern pixels.
extern const u32 VdpAttrMasks[8];
extern const u8 VdpDefaultRegs[24];
struct VdpPlaneSizeTableSet {
    u16 widthMask[4];   // 0xF8, 0x1F8, 0xF8, 0x3F8
    u16 heightMask[4];  // 0xF8, 0x1F8, 0x2F8, 0x3F8
    u8 rowShift[4];     // 3, 4, 31, 5
};
extern const VdpPlaneSizeTableSet VdpPlaneSizeTables;

// The VDP's own fields. Table bases are VRAM byte offsets (VdpVram + base),
// so a re-allocated VRAM never leaves them dangling.
struct VdpRecord {
    u32 planeColumnMask;          // name-table byte offset mask within a row (register 16)
    u32 planeRowMask;             // mask of the vertical pixel position
    u8 planeRowShift;             // masked position -> row byte offset
    u8 windowRowShift;            // 3 in H32, 4 in H40
    u32 visibleLines;             // 224 or 240, one decision per frame (also called VdpVisibleLines)
    u32 widthCells;               // 32 or 40; also the line width code
    u32 hscrollTable;             // register 13
    u32 planeATable;              // register 2
    u32 planeBTable;              // register 4
    u32 windowTable;              // register 3
    u32 windowTop, windowBottom;  // lines [top, bottom) fully covered (register 18)
    u32 windowLeft, windowRight;  // columns [left, right) as row byte offsets (register 17)
    u32 spriteTableFrame;         // sprite table latched at the frame start
    u32 spriteTable;              // register 5
    u8 displayRuns[64];           // display-enable run list of the current line
    u8* displayRunCursor;
    u8 commandPending;  // bit 0: first command word latched
    u8 accessCode;      // CD5..CD0
    union {
        u32 commandLatch;  // first word in the high half, second in the low half
        struct {
            u16 commandSecond;  // little-endian hosts only (x86 in both builds)
            u16 commandFirst;
        };
    };
    u32 address;       // masked at each use, never wrapped
    u8 fillPending;    // bit 0: a VRAM fill waits for the next data write
    u32 dmaSource;     // 68000 address of the next word, or VRAM source of a copy
    u32 dmaRemaining;  // words left; non-zero exactly while a 68000 transfer runs
    s32 dmaBusy;       // slots a finished fill or copy still occupies
    u8 heldWritePending;
    u32 heldWriteData;
    u32 heldWriteOffset;
    s32 slotBudget;  // slots left on this line (may be negative)
    u32 slotsPerLine;
    s32 vintDelay;         // 68000 cycles before a due vertical interrupt is raised (VdpVintDelay)
    u8 hintLevelMask;      // 0x10 (level 4), 0x20 on the Pico (VdpHintLevelMask)
    s32 extIntDelay;       // 68000 cycles before the light-gun level-2 interrupt
    s32 dmaLostCycles;     // main-CPU cycles the last VdpRunDma took (VdpDmaStallCycles)
    u32 nextVisibleLines;  // wanted by the last start of the display, applies at line 0
};
extern VdpRecord VdpState;

// ---------------------------------------------------------------------------
// What the VDP needs of its machine, installed by the machine init.

enum : u8 {
    VdpDmaSourceMemory = 0,  // read words from window + (pointer & mask)
    VdpDmaSourceWords = 1,   // read each word through readWord(pointer & mask)
    VdpDmaSourceNone = 2,    // nothing mapped: the transfer takes its time, writes nothing
    VdpDmaSourceAbsent = 3,  // no machine to read from: the transfer ends at once
};
struct VdpDmaWindow {
    const u8* window;  // 68000 byte order (high byte at the lower address)
    u32 mask;          // pointer mask within the window (0x3FFFFF, 0xFFFE, 0x1FFFE)
    u32 lead;          // bytes before the source the first word is read from (0 or 2)
    u16 (*readWord)(u32 offset);
    u8 kind;
};
struct VdpHostLinks {
    const u32* frameLine;   // the frame's current line (MdLine)
    const u8* skipRender;   // bit 0: frame emulated without drawing (SysSkipRender)
    const u8* pixelFormat;  // host layout: 1 RGB555, anything else RGB565 (VidPixelFormat)
    void (*psgWrite)(u8 value);
    // Where a 68000-to-VDP transfer from 68000 address `source` reads.
    void (*dmaSelectSource)(u32 source, VdpDmaWindow* out);
};
// Defaults: line 0, drawing, RGB565, no PSG, every source absent.
extern VdpHostLinks VdpHost;

// ---------------------------------------------------------------------------
// Ports and registers

// offset: even byte offset 0-30 (address & 0x1E). Byte reads take the high
// half for even addresses; byte writes pass the byte in both halves.
u16 VdpReadPort(u32 offset);
void VdpWritePort(u32 offset, u16 value);
void VdpDecodeCommand();
// Returns false when a CRAM or VSRAM address has left 0..0x7E (ends a DMA).
bool VdpWriteData(u16 value);
void VdpUpdateStatus();
void VdpStartFrame();
void VdpRefreshState();
void VdpReset();
void VdpPowerOn();
// The main 68000's attention callback (installed by the frame routines).
void VdpIrqDelayTick(M68kContext* context, s32 cycles);

// ---------------------------------------------------------------------------
// DMA and access slots

void VdpUpdateSlotBudget();
void VdpRunDma();
void VdpFlushDma();

// ---------------------------------------------------------------------------
// Renderer

void VdpRenderLine();
void VdpRenderLineInterlace(u32 field);
void VdpFinishLine();
// The plane lines' shortcuts, read once a line, on unless a test or a benchmark turns one
// off; off, the line is drawn the plain way to the same pixels. VdpPlaneNameCache: a name
// met again on a plane line copies the pixels it gave there before (off: every cell decoded
// from its name). VdpPlaneNameRuns: the names are read straight from the row in VRAM, in
// runs up to the row's end (off: one by one, each wrapped within the row).
extern bool VdpPlaneNameCache;
extern bool VdpPlaneNameRuns;
// A line whose display is off as it starts is drawn only when something could change what it
// draws or see its flags (a port access, a transfer, the vertical interrupt's delay running
// out, another frame routine taking over), from what it would have seen at the start, or, if
// nothing did, at its end without its planes, which the blanking covers. Host-only: set only
// between VdpRenderLine and VdpFinishLine.
extern bool VdpLineDeferred;
void VdpDrawDeferredLine();  // clears VdpLineDeferred

// ---------------------------------------------------------------------------
// Colours

// o: even CRAM byte offset 0..126.
void VdpUpdateColor(u32 o);

// ---------------------------------------------------------------------------
// Look-up tables (built by VdpBuildTables at every Mega Drive family init)

struct VdpMixTableSet {
    u8 plane[65536];         // (plane A pixel << 8) | plane B pixel
    u8 spriteNormal[65536];  // (sprite pixel << 8) | line pixel
    u8 spriteShadow[65536];  // same, shadow and highlight
};
extern VdpMixTableSet VdpMixTables;

struct VdpHCounterTableSet {
    u8 h40[487];  // by 68000 cycles left in the line, 0..486
    u8 h32[487];
};
extern VdpHCounterTableSet VdpHCounterTables;

struct MdCycleTableSet {
    u32 m68kToZ80[487];
    u32 z80ToM68k[228];
    u32 lineCycleBase[313];  // n * 487
};
extern MdCycleTableSet MdCycleTables;

void VdpBuildTables();

// ---------------------------------------------------------------------------
// Save states

// The command words, their pending flags and the address as the file holds them.
struct VdpSavedCommand {
    u16 words[2];
    u8 commandPending, fillPending;
    u32 address;
};
VdpSavedCommand VdpStateCommand();
void VdpStateSetCommand(const VdpSavedCommand& command);
// The 24 registers, CRAM (each word's two bytes the other way round) and VSRAM, in either
// direction.
void VdpStateWalkRegisters(StateCursor& k);
// VRAM, each word's two bytes the other way round.
void VdpStateWalkVram(StateCursor& k);
