// Z80 run loop: dispatch, budget, interrupt acceptance, prefixes and the fetch window.
#include <bit>
#include <cstdint>
#include "cpu/z80/z80_internal.h"

static_assert(std::endian::native == std::endian::little, "register halves are addressed as bytes");

Z80Context Z80Cpu;
s32 Z80Cycles;
s32 Z80LineCyclesAfterSlice;
u8 Z80PendingIrq;
Z80Bus Z80ActiveBus;
u8 Z80StepMode;

// The fetch window: a stretch of the bus's image that is known to be contiguous, so code
// can be read straight from it. base[k] stands for Z80 address addr + k; the opcode of an
// instruction may sit at any offset up to span, which leaves the 3 bytes after it inside
// the window too. Anything else (a jump or run-off outside, a prefix chain reaching the
// edge) re-translates, so no fetch ever reads outside the bus's image. Where the image
// is not contiguous over a block, the next 8 bytes are copied into buf one by one.
struct Z80FetchWindow {
    u8* base;
    u32 addr;
    u32 span;
    u8 buf[8];
};
static Z80FetchWindow z80Win;
// Rarely touched run state, kept out of the loop's registers: R7 and the length of the
// current DD/FD chain.
static u32 z80R7;
static u32 z80Chain;

static inline bool SameHost(const u8* p, const u8* q, u32 delta) {
    return (uintptr_t)q == (uintptr_t)p + delta;
}

// The block window of `size` bytes at lo, whose first byte is at plo: its length when the
// bus gives it as one stretch (checked at its first, middle and last address), running 3
// bytes on into the next block when the image continues there; 0 when it does not.
static u32 Z80BlockLength(u32 lo, u32 size, u8* plo) {
    if (!SameHost(plo, Z80ActiveBus.pcToHost((u16)lo), 0)) return 0;
    if (!SameHost(plo, Z80ActiveBus.pcToHost((u16)(lo + size - 1)), size - 1)) return 0;
    if (!SameHost(plo, Z80ActiveBus.pcToHost((u16)(lo + size / 2)), size / 2)) return 0;
    // So that instructions that straddle the block edge still read in place.
    u32 next = lo + size;
    if (next + 2 <= 0xFFFF && SameHost(plo, Z80ActiveBus.pcToHost((u16)next), size) &&
        SameHost(plo, Z80ActiveBus.pcToHost((u16)(next + 2)), size + 2))
        return size + 3;
    return size;
}

// The block size of the current window: 0 for the copied bytes of buf, and once the bus's
// mapping has changed.
static u32 z80WinSize;

// Sets the window around address; p is the bus's position for it. Returns the offset.
static u32 Z80FetchSetup(u32 address, u8* p) {
    // Largest aligned block first: a whole flat image, a 16 KB page, the Mega Drive's 8 KB.
    static const u32 sizes[] = {0x10000, 0x4000, 0x2000, 0x1000, 0x100};
    for (u32 size : sizes) {
        u32 lo = address & ~(size - 1);
        u32 off = address - lo;
        u8* plo = (u8*)((uintptr_t)p - off);
        u32 len = Z80BlockLength(lo, size, plo);
        if (off + 4 <= len) {
            z80Win.base = plo;
            z80Win.addr = lo;
            z80Win.span = len - 4;
            z80WinSize = size;
            return off;
        }
    }
    for (u32 k = 0; k < 8; ++k) z80Win.buf[k] = *Z80ActiveBus.pcToHost((u16)(address + k));
    z80Win.base = z80Win.buf;
    z80Win.addr = address;
    z80Win.span = 0;
    z80WinSize = 0;
    return 0;
}

static u32 Z80FetchTo(u32 address) {
    address &= 0xFFFF;
    return Z80FetchSetup(address, Z80ActiveBus.pcToHost((u16)address));
}

void Z80MapChanged() { z80WinSize = 0; }

