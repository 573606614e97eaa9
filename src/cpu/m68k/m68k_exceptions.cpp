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
    PushFrame(c, PcAddr(M68kHost.pc), 0xFF, 0);
    M68kPcToHost(Rd32(vector));
    return 34;
}

static M68kStep Raise(M68kContext* c, const u8* pc, u32 vector) {
    M68kHost.pc = pc;
    u32 cost = M68kException(c, vector);
    return {M68kHost.pc, cost};
}

// These four stack the address of the opcode itself.
M68kStep M68kExceptionIllegal(M68kContext* c, u32, const u8* pc) { return Raise(c, pc - 2, 0x010); }
M68kStep M68kExceptionLineA(M68kContext* c, u32, const u8* pc) { return Raise(c, pc - 2, 0x028); }
M68kStep M68kExceptionLineF(M68kContext* c, u32, const u8* pc) { return Raise(c, pc - 2, 0x02C); }
M68kStep M68kExceptionPrivilege(M68kContext* c, u32, const u8* pc) { return Raise(c, pc - 2, 0x020); }
M68kStep M68kExceptionTrap(M68kContext* c, u32 op, const u8* pc) {
    return Raise(c, pc, 0x080 + 4 * (op & 15));
}
M68kStep M68kExceptionChk(M68kContext* c, const u8* pc) { return Raise(c, pc, 0x018); }
M68kStep M68kExceptionTrapv(M68kContext* c, const u8* pc) { return Raise(c, pc, 0x01C); }
M68kStep M68kExceptionZeroDivide(M68kContext* c, const u8* pc) { return Raise(c, pc, 0x014); }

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
    u32 pc = PcAddr(M68kHost.pc);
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

u32 M68kIndexEa(M68kContext* c, u32 base) { return IndexEa(c, base, M68kHost.pc); }
