// The lock-step run of the Mega-CD's main and sub 68000.
#include "cpu/m68k_lockstep/m68k_lockstep.h"
#include "cpu/m68k_lockstep/m68k_lockstep_step.h"

s32 M68kLockstepBalance;
static M68kHostState M68kLockstepMainHostPc;
static M68kHostState M68kLockstepSubHostPc;

static const u32 noConversion[512] = {};
static s32 noStall;
M68kLockstepMachineLinks M68kLockstepLinks = {noConversion, &noStall};

namespace {

// The host state moves field by field: a block copy of the whole record right after the
// handlers' narrower stores to it stalls the load.
inline void load(const M68kHostState& h) {
    M68kHost.pc = h.pc;
    M68kHost.start = h.start;
    M68kHost.limit = h.limit;
    M68kHost.difference = h.difference;
}
inline void store(M68kHostState& h) {
    h.pc = M68kHost.pc;
    h.start = M68kHost.start;
    h.limit = M68kHost.limit;
    h.difference = M68kHost.difference;
}

// A phase runs one CPU: its context selected and its host state live in M68kHost.
inline void enter(M68kContext* c, const M68kHostState& h) {
    M68kSelectContext(c);
    load(h);
}

inline void translate(M68kContext* c, M68kHostState& host) {
    M68kSelectContext(c);
    M68kPcToHost(c->pc);
    store(host);
}

// One step of the CPU of the phase; returns its cost. A held CPU executes nothing and
// costs 1, its budget set so that the charge leaves it at -1.
inline u32 step(M68kContext* c) {
    if (c->hold & (M68kHoldDma | M68kHoldPause)) {
        c->cycles = 0;
        return 1;
    }
    return M68kLockstepStepInline(c);
}

inline u32 host_to_pc(const M68kHostState& host) { return (u32)(uintptr_t)host.pc + host.difference; }

}  // namespace

void M68kRunLockstep() {
    M68kContext& m = M68kMainContext;
    M68kContext& s = M68kSubContext;
    M68kContext* const current = M68kCurrentContext;
    M68kLockstepBuildTable();
    const u32* const toSub = M68kLockstepLinks.mainToSubCycles;

    translate(&m, M68kLockstepMainHostPc);
    translate(&s, M68kLockstepSubHostPc);
    u32 resets = M68kResetCount;

    // The time a 68000-to-VDP transfer took from the main CPU is owed to the sub CPU.
    s32 stall = *M68kLockstepLinks.dmaStallCycles;
    *M68kLockstepLinks.dmaStallCycles = 0;
    if (stall > 0) M68kLockstepBalance += (s32)toSub[stall < 512 ? stall : 511];

    s32 balance = M68kLockstepBalance;
    for (;;) {
        // The sub CPU catches up until it is ahead; its own budget only keeps count.
        if (balance > 0) {
            enter(&s, M68kLockstepSubHostPc);
            do {
                u32 cost = step(&s);
                s.cycles -= (s32)cost;
                balance -= (s32)cost;
            } while (balance >= 0);
            store(M68kLockstepSubHostPc);
        }
        // The main CPU runs until the sub CPU is behind again (or its budget is spent).
        enter(&m, M68kLockstepMainHostPc);
        do {
            if (m.cycles < 0) {
                store(M68kLockstepMainHostPc);
                goto done;
            }
            u32 cost = step(&m);
            m.cycles -= (s32)cost;
            balance += (s32)toSub[cost];
            if (M68kResetCount != resets) [[unlikely]] {
                // A gate-array write reset the sub CPU: it goes on from its new PC, not from
                // where the call had it.
                resets = M68kResetCount;
                if (M68kLastReset == &s) {
                    store(M68kLockstepMainHostPc);
                    translate(&s, M68kLockstepSubHostPc);
                    enter(&m, M68kLockstepMainHostPc);
                }
            }
        } while (balance < 0);
        store(M68kLockstepMainHostPc);
    }
done:
    m.pc = host_to_pc(M68kLockstepMainHostPc);
    s.pc = host_to_pc(M68kLockstepSubHostPc);
    // Sub-CPU time of the slice not yet spent moves into the balance.
    if (s.cycles >= 0) {
        balance += s.cycles + 1;
        s.cycles = -1;
    }
    M68kLockstepBalance = balance;
    M68kCurrentContext = current;
}