// A slice mostly starts in the window the last one left, which stays good until the bus's
// mapping changes (Z80MapChanged); a PC the bus now places elsewhere sets a new one anyway.
static u32 Z80FetchResume(u32 address) {
    address &= 0xFFFF;
    u8* p = Z80ActiveBus.pcToHost((u16)address);
    const u32 off = address - z80Win.addr;
    if (z80WinSize && off <= z80Win.span && SameHost(z80Win.base, p, off)) return off;
    return Z80FetchSetup(address, p);
}

void Z80Reset() {
    Z80MapChanged();
    Z80PendingIrq = 0;
    Z80Cpu.sp = 0xFFFF;
    Z80Cpu.af = 0xFFFF;
    Z80Cpu.pc = 0;
    Z80Cpu.iff1 = 0;
    Z80Cpu.iff2 = 0;
    Z80Cpu.halted = 0;
}

// Longest DD/FD chain taken as one instruction; the prefixes before the cut are finished
// 4-T no-operations and the rest starts a new instruction, so a region full of prefixes
// still meets the interrupt check and the budget test.
static const u32 kPrefixChainLimit = 16;

// Registers as bytes of their slots.
#define HI8(slot) (((u8*)&Z80Cpu.slot)[1])
#define LO8(slot) (((u8*)&Z80Cpu.slot)[0])
#define RB HI8(bc)
#define RC LO8(bc)
#define RD HI8(de)
#define RE LO8(de)
#define RH HI8(hl)
#define RL LO8(hl)
#define REG8(n) REG8_##n
#define REG8_0 RB
#define REG8_1 RC
#define REG8_2 RD
#define REG8_3 RE
#define REG8_4 RH
#define REG8_5 RL
#define REG8_7 a
// In the index pages the codes 4 and 5 name the halves of IX or IY.
#define XH (((u8*)xy)[1])
#define XL (((u8*)xy)[0])
#define XREG8(n) XREG8_##n
#define XREG8_0 RB
#define XREG8_1 RC
#define XREG8_2 RD
#define XREG8_3 RE
#define XREG8_4 XH
#define XREG8_5 XL
#define XREG8_7 a

#define RDB(addr) Z80ActiveBus.readByte((u16)(addr))
#define WRB(addr, v) Z80ActiveBus.writeByte((u16)(addr), (u8)(v))
#define RDW(addr) Z80ReadWord((u32)(addr))
#define WRW(addr, v) Z80WriteWord((u32)(addr), (u32)(v))
#define PIN(port) ((u32)Z80ActiveBus.portIn((u16)(port)))
#define POUT(port, v) Z80ActiveBus.portOut((u16)(port), (u8)(v))

#define FETCH() ((u32)fb[fo++])
#define FETCHW() (fo += 2, (u32)fb[fo - 2] | ((u32)fb[fo - 1] << 8))
#define PCNOW() ((z80Win.addr + fo) & 0xFFFF)
#define RELOAD() (fb = z80Win.base, fspan = z80Win.span)
#define ENSURE()                  \
    if (fo > fspan) {             \
        fo = Z80FetchTo(PCNOW()); \
        RELOAD();                 \
    }
// Absolute transfer: ask the bus, keep the window when the answer lies in it.
#define JUMP(target)                                  \
    do {                                              \
        u32 ja_ = (u32)(target)&0xFFFF;               \
        u8* jp_ = Z80ActiveBus.pcToHost((u16)ja_);    \
        u32 jo_ = ja_ - z80Win.addr;                  \
        if (jo_ <= fspan && SameHost(fb, jp_, jo_)) { \
            fo = jo_;                                 \
        } else {                                      \
            fo = Z80FetchSetup(ja_, jp_);             \
            RELOAD();                                 \
        }                                             \
    } while (0)
#define PUSH(v)                               \
    do {                                      \
        u32 pv_ = (v);                        \
        Z80Cpu.sp = (Z80Cpu.sp - 2) & 0xFFFF; \
        WRW(Z80Cpu.sp, pv_);                  \
    } while (0)
#define POP(dst)                              \
    do {                                      \
        dst = RDW(Z80Cpu.sp);                 \
        Z80Cpu.sp = (Z80Cpu.sp + 2) & 0xFFFF; \
    } while (0)
