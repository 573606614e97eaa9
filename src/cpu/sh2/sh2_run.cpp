// Contexts, the run loop, fetch blocks, interrupt acceptance and reset.
#include <cstring>
#include <initializer_list>

#include "cpu/sh2/sh2_internal.h"

using namespace sh2;

Sh2Context Sh2Master;
Sh2Context Sh2Slave;
Sh2HostState Sh2Host;
Sh2SliceEndFn Sh2SliceEnd = nullptr;
s32 Sh2ChainReserve = 0;

// ---- data map
static u32 Sh2UnmappedReadByte(Sh2Context*, u32) { return 0xFF; }
static u32 Sh2UnmappedReadWord(Sh2Context*, u32) { return 0xFFFF; }
static u32 Sh2UnmappedReadLong(Sh2Context*, u32) { return 0xFFFFFFFF; }
void Sh2UnmappedWrite(Sh2Context*, u32, u32) {}

static constexpr Sh2MemMapTables Unmapped() {
    Sh2MemMapTables t{};
    for (u32 i = 0; i < 256; i++) {
        t.readByte[i] = Sh2UnmappedReadByte;
        t.readWord[i] = Sh2UnmappedReadWord;
        t.readLong[i] = Sh2UnmappedReadLong;
        t.writeByte[i] = t.writeWord[i] = t.writeLong[i] = Sh2UnmappedWrite;
    }
    return t;
}
Sh2MemMapTables Sh2MemMap = Unmapped();
Sh2DirectTables Sh2MemDirect = {};
void Sh2MemMapClear() {
    Sh2MemMap = Unmapped();
    memset(&Sh2MemDirect, 0, sizeof Sh2MemDirect);
}
void Sh2SetDirect(u32 region, u8* readBase, u8* writeBase, u32 size) {
    Sh2DirectRegion& r = Sh2MemDirect.read[region & 0xFF];
    Sh2DirectRegion& w = Sh2MemDirect.write[region & 0xFF];
    r = readBase ? Sh2DirectEntry(readBase, size - 1, size, 0, size) : Sh2DirectRegion{};
    w = writeBase ? Sh2DirectEntry(writeBase, size - 1, size, 0, size) : Sh2DirectRegion{};
}

u32 Sh2ReadByte(Sh2Context* c, u32 a) { return Rb(c, a); }
u32 Sh2ReadWord(Sh2Context* c, u32 a) { return Rw(c, a); }
u32 Sh2ReadLong(Sh2Context* c, u32 a) { return Rl(c, a); }
void Sh2WriteByte(Sh2Context* c, u32 a, u32 v) { Wb(c, a, v); }
void Sh2WriteWord(Sh2Context* c, u32 a, u32 v) { Ww(c, a, v); }
void Sh2WriteLong(Sh2Context* c, u32 a, u32 v) { Wl(c, a, v); }

// ---- fetch regions
static void no_region(Sh2Context*, u32, Sh2FetchBlock* b) { *b = {}; }
Sh2FetchSelectFn Sh2FetchSelect = no_region;

// Last block of each context, reused while its PC stays inside: a slice mostly starts
// where the last one stopped and a jump mostly lands in the block it left.
struct CachedBlock {
    const Sh2Context* owner;
    Sh2HostState host;
};
static CachedBlock cachedBlocks[2];
// Opcode bytes of a PC whose block ends within the opcode (or where nothing is mapped).
static u8 scratchCode[2];

void Sh2FetchChanged() { memset(cachedBlocks, 0, sizeof cachedBlocks); }

static u8 ByteAt(Sh2Context* c, u32 address) {
    Sh2FetchBlock b = {};
    Sh2FetchSelect(c, address, &b);
    u32 off = address - b.address;
    return b.base && off < b.size ? b.base[off] : 0xFF;
}

u32 Sh2ReadCodeSlow(Sh2Context* c, u32 address, u32 bytes) {
    u32 v = 0;
    for (u32 k = 0; k < bytes; k++) v = v << 8 | ByteAt(c, address + k);
    return v;
}

static inline Sh2HostState HostOf(const Sh2FetchBlock& b) {
    return {b.base, b.base + (b.size - 2), b.address, b.size, b.address - (u32)(uintptr_t)b.base};
}

[[gnu::noinline]] static const u8* SelectBlock(Sh2Context* c, u32 address, CachedBlock& cb) {
    Sh2FetchBlock b = {};
    Sh2FetchSelect(c, address, &b);
    u32 off = address - b.address;
    if (!b.base || b.size < 2 || off > b.size - 2) {
        scratchCode[0] = ByteAt(c, address);
        scratchCode[1] = ByteAt(c, address + 1);
        Sh2Host = HostOf({scratchCode, address, 2});
        c->hostDelta = Sh2Host.delta;
        return scratchCode;
    }
    cb.owner = c;
    cb.host = HostOf(b);
    Sh2Host = cb.host;
    c->hostDelta = Sh2Host.delta;
    return b.base + off;
}

