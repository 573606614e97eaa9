// Contexts, the threaded run loop, PC translation and reset.
#include <cstring>

#include "cpu/m68k/m68k_internal.h"

M68kContext M68kMainContext;
M68kContext M68kSubContext;
M68kContext* M68kCurrentContext = &M68kMainContext;

M68kHostState M68kHost;
M68kBus M68kActiveBus;

const u32 M68kByteStepTable[8] = {1, 1, 1, 1, 1, 1, 1, 2};
const u8 M68kQuickDataTable[8] = {8, 1, 2, 3, 4, 5, 6, 7};

// The longest instruction is 10 bytes (MOVE.L abs.L,abs.L); an opcode is fetched in
// place only when that much of its block remains.
static const u32 kLongestInstruction = 10;

// ---- maps that answer nothing
static u8 NoneReadByte(u32) { return 0xFF; }
static u16 NoneReadWord(u32) { return 0xFFFF; }
static void NoneWriteByte(u32, u8) {}
static void NoneWriteWord(u32, u16) {}
static const u8* NonePcToHost(u32, u32* size) {
    *size = 0;
    return nullptr;
}
static const M68kBus kNoneBus = {NoneReadByte, NoneReadWord, NoneWriteByte, NoneWriteWord, NonePcToHost};

// Slots the machines (and the harnesses) fill with M68kInstallMap; none answers before.
M68kBus M68kMaps[M68kMapCount] = {kNoneBus, kNoneBus, kNoneBus, kNoneBus};

// Map whose copy M68kActiveBus holds (0xFF: none, after an install), so a run on the
// same map as the last one skips the copy; and the map whose translations the handlers
// use, always a valid index (an install during a run leaves it alone).
static u8 selectedMap = 0xFF;
static u8 translationMap = 0;

// Last translation of each map, reused while the PC stays inside its block: a slice
// mostly starts in the block the previous one left, and a jump mostly lands in the block
// it came from. Valid until the map's owner reports a change (M68kMapChanged).
struct Translation {
    u32 address;  // 68000 address of `start`
    u32 span;     // limit - start + 1; 0 while nothing is cached
    const u8* start;
    const u8* limit;
    u32 difference;
};
static Translation lastTranslation[M68kMapCount];

void M68kMapChanged(u8 map) {
    if (map < M68kMapCount) lastTranslation[map].span = 0;
}

void M68kInstallMap(u8 map, const M68kBus* bus) {
    if (map >= M68kMapCount) return;
    M68kBus& m = M68kMaps[map];
    m = bus ? *bus : kNoneBus;
    // Past the 24 bits, a long read at the top would count as quiet where it wraps to 0.
    if (m.quiet.end > 0x1000000) m.quiet.end = 0x1000000;
    M68kNotWaitLoop = nullptr;  // every loop looked at afresh in the new map
    selectedMap = 0xFF;
    M68kMapChanged(map);
}

static inline u8 MapOf(const M68kContext* c) { return c->map < M68kMapCount ? c->map : 0; }
static inline const M68kBus& BusOf(const M68kContext* c) { return M68kMaps[MapOf(c)]; }

// Out of line: the run only comes here when the map differs from the last run's (and the
// first time, which also builds the opcode table).
static void SelectBusSlow(const M68kContext* c) {
    if (!M68kTableBuilt) M68kBuildOpcodeTable();
    u8 map = MapOf(c);
    M68kActiveBus = M68kMaps[map];
    selectedMap = map;
    translationMap = map;
}

static inline void SelectBus(const M68kContext* c) {
    if (c->map != selectedMap) SelectBusSlow(c);
}

void M68kSelectContext(M68kContext* context) {
    M68kCurrentContext = context;
    SelectBus(context);
}

// ---- PC translation
// Code words fetched one by one through the map, for a PC whose block ends within an
// instruction's length (or where nothing is mapped). Executed in place; the next
// dispatch re-translates because the limit is the scratch start.
static u8 scratchCode[16];

static void TranslateThroughScratch(u32 address);

// From the map's last translation when the address lies in its block; the host PC goes
// to `pc` (M68kHost.pc is left to the caller).
static inline bool TranslateCached(u32 address, const u8*& pc) {
    const Translation& t = lastTranslation[translationMap];
    u32 offset = address - t.address;
    if (offset >= t.span) return false;
    M68kHost.start = t.start;
    M68kHost.limit = t.limit;
    M68kHost.difference = t.difference;
    pc = t.start + offset;
    return true;
}