#define END(n)    \
    {             \
        c = (n);  \
        continue; \
    }
#define COND(k) Z80Condition(k, f)

// A word at 0xFFFF wraps to 0x0000. No bus is handed such a word: it becomes two byte
// accesses in the machines' word order (read high then low, write low then high), so a
// word handler indexing image[a + 1] can never step past a 64 KB image.
static inline u32 Z80ReadWord(u32 address) {
    address &= 0xFFFF;
    if (address != 0xFFFF) return Z80ActiveBus.readWord((u16)address);
    u32 hi = Z80ActiveBus.readByte(0x0000);
    return Z80ActiveBus.readByte(0xFFFF) | (hi << 8);
}
static inline void Z80WriteWord(u32 address, u32 value) {
    address &= 0xFFFF;
    if (address != 0xFFFF) {
        Z80ActiveBus.writeWord((u16)address, (u16)value);
        return;
    }
    Z80ActiveBus.writeByte(0xFFFF, (u8)value);
    Z80ActiveBus.writeByte(0x0000, (u8)(value >> 8));
}

static inline bool Z80Condition(u32 k, u32 f) {
    switch (k & 7) {
        case 0: return !(f & Z80FlagZ);
        case 1: return f & Z80FlagZ;
        case 2: return !(f & Z80FlagC);
        case 3: return f & Z80FlagC;
        case 4: return !(f & Z80FlagPV);
        case 5: return f & Z80FlagPV;
        case 6: return !(f & Z80FlagS);
        default: return f & Z80FlagS;
    }
}

bool Z80SkipWaitLoops = true;
u64 Z80WaitLoopCyclesSkipped = 0;

// A JR back over one INC or DEC of a register, a register pair or (HL) in quiet memory
// (code: the counting instruction): a loop that only counts, as an idle loop counting its
// passes. Nothing but this Z80 changes the count during the run and no interrupt can be
// taken in it, so the whole passes the budget holds are added at once, the flags those of
// the last one, R counting both opcodes of each pass.
static void Z80SkipCountingLoop(const u8* code, u32& a, u32& f, u32& rc) {
    const u32 op = code[0];
    const Z80Bus& bus = Z80ActiveBus;
    if (!Z80SkipWaitLoops || CpuQuietNone(bus.quiet)) return;
    const bool pair = (op & 0xC7) == 0x03, memory = op == 0x34 || op == 0x35;
    if (!pair && !memory && (op & 0xC6) != 0x04) return;
    const u32 hl = Z80Cpu.hl;
    if (memory) {
        if (!CpuQuietHolds(bus.quiet, hl, 1)) return;
        // A count in the loop's own code is left to run.
        const u8* counted = bus.pcToHost((u16)hl);
        if (counted >= code && counted < code + 3) return;
    }
    const u32 period = (pair ? 6 : memory ? 11 : 4) + 12;
    const u32 passes = (u32)Z80Cycles / period;
    if (!passes) return;
    Z80Cycles -= (s32)(passes * period);
    Z80WaitLoopCyclesSkipped += passes * period;
    rc += 2 * passes;
    if (pair) {
        // INC rr, DEC rr: no flags.
        static u32 Z80Context::*const pairs[4] = {&Z80Context::bc, &Z80Context::de, &Z80Context::hl,
                                                  &Z80Context::sp};
        u32& rr = Z80Cpu.*pairs[(op >> 4) & 3];
        rr = (op & 8 ? rr - passes : rr + passes) & 0xFFFF;
        return;
    }
    const bool dec = op & 1;
    const u32 r = (op >> 3) & 7;
    u8* const bytes[6] = {&RB, &RC, &RD, &RE, &RH, &RL};
    u8* byte = r < 6 ? bytes[r] : nullptr;
    const u32 before = memory ? bus.readByte((u16)hl) : r == 7 ? a : *byte;
    const u32 v = (dec ? before - passes : before + passes) & 0xFF;
    f = (f & Z80FlagC) | (dec ? Z80DecFlagTable : Z80IncFlagTable)[v];
    if (memory)
        bus.writeByte((u16)hl, (u8)v);
    else if (r == 7)
        a = v;
    else
        *byte = (u8)v;
}

