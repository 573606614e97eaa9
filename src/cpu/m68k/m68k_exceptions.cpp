// Exception processing, interrupt acceptance and the shared operand helpers.
#include "cpu/m68k/m68k_internal.h"

using namespace m68k;

// Pushes PC and SR on the supervisor stack, entering supervisor state from user state.
// `highOr` / `highAnd` shape the new SR high byte.
static void PushFrame(M68kContext* c, u32 pc, u32 highAnd, u32 highOr) {
    M68kPackCcr(c);
    u32 oldSr = c->sr;
    u32 high = ((oldSr >> 8) & highAnd) | highOr;
    u32 sp;
    if (oldSr & 0x2000) {
        sp = c->a[7];
    } else {
        high |= 0x20;
        c->srAtStackSelect = (u8)high;
        sp = c->otherSp;
        c->otherSp = c->a[7];
    }
    sp -= 4;
    Wr32(sp, pc);
    sp -= 2;
    Wr16(sp, oldSr);
    c->a[7] = sp;
    c->sr = (u16)((high << 8) | (oldSr & 0xFF));
}

u32 M68kException(M68kContext* c, u32 vector) {
    // A STOP that traps (privilege) or any other exception ends the stopped state.
    c->stopped = 0;
    PushFrame(c, PcAddr(), 0xFF, 0);
    M68kPcToHost(Rd32(vector));
    return 34;
}

u32 M68kExceptionIllegal(M68kContext* c, u32) {
    M68kHost.pc -= 2;
    return M68kException(c, 0x010);
}
u32 M68kExceptionLineA(M68kContext* c, u32) {
    M68kHost.pc -= 2;
    return M68kException(c, 0x028);
}
u32 M68kExceptionLineF(M68kContext* c, u32) {
    M68kHost.pc -= 2;
    return M68kException(c, 0x02C);
}
u32 M68kExceptionPrivilege(M68kContext* c, u32) {
    M68kHost.pc -= 2;
    return M68kException(c, 0x020);
}
u32 M68kExceptionChk(M68kContext* c) { return M68kException(c, 0x018); }
u32 M68kExceptionTrap(M68kContext* c, u32 op) { return M68kException(c, 0x080 + 4 * (op & 15)); }
u32 M68kExceptionTrapv(M68kContext* c) { return M68kException(c, 0x01C); }
u32 M68kExceptionZeroDivide(M68kContext* c) { return M68kException(c, 0x014); }

u32 M68kAcceptInterrupt(M68kContext* c, u32 cost) {
    u32 mask = (c->sr >> 8) & 7;
    if (mask == 7) return cost;
    u32 want = c->pending & 0x7E & (u32)(0x7E << mask);
    if (!want) return cost;
    u32 level = 6;
    while (!(want & (1u << level))) level--;
    u8 pending = (u8)(c->pending & ~(1u << level));
    // A delayed interrupt still counting keeps its attention request; the callback
    // clears it once idle.
    if (!(c->hold & (M68kHoldVintDelay | M68kHoldExtIntDelay))) pending &= (u8)~M68kPendingAttention;
    c->pending = pending;
    c->acceptedLevel = (u8)level;
    u32 pc = PcAddr();
    if (c->stopped & 1) {
        pc += 4;
        c->stopped = 0;
    }
    PushFrame(c, pc, 0x78, level);
    M68kPcToHost(Rd32(0x060 + 4 * level));
    return cost + 44;
}

bool M68kTestCondition(const M68kContext* c, u32 cond) {
    u32 f = c->ccr;
    bool C = f & M68kFlagC, V = f & M68kFlagV, Z = f & M68kFlagZ, N = f & M68kFlagN;
    switch (cond & 15) {
        case 0: return true;
        case 1: return false;
        case 2: return !C && !Z;
        case 3: return C || Z;
        case 4: return !C;
        case 5: return C;
        case 6: return !Z;
        case 7: return Z;
        case 8: return !V;
        case 9: return V;
        case 10: return !N;
        case 11: return N;
        case 12: return N == V;
        case 13: return N != V;
        case 14: return !Z && N == V;
        default: return Z || N != V;
    }
}

u32 M68kIndexEa(M68kContext* c, u32 base) {
    u32 ext = Fetch16();
    u32 x = c->r[ext >> 12];
    if (!(ext & 0x800)) x = (u32)(s32)(s16)x;
    return base + (u32)(s32)(s8)ext + x;
}