static void TranslateThroughMap(u32 address) {
    u32 size = 0;
    const u8* p = M68kActiveBus.pcToHost(address, &size);
    if (p && size >= kLongestInstruction) {
        Translation& t = lastTranslation[translationMap];
        t.address = address;
        t.span = size - kLongestInstruction + 1;
        t.start = p;
        t.limit = p + (size - kLongestInstruction);
        t.difference = address - (u32)(uintptr_t)p;
        M68kHost.pc = p;
        M68kHost.start = p;
        M68kHost.limit = t.limit;
        M68kHost.difference = t.difference;
        return;
    }
    TranslateThroughScratch(address);
}

void M68kPcToHost(u32 address) {
    if (!TranslateCached(address, M68kHost.pc)) TranslateThroughMap(address);
}

static void TranslateThroughScratch(u32 address) {
    for (u32 k = 0; k < sizeof scratchCode; k += 2) {
        u32 n = 0;
        const u8* q = M68kActiveBus.pcToHost(address + k, &n);
        if (q && n >= 2) {
            scratchCode[k] = q[0];
            scratchCode[k + 1] = q[1];
        } else {
            scratchCode[k] = scratchCode[k + 1] = 0xFF;
        }
    }
    M68kHost.pc = scratchCode;
    M68kHost.start = scratchCode;
    M68kHost.limit = scratchCode;
    M68kHost.difference = address - (u32)(uintptr_t)scratchCode;
}

u32 M68kHostToPc(const u8* host) { return (u32)(uintptr_t)host + M68kHost.difference; }

const u8* M68kPcToHost(M68kContext* context, u32 address) {
    M68kSelectContext(context);
    M68kPcToHost(address);
    return M68kHost.pc;
}
u32 M68kHostToPc(M68kContext*, const u8* host) { return M68kHostToPc(host); }

// A branch or fall-through that left the block goes back through the map.
static inline void CheckBlock() {
    if ((uintptr_t)M68kHost.pc > (uintptr_t)M68kHost.limit ||
        (uintptr_t)M68kHost.pc < (uintptr_t)M68kHost.start)
        M68kPcToHost(M68kHostToPc(M68kHost.pc));
}

u32 M68kFetchOpcode() {
    CheckBlock();
    return m68k::Fetch16(M68kHost.pc);
}

// ---- bus operations for code outside the handlers
u8 M68kReadByte(M68kContext* c, u32 a) { return BusOf(c).readByte(a); }
u16 M68kReadWord(M68kContext* c, u32 a) { return BusOf(c).readWord(a); }
u32 M68kReadLong(M68kContext* c, u32 a) {
    const M68kBus& b = BusOf(c);
    u32 hi = b.readWord(a);
    return (hi << 16) | b.readWord(a + 2);
}
void M68kWriteByte(M68kContext* c, u32 a, u8 v) { BusOf(c).writeByte(a, v); }
void M68kWriteWord(M68kContext* c, u32 a, u16 v) { BusOf(c).writeWord(a, v); }
void M68kWriteLong(M68kContext* c, u32 a, u32 v) {
    const M68kBus& b = BusOf(c);
    b.writeWord(a, (u16)(v >> 16));
    b.writeWord(a + 2, (u16)v);
}

// ---- status register
void M68kPackCcr(M68kContext* c) {
    u32 f = c->ccr;
    u32 low = (f & M68kFlagC ? 0x01 : 0) | (f & M68kFlagV ? 0x02 : 0) | (f & M68kFlagZ ? 0x04 : 0) |
              (f & M68kFlagN ? 0x08 : 0) | (f & M68kFlagX ? 0x10 : 0);
    c->sr = (u16)((c->sr & 0xFF00) | low);
}

void M68kUnpackSr(M68kContext* c) {
    u32 s = c->sr;
    c->ccr = (u8)((s & 0x01 ? M68kFlagC : 0) | (s & 0x02 ? M68kFlagV : 0) | (s & 0x04 ? M68kFlagZ : 0) |
                  (s & 0x08 ? M68kFlagN : 0) | (s & 0x10 ? M68kFlagX : 0));
    u8 high = (u8)(s >> 8);
    if ((high ^ c->srAtStackSelect) & 0x20) {
        c->srAtStackSelect = high;
        u32 t = c->a[7];
        c->a[7] = c->otherSp;
        c->otherSp = t;
    }
}

