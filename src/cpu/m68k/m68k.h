// The 68000 interpreter: one context record per processor, run for a cycle budget
// through the memory map its context selects.
//
// Driving a processor (schedulers):
//   ctx.map = M68kMapMegaDrive;  M68kCurrentContext = &ctx;  M68kReset();   // once
//   ctx.cycles += slice;  ctx.lineCyclesAfterSlice = rest;  M68kRun(&ctx);  // per slice
// Never assign the budget: the negative overshoot of the last slice stays in it.
// Interrupts: set bit n (1-6) of ctx.pending. Holding the CPU: set a hold bit 0x01/0x02
// together with M68kPendingAttention; the run then gives up its slice (cycles = -1).
#pragma once
#include "common/types.h"
#include "cpu/quiet_range.h"

struct M68kContext;
struct StateCursor;

// Called before an instruction while M68kPendingAttention is set (and the CPU is not
// held), with the cost of the instruction just executed (not yet charged). May change
// `pending` and `hold`; must clear M68kPendingAttention when it has nothing left to do.
typedef void (*M68kAttentionCallback)(M68kContext* context, s32 cost);

struct M68kContext {
    // D0-D7 then A0-A7; `r` sees the same sixteen registers as one array (Dn/An forms).
    union {
        struct {
            u32 d[8];
            u32 a[8];  // a[7] is always the active stack pointer
        };
        u32 r[16];
    };
    u32 otherSp;               // inactive stack pointer: USP while S is set, SSP while S is clear
    u32 pc;                    // 68000 address; valid whenever no run is in progress
    u16 sr;                    // low byte valid only after M68kPackCcr
    u8 ccr;                    // working condition codes: C 0x01, X 0x02, V 0x08, Z 0x40, N 0x80
    u8 srAtStackSelect;        // SR high byte at the last stack-pointer selection
    u8 hold;                   // M68kHold* bits
    s32 cycles;                // budget of the slice; runs while >= 0
    s32 lineCyclesAfterSlice;  // set by the scheduler, never touched by the core
    u8 map;                    // M68kMap
    u8 stopped;                // bit 0: sitting in STOP
    u8 pending;                // bit n = level n requested (1-6); bit 7 = M68kPendingAttention
    u8 acceptedLevel;
    M68kAttentionCallback attention;
};

// `hold` bits
enum : u8 {
    M68kHoldDma = 0x01,          // held while a 68000-to-VDP transfer runs
    M68kHoldPause = 0x02,        // held (same effect as 0x01)
    M68kHoldVintDelay = 0x04,    // delayed vertical interrupt counting down
    M68kHoldExtIntDelay = 0x08,  // delayed external interrupt counting down
};

// `pending` bit 7
enum : u8 { M68kPendingAttention = 0x80 };

// Working condition-code bits (`ccr`)
enum : u8 { M68kFlagC = 0x01, M68kFlagX = 0x02, M68kFlagV = 0x08, M68kFlagZ = 0x40, M68kFlagN = 0x80 };

// `map` values
enum M68kMap : u8 {
    M68kMapMegaDrive = 0,  // filled by the Mega Drive machine (MdBus*)
    M68kMapMcdMain = 1,    // filled by the Mega-CD: its main side
    M68kMapMcdSub = 2,     // filled by the Mega-CD: its sub side
    M68kMapTest = 3,       // a harness's own map (the flat RAM of tools/flat_maps)
    M68kMapCount = 4,
};

// One memory map: a plain table of functions, installed per map selector.
// Addresses arrive as full 32-bit values; a map uses only their low 24 bits.
// Words are big-endian values (high byte at the even address); odd addresses are passed
// on unchanged (no address error) and the map must not read past its buffers for them.
// Longs never reach a map: the core splits them into two word accesses, high word first.
// Handlers may lower M68kCurrentContext->cycles (wait states), set it to -1 (end the
// slice after this instruction), and set `pending`/`hold` bits.
struct M68kBus {
    u8 (*readByte)(u32 address);
    u16 (*readWord)(u32 address);
    void (*writeByte)(u32 address, u8 value);
    void (*writeWord)(u32 address, u16 value);
    // Host pointer from which code at `address` and after it is fetched directly
    // (68000 byte order: address a at offset a). *size receives the number of bytes
    // readable from that pointer to the end of its host block (ROM image end, RAM end);
    // the core never reads past it and re-translates when the PC leaves the block.
    // Address + k must be at pointer + k all through the block: the core takes any later
    // PC inside it (a new slice, a jump) from the same translation.
    // Return nullptr (or *size 0) where nothing is mapped: the core then fetches 0xFFFF.
    const u8* (*pcToHost)(u32 address, u32* size);
    // Quiet memory (cpu/quiet_range.h; 24-bit addresses, end at most 0x1000000) that also
    // reads and writes without side effects or wait states, such as work RAM. With some, a
    // wait loop that tests it (or a branch to itself), and a loop that only counts in it,
    // are skipped ahead to the end of the budget, charged as if they had run; with none (the
    // default) never. A map run in lock step must have none: the skip charges the budget
    // inside an instruction.
    CpuQuietRange quiet = {};
};

