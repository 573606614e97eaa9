// The SVP cartridge processor: an SSP1601 signal processor with its internal
// RAMs, the cartridge ROM as program memory and a 128 KB DRAM that the 68000
// sees at 0x300000 (it lives in MdRomImage there). The 68000 reaches its
// exchange register XST and status PM0 at 0xA15000-0xA1500F.
#pragma once
#include "common/types.h"

struct StateCursor;

// Register numbers as the instruction words name them.
enum : u8 {
    SvpRegConst = 0,  // reads 0xFFFF
    SvpRegX = 1,
    SvpRegY = 2,
    SvpRegA = 3,  // high half of A
    SvpRegSt = 4,
    SvpRegStack = 5,
    SvpRegPc = 6,
    SvpRegP = 7,  // high half of X * Y * 2
    SvpRegPm0 = 8,
    SvpRegPm1 = 9,
    SvpRegPm2 = 10,
    SvpRegXst = 11,
    SvpRegPm4 = 12,
    SvpReg13 = 13,  // reads 0
    SvpRegPmc = 14,
    SvpRegAl = 15,  // low half of A
};

constexpr u32 SvpStackSize = 6;
constexpr u32 SvpIramWords = 1024;
constexpr u32 SvpDramOffset = 0x300000;  // byte offset of the DRAM in MdRomImage
constexpr u32 SvpDramBytes = 0x20000;

// ST bits.
enum : u16 {
    SvpStModulo = 0x0007,   // modulo code of the pointer registers
    SvpStExtMode = 0x0060,  // external-register mode: both clear = plain registers
    SvpStZ = 0x2000,
    SvpStN = 0x8000,
};

// pmcPhase bits.
enum : u32 {
    SvpPmcComplete = 1,  // the next external-register access takes PMC as its pointer
    SvpPmcHalf = 2,      // one half of PMC written or read
};

struct SvpStateRecord {
    s32 budget;              // instructions left; runs while not negative
    u16 iram[SvpIramWords];  // program words 0x000-0x3FF, host order
    u16 ram[512];            // RAM0 then RAM1: a 9-bit address (bit 8 = bank)
    u16 constant;            // register 0
    u16 x, y;
    u32 a;  // register 3 is the high half, register 15 the low half
    u16 st;
    u16 stackPointer;
    u16 pc;     // word address of the next instruction
    u16 pm[5];  // PM0, PM1, PM2, XST, PM4
    u16 reg13;
    u8 ptr[8];  // r0-r3 into RAM0, r4-r7 into RAM1
    u16 stack[SvpStackSize];
    u32 pmc;                    // high half the address, low half the mode
    u32 pmcPhase;               // SvpPmcComplete | SvpPmcHalf
    u32 pmRead[5], pmWrite[5];  // programmed pointers of PM0, PM1, PM2, XST, PM4 (layout of pmc)
};
extern SvpStateRecord SvpState;

// The SVP's block of the Mega Drive family's state file, in either direction: the DRAM in the
// cartridge image, the RAMs, pointers, stack and registers; a load brings the PMC phase and
// the stack's depth into range.
void SvpStateWalk(StateCursor& k);
// Stopped (budget -1) at 0x400 with an empty stack, ST 0 and no PMC phase; the rest kept.
void SvpReset();
// Runs while the budget is not negative; the frame adds 850 per scan line before each call.
void SvpRun();
// On: each instruction dispatches the next at its end, so the host predicts each from its
// predecessor. Off: a plain loop dispatches them all from one point, as a reference that
// the same program must match.
extern bool SvpThreadedDispatch;
// Instructions the plain loop has dispatched after the first of each run (host-only, for
// the tests).
extern u64 SvpPlainDispatches;
// Instructions the frame gives the SVP per scan line.
constexpr s32 SvpLineBudget = 850;

// The 68000's side (word accesses to 0xA15000-0xA1500F, offset = address & 0xE).
u16 SvpM68kReadWord(u32 offset);
void SvpM68kWriteWord(u32 offset, u16 value);