static void UnpackFromOutside(M68kContext* c) {
    // A context written from outside (a save state) may come with a machine whose maps
    // moved: drop the cached translation.
    M68kMapChanged(MapOf(c));
    c->srAtStackSelect = (u8)(c->sr >> 8);
    M68kUnpackSr(c);
}
void M68kMainPackSr() { M68kPackCcr(&M68kMainContext); }
void M68kSubPackSr() { M68kPackCcr(&M68kSubContext); }
void M68kMainUnpackSr() { UnpackFromOutside(&M68kMainContext); }
void M68kSubUnpackSr() { UnpackFromOutside(&M68kSubContext); }

// ---- attention and reset
void M68kDefaultAttention(M68kContext* c, s32) {
    c->hold &= 0x03;
    if (!(c->hold & (M68kHoldDma | M68kHoldPause))) c->pending &= (u8)~M68kPendingAttention;
}

u32 M68kResetCount;
M68kContext* M68kLastReset;

void M68kReset() {
    M68kBuildOpcodeTable();
    M68kContext* c = M68kCurrentContext;
    M68kResetCount++;
    M68kLastReset = c;
    c->stopped = 0;
    c->pending = 0;
    c->acceptedLevel = 0;
    c->hold = 0;
    c->attention = M68kDefaultAttention;
    c->a[7] = M68kReadLong(c, 0);
    c->pc = M68kReadLong(c, 4);
    c->sr = 0x2700;
    c->ccr = 0;
    c->srAtStackSelect = 0x27;
    M68kMapChanged(MapOf(c));
}

// ---- run loop
// Pending requests before an instruction: attention, hold, interrupt acceptance. Returns
// false when a hold ends the run. `cost` is the previous instruction's, not yet charged.
static bool ServePending(M68kContext* c, const u8*& pc, u32& cost) {
    M68kHost.pc = pc;
    if (c->pending & M68kPendingAttention) {
        if (c->hold & (M68kHoldDma | M68kHoldPause)) {
            c->pc = M68kHostToPc(pc);
            c->cycles = -1;
            return false;
        }
        // A context never reset has no callback yet.
        if (c->attention)
            c->attention(c, (s32)cost);
        else
            M68kDefaultAttention(c, (s32)cost);
        if (c->pending & 0x7F) cost = M68kAcceptInterrupt(c, cost);
    } else {
        cost = M68kAcceptInterrupt(c, cost);
    }
    pc = M68kHost.pc;
    return true;
}

// The PC ran past the end of its block: on through the map (out of line, so the loop
// keeps fewer registers).
[[gnu::noinline]] static const u8* LeaveBlock(const u8* pc) {
    M68kPcToHost(M68kHostToPc(pc));
    return M68kHost.pc;
}

void M68kRun(M68kContext* c) {
    M68kCurrentContext = c;
    if (c->cycles < 0) return;
    SelectBus(c);
    // The host PC lives in a local between handlers; M68kHost.pc is brought up to date
    // around the calls that use it (interrupts, translation, exit). A fresh translation
    // is inside its block and the budget is not negative: the first instruction needs
    // neither test.
    const u8* pc;
    if (!TranslateCached(c->pc, pc)) {
        TranslateThroughMap(c->pc);
        pc = M68kHost.pc;
    }
    // The usual idle loop, a branch to itself, ends the run before it starts.
    if (pc[0] == 0x60 && pc[1] == 0xFE && M68kIdleBranch(c)) [[unlikely]] {
        M68kHost.pc = pc;
        c->pc = M68kHostToPc(pc);
        return;
    }
    u32 cost = 0;
    M68kHandler* table = M68kOpcodeTable;
    if (c->pending) [[unlikely]]
        goto serve;
    for (;;) {
        {
            u32 op = ((u32)pc[0] << 8) | pc[1];
#if defined(__GNUC__) && defined(__x86_64__)
            // Position-independent code would form the table's address anew for every
            // instruction; one register across the loop is cheaper.
            asm("" : "+r"(table));
#endif
            M68kStep s = table[op](c, op, pc + 2);
            pc = s.pc;
            cost = s.cost;
        }
        if (c->pending) [[unlikely]] {
        serve:
            if (!ServePending(c, pc, cost)) return;
        }
        {
            s32 budget = c->cycles - (s32)cost;
            c->cycles = budget;
            if (budget < 0) break;
        }
        // Falling off the end of the block; branches test the start themselves.
        if ((uintptr_t)pc > (uintptr_t)M68kHost.limit) [[unlikely]]
            pc = LeaveBlock(pc);
    }
    M68kHost.pc = pc;
    c->pc = M68kHostToPc(pc);
}
