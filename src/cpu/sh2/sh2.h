// The SH-2 interpreter: the 32X's master and slave CPUs, one context record each, run for
// a cycle budget through the data map and the fetch regions the machine installs.
//
// Driving the pair (the 32X machine):
//   Sh2MemMap.readLong[0x06] = ...;            // fill the six tables (all ones until then)
//   Sh2FetchSelect = ...;  Sh2FetchChanged();  // the fetch regions' selector (0xFF until then)
//   Sh2ResetPair();                              // vectors through each CPU's read-long
//   Sh2Master.cycles += n; Sh2Slave.cycles += n; Sh2Run(&Sh2Master); Sh2Run(&Sh2Slave);
// Never assign the budget: the negative overshoot of the last slice stays in it.
// Interrupts: Sh2RaiseInterrupt(ctx, level, vector); taken at the next slice start or the
// next LDC to SR. Guest memory is in SH-2 (big-endian) byte order in host buffers.
#pragma once
#include "common/types.h"
#include "cpu/quiet_range.h"

struct StateCursor;

struct Sh2Context {
    u32 r[16];  // R15 is the stack pointer
    u32 sr;     // only the interrupt mask (bits 4-7) is current between rebuilds
    u32 gbr, vbr;
    u32 mach, macl;
    u32 pr;
    u32 pc;         // next instruction + 4; valid between runs
    u8 t;           // 0 or 1
    u8 qm;          // Q in bit 0, M in bit 1
    u8 s;           // 0 or 1
    u32 hostDelta;  // guest address minus host address of the current fetch region
    s32 cycles;     // budget; the CPU runs while it is not negative
    u8 isMaster;    // bit 0
    u8 sleeping;    // bit 0: asleep until an interrupt is accepted
    u8 sciRxLevel, sciRxVector;
    u8 pendingVector[16];  // per level 0-15; 0 = nothing pending
    u32 dvsr, dvdnt, dvcr, vcrdiv, dvdnth, dvdntl;
    u32 wdtCount;  // top byte is WTCNT
    u8 wtcsr, wdtShift, rstcsr;
    u8 wdtVector, wdtLevel, divuLevel, dmacLevel;
    u8 dvdnthWritten;
    u8 ubcImage[42];  // 0xFFFFFF40-0xFFFFFF69
    u8 scr, ssr;
    u32 dmac[13];  // 0xFFFFFF80-0xFFFFFFB3 in address order
    // Persistent part ends with the DMA image; the cache arrays are saved on their own.
    u8 cacheData[4096];  // way w in the w-th kilobyte; also the cache RAM at 0xC0000000
    u8 cacheLru[64];
    u32 cacheTag[4][64];
    u8 ccr;
    u8 tdr, rdr;
    // Host-only, never saved: the wait-loop skip's watch of this run (sh2_wait_loop.cpp).
    u8 waitRead;           // a read through the data map since a backward branch looked
    u8 waitT;              // T when the watched branch last passed
    const u8* waitBranch;  // host PC of that branch; null: none
    s32 waitBudget;        // the budget then
    s32 waitFloor;         // the reads since then hold while the budget is at least this
    u32 waitRegs[16];      // R0-R15 then
};

extern Sh2Context Sh2Master;
extern Sh2Context Sh2Slave;

// ---- data map: six tables of routines indexed by address bits 31-24 ----
// A routine receives the address with bits 31-28 cleared and values in host order; it may
// lower context->cycles to charge wait cycles. Unaligned addresses arrive as they are.
typedef u32 (*Sh2ReadFn)(Sh2Context* context, u32 address);
typedef void (*Sh2WriteFn)(Sh2Context* context, u32 address, u32 value);
struct Sh2MemMapTables {
    Sh2ReadFn readByte[256];
    Sh2ReadFn readWord[256];
    Sh2ReadFn readLong[256];
    Sh2WriteFn writeByte[256];
    Sh2WriteFn writeWord[256];
    Sh2WriteFn writeLong[256];
    // Quiet memory (cpu/quiet_range.h) in the addresses the routines receive (bits 31-28
    // cleared: all mirrors of an address at once; end at most 0x10000000). A routine there
    // whose value may still change during a run, or whose read has side effects, says so
    // (Sh2ReadHoldsWhile). With some, a loop of reads and tests there is skipped ahead to
    // the end of the budget, charged as if it had run (wait loops, below); with none never.
    // The skip sees only the reads through the routines: a plain-memory entry (below) lies
    // in the quiet memory when there is any.
    CpuQuietRange quiet;
};
// Starts with every entry unmapped (reads all ones, writes ignored) and no quiet memory.
extern Sh2MemMapTables Sh2MemMap;
// Puts the unmapped routines in every entry of the six tables, clears the quiet memory and
// the plain-memory entries.
void Sh2MemMapClear();
void Sh2UnmappedWrite(Sh2Context* context, u32 address, u32 value);