extern M68kBus M68kMaps[M68kMapCount];
// Lets the core skip those loops, and a run that starts on a branch to itself (on: a map's
// quiet memory is what a machine gives it). Off, every pass runs: the same program must
// then end each slice as it does with the skip.
extern bool M68kSkipWaitLoops;
// Cycles charged at once by those skips since the start (host-only, for tests and benchmarks).
extern u64 M68kWaitLoopCyclesSkipped;
// The core reuses a map's last PC translation while the PC stays in its block, across
// slices and jumps. Whoever changes what a map's pcToHost answers (a host block moved or
// freed, an overlay or bank window switched by pointer) calls this between slices or from
// the memory handler that made the change (the running slice goes on in its block until
// its next jump); installing a map, M68kReset and the SR unpack after a state load call it.
// Changing the bytes of a block in place (bank pages copied into a ROM image) needs no call.
void M68kMapChanged(u8 map);
// Installs a map (copied) into its slot. Until installed a map answers nothing: reads give
// all ones, writes are dropped, code fetches see 0xFFFF. Not to be called while a context
// on that map is running.
void M68kInstallMap(u8 map, const M68kBus* bus);

extern M68kContext M68kMainContext;
extern M68kContext M68kSubContext;
extern M68kContext* M68kCurrentContext;

// Runs `context` until its budget is negative (returns at once when it already is).
void M68kRun(M68kContext* context);
// Resets M68kCurrentContext: vectors 0/4 through its map, SR 0x2700, no stop, no pending.
void M68kReset();
// Every M68kReset counts here and names its context: a run that keeps a host PC across
// memory handlers (the lock-step run) sees that a handler reset a processor.
extern u32 M68kResetCount;
extern M68kContext* M68kLastReset;
// Default attention callback: clears hold bits 2-7 and, when not held, the request.
void M68kDefaultAttention(M68kContext* context, s32 cost);

// Memory access through a context's map (usable outside a run, e.g. the Z80's window).
u8 M68kReadByte(M68kContext* context, u32 address);
u16 M68kReadWord(M68kContext* context, u32 address);
u32 M68kReadLong(M68kContext* context, u32 address);
void M68kWriteByte(M68kContext* context, u32 address, u8 value);
void M68kWriteWord(M68kContext* context, u32 address, u16 value);
void M68kWriteLong(M68kContext* context, u32 address, u32 value);

// Status register around save states: pack before storing a context, unpack after
// writing its fields (takes the stack selection from the stored S, no swap).
void M68kPackCcr(M68kContext* context);
void M68kUnpackSr(M68kContext* context);
void M68kMainPackSr();
void M68kSubPackSr();
void M68kMainUnpackSr();
void M68kSubUnpackSr();

// ---- Instruction handlers (shared by the threaded run and a call-return run) ----
// A handler is entered with the opcode word and the host PC just past it; it performs
// the instruction and returns the host PC of the next instruction with its cycle cost.
// It never charges the cost, looks at `pending` or tests the budget: the caller does.
// Jumps and exceptions translate through the map and also leave M68kHost up to date.
struct M68kStep {
    const u8* pc;
    u32 cost;
};
typedef M68kStep (*M68kHandler)(M68kContext* context, u32 opcode, const u8* pc);
extern M68kHandler M68kOpcodeTable[65536];

// Host PC of the running context and the block it was translated into. A call-return
// run that interleaves two processors keeps one of these per processor and swaps it in
// (with M68kSelectContext) around each step.
struct M68kHostState {
    const u8* pc;     // next instruction word
    const u8* start;  // block of the last translation
    const u8* limit;  // last pc from which a whole instruction can still be read
    u32 difference;   // 68000 address minus host address, modulo 2^32
};
extern M68kHostState M68kHost;
// Makes `context` the one the handlers work on (current context and its map's bus).
void M68kSelectContext(M68kContext* context);
// Translate through the selected map into M68kHost / back to a 68000 address.
void M68kPcToHost(u32 address);
u32 M68kHostToPc(const u8* host);
// The same with the context named: selects it first, returns the new M68kHost.pc.
const u8* M68kPcToHost(M68kContext* context, u32 address);
u32 M68kHostToPc(M68kContext* context, const u8* host);
// Fetches the next opcode at M68kHost.pc for a call-return run (re-translates when the
// PC has left its block) and advances M68kHost.pc past it. A step is then:
//   op = M68kFetchOpcode(); s = M68kOpcodeTable[op](ctx, op, M68kHost.pc);
//   M68kHost.pc = s.pc;  cost = s.cost;
u32 M68kFetchOpcode();
// Accepts the highest pending level above the mask, working on M68kHost.pc of the
// selected context; returns cost + 44 when it did, else cost.
u32 M68kAcceptInterrupt(M68kContext* context, u32 cost);

// Opcode-table bookkeeping of the builder (distinct routines and word counts).
struct M68kTableStats {
    u32 handledWords;
    u32 illegalWords;
    u32 lineAWords;
    u32 lineFWords;
    u32 distinctRoutines;  // instruction handlers plus the three entries
    u32 lineHandlers[16];  // distinct instruction handlers per opcode line
};
// Builds the table (idempotent; M68kReset and M68kRun build it on first use).
void M68kBuildOpcodeTable();
const M68kTableStats* M68kGetTableStats();

// ---- save states ----
// A context as the Mega Drive family's state file lays it: D0-D7 and A0-A7, eight zero
// bytes, PC, four zero bytes, SR, the user's and the supervisor's stack pointers, then the
// map, stopped, pending and accepted-level bytes. Saving wants SR packed. A load takes the
// stack pointers by the role the loaded SR gives them and the PC's 24 bits, and the four
// context bytes only when `context` is set (a map no file names becomes `fallbackMap`); the
// caller then unpacks SR.
void M68kStateWalk(StateCursor& k, M68kContext& c, bool context, u8 fallbackMap);