void Z80Run() {
    if (Z80Cycles < 0) return;

    // Outside writers may leave the upper halves of the slots set; the core keeps them clear.
    Z80Cpu.bc &= 0xFFFF;
    Z80Cpu.de &= 0xFFFF;
    Z80Cpu.hl &= 0xFFFF;
    Z80Cpu.ix &= 0xFFFF;
    Z80Cpu.iy &= 0xFFFF;
    Z80Cpu.sp &= 0xFFFF;
    Z80Cpu.af2 &= 0xFFFF;
    Z80Cpu.bc2 &= 0xFFFF;
    Z80Cpu.de2 &= 0xFFFF;
    Z80Cpu.hl2 &= 0xFFFF;

    u32 a = (Z80Cpu.af >> 8) & 0xFF;
    u32 f = Z80Cpu.af & 0xFF;
    z80R7 = Z80Cpu.r & 1;    // R7 never changes by counting
    u32 rc = Z80Cpu.r >> 1;  // R6-R0 count up in the low 7 bits
    u8* fb;
    u32 fspan;
    u32 fo = Z80FetchResume(Z80Cpu.pc);
    RELOAD();
    s32 c = 0;
    u32 op;
    u32* xy = &Z80Cpu.ix;

    for (;;) {
        // Interrupts are checked before the budget: one pending at the end of the slice is
        // taken now, and the next slice begins in its handler.
        if (Z80PendingIrq & (Z80IrqInt | Z80IrqNmi)) {
            u32 vector = 0;
            if (Z80PendingIrq & Z80IrqNmi) {
                if (Z80PendingIrq & Z80IrqNmiAutoClear) Z80PendingIrq &= ~Z80IrqNmi;
                Z80Cpu.iff1 = 0;
                vector = 0x66;
            } else if (Z80Cpu.iff1) {
                if (Z80PendingIrq & Z80IrqIntAutoClear) Z80PendingIrq &= ~Z80IrqInt;
                Z80Cpu.iff1 = 0;
                Z80Cpu.iff2 = 0;
                vector = 0x38;
            }
            if (vector) {
                u32 ret = PCNOW();
                // Only a HALT that has executed is stepped over; one not yet reached runs after
                // the handler returns, as on the chip. The byte is checked too, so a stale flag
                // (a state restored without it) cannot skip an ordinary instruction. The HALT
                // byte lies at most 3 bytes past the window's last opcode position.
                if (Z80Cpu.halted) {
                    if (fo <= fspan + 3 && fb[fo] == 0x76) ret = (ret + 1) & 0xFFFF;
                    Z80Cpu.halted = 0;
                }
                PUSH(ret);
                JUMP(vector);
            }
        }
        {
            s32 b = Z80Cycles - c;
            if (b < 0) {
                Z80Cycles = b;
                break;
            }
            Z80Cycles = b;
        }
    execute_next:
        ENSURE();
        op = FETCH();
        ++rc;
    main_page:
        switch (op) {
#include "cpu/z80/z80_ops.inc"
        }
        continue;

        // DD and FD share one page, with xy pointing at IX or IY.
    index_prefix:
        Z80Cycles -= 4;
        ENSURE();
        op = FETCH();
        ++rc;
        switch (op) {
#include "cpu/z80/z80_ops_index.inc"
            default: goto main_page;  // the prefix was only a 4-T delay
        }
        continue;

    cb_prefix:
        Z80Cycles -= 4;
        op = FETCH();
        ++rc;
        {
#include "cpu/z80/z80_ops_cb.inc"
        }
        continue;

    ed_prefix:
        Z80Cycles -= 4;
        op = FETCH();
        ++rc;
        switch (op) {
#include "cpu/z80/z80_ops_ed.inc"
            default: END(4);  // undefined: an 8-T no-operation
        }
        continue;
    }

    Z80Cpu.af = (a << 8) | f;
    Z80Cpu.r = (u8)(((rc & 0x7F) << 1) | z80R7);
    Z80Cpu.pc = PCNOW();
}