// Plain memory behind the map, per address bits 31-24: an instruction's read (or write) of
// an entry with a buffer goes straight to base + (address AND mask) when the whole access
// fits below `size` (`byteSize` for a byte), in SH-2 byte order, and costs `wait` cycles
// (a long twice); any other goes to the routine. So a machine sets an entry only where its
// routine does the same for such an access, and keeps it so while its CPUs run (accesses
// from outside an instruction always take the routine). Size 0 (the start and after
// Sh2MemMapClear): always the routine.
struct Sh2DirectRegion {
    u8* base;
    u32 mask;
    u32 wait;
    // The offsets a byte, a word and a long start below to fit: `byteSize`, `size` - 1 and
    // `size` - 3 (0 where nothing fits), so that the test is one compare with no sum.
    u32 below[3];
};
// The entry of a buffer as above (all zero: the routines).
constexpr Sh2DirectRegion Sh2DirectEntry(u8* base, u32 mask, u32 size, u32 wait, u32 byteSize) {
    return {base, mask, wait, {byteSize, size >= 2 ? size - 1 : 0, size >= 4 ? size - 3 : 0}};
}
struct Sh2DirectTables {
    Sh2DirectRegion read[256];
    Sh2DirectRegion write[256];
};
extern Sh2DirectTables Sh2MemDirect;
// Sets the read and write entries of `region` to a buffer of `size` bytes (a power of 2,
// mirrored) with no wait cycles (base null: back to the routines).
void Sh2SetDirect(u32 region, u8* readBase, u8* writeBase, u32 size);

// Access through the map routines as an instruction makes it (reset, DMA, tests).
u32 Sh2ReadByte(Sh2Context* context, u32 address);
u32 Sh2ReadWord(Sh2Context* context, u32 address);
u32 Sh2ReadLong(Sh2Context* context, u32 address);
void Sh2WriteByte(Sh2Context* context, u32 address, u32 value);
void Sh2WriteWord(Sh2Context* context, u32 address, u32 value);
void Sh2WriteLong(Sh2Context* context, u32 address, u32 value);

// ---- fetch regions ----
// Code and PC-relative operands come straight from host buffers, never through the data
// map. A region selector answers the host block that holds `address`: guest addresses
// block->address .. +size-1 are at block->base .. +size-1 (big-endian, read in place).
// size 0 means nothing there; the core then reads 0xFF bytes. The core never reads
// outside a block: it goes back to the selector when the PC or an operand leaves it.
struct Sh2FetchBlock {
    const u8* base;
    u32 address;
    u32 size;
};
typedef void (*Sh2FetchSelectFn)(Sh2Context* context, u32 address, Sh2FetchBlock* block);
// The installed selector (the 32X's is MarsFetchRegion); by default nothing is there.
extern Sh2FetchSelectFn Sh2FetchSelect;
// The core keeps each context's last block across slices and jumps; whoever changes what
// the selector answers (installs another, moves a buffer) calls this between runs.
void Sh2FetchChanged();

// ---- running ----
// Runs `context` until its budget is negative (returns at once when it already is).
void Sh2Run(Sh2Context* context);
// Records `vector` as pending at `level`; a later raise at that level replaces it.
void Sh2RaiseInterrupt(Sh2Context* context, u32 level, u32 vector);
// Sets the fetch point of a context that is not running (address = instruction + 4).
void Sh2SetPc(Sh2Context* context, u32 address);
// Zeroes both contexts, marks the master, sets the on-chip reset values and takes PC and
// R15 from longs 0 and 4 through each CPU's own read-long routine.
void Sh2ResetPair();
// SR as the CPU sees it (T, S, I, Q, M; upper 16 bits 0) and its write (keeps 0x3F3).
u32 Sh2GetSr(const Sh2Context* context);
void Sh2SetSr(Sh2Context* context, u32 value);