const u8* Sh2JumpTo(Sh2Context* c, u32 address) {
    CachedBlock& cb =
        cachedBlocks[cachedBlocks[1].owner == c || (c == &Sh2Slave && cachedBlocks[0].owner != c)];
    u32 off = address - cb.host.address;
    if (cb.owner != c || off > cb.host.size - 2) [[unlikely]]
        return SelectBlock(c, address, cb);
    Sh2Host = cb.host;
    c->hostDelta = cb.host.delta;
    return cb.host.base + off;
}

// ---- status register
u32 Sh2GetSr(const Sh2Context* c) { return BuildSr(c); }
void Sh2SetSr(Sh2Context* c, u32 v) { SplitSr(c, v); }

// ---- interrupts
void Sh2RaiseInterrupt(Sh2Context* c, u32 level, u32 vector) { c->pendingVector[level & 15] = (u8)vector; }

const u8* Sh2AcceptInterrupt(Sh2Context* c, const u8* pc) {
    u64 any[2];
    memcpy(any, c->pendingVector, sizeof any);
    if (!(any[0] | any[1])) return pc;
    u32 mask = (c->sr >> 4) & 15;
    u32 level = 15;
    while (level > mask && !c->pendingVector[level]) level--;
    if (level <= mask) return pc;
    u32 vector = c->pendingVector[level];
    c->pendingVector[level] = 0;
    u32 sp = c->r[15];
    Wl(c, sp - 4, BuildSr(c));
    Wl(c, sp - 8, Guest(pc));
    c->r[15] = sp - 8;
    c->sr = (c->sr & ~0xF0u) | level << 4;
    c->sleeping = 0;
    return Sh2JumpTo(c, Rl(c, c->vbr + 4 * vector));
}

// ---- running
void Sh2SetPc(Sh2Context* c, u32 address) {
    Sh2HostState saved = Sh2Host;
    c->pc = address;
    Sh2JumpTo(c, address - 4);
    Sh2Host = saved;
}

static void Sh2EndSlice(Sh2Context* c, const u8* pc, s32 sliceBudget) {
    c->pc = Guest(pc) + 4;
    c->hostDelta = Sh2Host.delta;
    if (Sh2SliceEnd && (c->wtcsr & 0x20)) Sh2SliceEnd(c, sliceBudget);
}

// The PC left its block (fall-through past the end, or a routine's step back): on
// through the selector, out of line so the loop keeps fewer registers.
[[gnu::noinline]] static const u8* LeaveBlock(Sh2Context* c, const u8* pc) { return Sh2JumpTo(c, Guest(pc)); }

void Sh2Run(Sh2Context* c) {
    if (c->cycles < 0) return;
    if (!Sh2TableBuilt) Sh2BuildOpcodeTable();
    s32 sliceBudget = c->cycles;
    // Between runs the rest of the machine may have changed what a wait loop reads.
    c->waitBranch = nullptr;
    c->waitRead = 0;
    const u8* pc = Sh2JumpTo(c, c->pc - 4);
    pc = Sh2AcceptInterrupt(c, pc);
    if (c->sleeping & 1) {
        c->cycles = -1;
        Sh2EndSlice(c, pc, sliceBudget);
        return;
    }
    Sh2Handler* table = Sh2OpcodeTable;
    for (;;) {
        u32 op = FetchIndex(pc);
#if defined(__GNUC__) && defined(__x86_64__)
        // Keep the table's address in a register across the loop.
        asm("" : "+r"(table));
#endif
        s32 budget = c->cycles;
#if SH2_THREADED
        // The part of the budget this chain may run on (see SH2_NEXT); pc is in its block.
        s32 chain = (s32)(((uintptr_t)Sh2Host.limit - (uintptr_t)pc) >> 1);
        if (chain > kSh2ChainCycles) chain = kSh2ChainCycles;
        if (chain > budget) chain = budget;
        Sh2ChainReserve = budget - chain;
        budget = chain;
#endif
        Sh2Step s = table[op](c, op, pc + 2, budget);
        pc = s.pc;
        budget = c->cycles - (s32)s.cost + Sh2ChainReserve;
        Sh2ChainReserve = 0;
        c->cycles = budget;
        if (budget < 0) break;
        if ((uintptr_t)pc - (uintptr_t)Sh2Host.base > Sh2Host.size - 2) [[unlikely]]
            pc = LeaveBlock(c, pc);
    }
    Sh2EndSlice(c, pc, sliceBudget);
}

void Sh2ResetPair() {
    if (!Sh2TableBuilt) Sh2BuildOpcodeTable();
    memset(&Sh2Master, 0, sizeof Sh2Master);
    memset(&Sh2Slave, 0, sizeof Sh2Slave);
    Sh2Master.isMaster = 1;
    Sh2FetchChanged();
    for (Sh2Context* c : {&Sh2Master, &Sh2Slave}) {
        c->wtcsr = 0x18;
        c->rstcsr = 0x1F;
        c->wdtShift = 23;
        c->ssr = 0x84;
        c->dvdnthWritten = 0;
    }
    for (Sh2Context* c : {&Sh2Master, &Sh2Slave}) {
        u32 pc = Rl(c, 0);
        c->r[15] = Rl(c, 4);
        c->pc = pc + 4;
    }
}
