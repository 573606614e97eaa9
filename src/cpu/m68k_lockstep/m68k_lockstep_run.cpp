// The lock-step run of the Mega-CD's main and sub 68000.
#include "cpu/m68k_lockstep/m68k_lockstep.h"
#include "mcd/mcd.h"
#include "md/vdp/vdp.h"

s32 M68kLockstepBalance;
M68kHostState M68kLockstepMainHostPc;
M68kHostState M68kLockstepSubHostPc;

namespace {

inline void translate(M68kContext* c, M68kHostState& host) {
    M68kSelectContext(c);
    M68kPcToHost(c->pc);
    host = M68kHost;
}

// One step of a CPU; returns its cost. A held CPU executes nothing and costs 1, its budget
// set so that the charge leaves it at -1.
inline u32 step(M68kContext* c, M68kHostState& host) {
    if (c->hold & (M68kHoldDma | M68kHoldPause)) {
        c->cycles = 0;
        return 1;
    }
    M68kHost = host;
    M68kSelectContext(c);
    u32 cost = M68kLockstepStep(c);
    host = M68kHost;
    return cost;
}

inline u32 host_to_pc(const M68kHostState& host) { return (u32)(uintptr_t)host.pc + host.difference; }

}  // namespace

void M68kRunLockstep() {
    M68kContext& m = M68kMainContext;
    M68kContext& s = M68kSubContext;
    M68kContext* const current = M68kCurrentContext;
    M68kLockstepBuildTable();
    const u32* const toSub = M68kMainToSubCycles;

    translate(&m, M68kLockstepMainHostPc);
    translate(&s, M68kLockstepSubHostPc);
    u32 resets = M68kResetCount;

    // The time a 68000-to-VDP transfer took from the main CPU is owed to the sub CPU.
    s32 stall = VdpState.dmaLostCycles;
    VdpState.dmaLostCycles = 0;
    if (stall > 0) M68kLockstepBalance += (s32)toSub[stall < 512 ? stall : 511];

    s32 balance = M68kLockstepBalance;
    for (;;) {
        // The sub CPU catches up until it is ahead; its own budget only keeps count.
        if (balance > 0) {
            do {
                u32 cost = step(&s, M68kLockstepSubHostPc);
                s.cycles -= (s32)cost;
                balance -= (s32)cost;
            } while (balance >= 0);
        }
        // The main CPU runs until the sub CPU is behind again (or its budget is spent).
        do {
            if (m.cycles < 0) goto done;
            u32 cost = step(&m, M68kLockstepMainHostPc);
            m.cycles -= (s32)cost;
            balance += (s32)toSub[cost];
            if (M68kResetCount != resets) [[unlikely]] {
                // A gate-array write reset the sub CPU: it goes on from its new PC, not from
                // where the call had it.
                resets = M68kResetCount;
                if (M68kLastReset == &s) translate(&s, M68kLockstepSubHostPc);
            }
        } while (balance < 0);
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