// ---- wait loops
// A loop that only reads (memory and registers), tests and branches back, and whose
// registers come round unchanged, repeats itself exactly until what it reads changes.
// When all it reads is the map's quiet memory, the core charges its further passes at
// once, up to the end of the budget.
// Lets the core skip those loops (on: a map's quiet memory is what a machine gives it).
// Off, every pass runs: the same program must then end each slice as it does with the
// skip.
extern bool Sh2SkipWaitLoops;
// A map routine whose value may change during the run without a write (a busy flag that
// clears as time passes) tells the skip: the value read holds while the budget is at least
// `cycles`; INT32_MAX: it may change at the next read, or the read had side effects.
inline void Sh2ReadHoldsWhile(Sh2Context* context, s32 cycles) {
    if (cycles > context->waitFloor) context->waitFloor = cycles;
}
// Cycles charged at once by the skip since the start (host-only, for tests and benchmarks).
extern u64 Sh2WaitLoopCyclesSkipped;

// Called at the end of every slice run while the watchdog timer runs (WTCSR bit 5), with
// the budget the slice started with (the watchdog's tick); null: nothing.
typedef void (*Sh2SliceEndFn)(Sh2Context* context, s32 sliceBudget);
extern Sh2SliceEndFn Sh2SliceEnd;

// ---- opcode table ----
// Indexed by the opcode word with its bytes swapped (low byte x 256 + high byte): the
// opcode read from big-endian memory as a little-endian host word. A routine is entered
// with that index, the host PC past the opcode and the running budget (kept in
// context->cycles around every map access); it does the instruction and returns the host
// PC of the next one with the cycles still to charge (0 once it has stored the budget).
struct Sh2Step {
    const u8* pc;
    uintptr_t cost;  // pointer-sized: the pair then passes between routines in two registers
};
// On 32-bit x86 the first two arguments travel in registers, so that a routine's jump to
// the next stays a tail call (with three, no register is left for the jump's target and
// the compiler makes real calls).
#if defined(__i386__)
#define SH2_ROUTINE __attribute__((regparm(2)))
#else
#define SH2_ROUTINE
#endif
typedef Sh2Step(SH2_ROUTINE* Sh2Handler)(Sh2Context* context, u32 index, const u8* pc, s32 budget);
extern Sh2Handler Sh2OpcodeTable[65536];
SH2_ROUTINE Sh2Step Sh2OpUndefined(Sh2Context* context, u32 index, const u8* pc, s32 budget);

struct Sh2TableStats {
    u32 definedWords;
    u32 undefinedWords;
    u32 distinctRoutines;  // instruction routines plus Sh2OpUndefined
};
// Builds the table (idempotent; Sh2Run and Sh2ResetPair build it on first use).
void Sh2BuildOpcodeTable();
const Sh2TableStats* Sh2GetTableStats();
// Mnemonic of the instruction a word decodes to ("MOV.L @Rm+,Rn"), or nullptr if undefined.
const char* Sh2InstructionName(u16 opcode);

// Replaces the entries of BF, BF/S and BRA back to the previous instruction and BRA to
// itself with the idle-loop routines (DT/BF delay loops collapsed, NOP/BRA loops slept
// through). The 32X start-up calls it; the entries stay installed. With Sh2SkipIdleLoops
// off (on at the start) it puts the plain routines back instead: the switch is read here.
// They read no memory and charge a whole delay loop at once, past the budget's end if need
// be, so they take no quiet memory and have a switch of their own.
extern bool Sh2SkipIdleLoops;
void Sh2InstallIdleLoops();

// ---- save states ----
// The persistent fields from `r` through `dmac`, field by field, little-endian, zero
// padded to kSh2ContextStateSize. Load keeps the context's own master flag, recomputes
// the host delta at the next run and brings bytes with fewer meanings into range.
enum : u32 { kSh2ContextStateSize = 264 };
void Sh2SaveContext(const Sh2Context* context, u8* out);
void Sh2LoadContext(Sh2Context* context, const u8* in);
// A CPU's record in the 32X block, in either direction: the context with SR whole and no
// host delta, then zeros to kSh2StateRecordSize, where a machine keeps fields of its own.
// `padding` (kSh2StatePaddingSize bytes; null: zeros) goes out as it is and comes back as
// the file has it. A load brings the levels and the budget into range.
enum : u32 { kSh2StateRecordSize = 512, kSh2StatePaddingSize = kSh2StateRecordSize - kSh2ContextStateSize };
void Sh2StateWalkRecord(StateCursor& k, Sh2Context& c, u8* padding);
// The cache control register, in either direction; a load leaves the purge bit clear.
void Sh2StateWalkCacheControl(StateCursor& k, Sh2Context& c);
// The cache's replacement bits and the four ways' tags, in either direction.
void Sh2StateWalkCacheTags(StateCursor& k, Sh2Context& c);
