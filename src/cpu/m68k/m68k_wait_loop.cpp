// Wait loops: a program that waits for its interrupt handler reads a flag in RAM and
// branches back to the read until the handler has changed it. During a run nothing but
// the running processor changes the map's quiet memory (the other processors, the DMA
// and the interrupts act between runs), so once such a loop has gone round with no
// request pending, every further pass repeats the last exactly: the passes the budget
// leaves room for are charged at once, and the last ones run as they would. A main loop
// that only counts its passes on quiet memory or a register is skipped the same way.
#include "cpu/m68k/m68k_internal.h"

using namespace m68k;

namespace {

// The operand address of a test instruction at `op`, whose extension words for the
// operand start at `ext`; false for a mode that is no plain memory read (registers,
// immediates, the stepping modes, the PC-relative ones).
bool OperandAddress(const M68kContext* c, u32 op, const u8* ext, u32* address) {
    const u32 reg = op & 7;
    switch (ModeOf(op & 0x3F)) {
        case kInd: *address = c->a[reg]; return true;
        case kDisp: *address = c->a[reg] + (u32)(s32)(s16)Fetch16(ext); return true;
        case kIndex: *address = IndexEa(c, c->a[reg], ext); return true;
        case kAbsW: *address = (u32)(s32)(s16)Fetch16(ext); return true;
        case kAbsL: *address = Fetch32(ext); return true;
        default: return false;
    }
}

// The operand size and where its extension words start, for an instruction that only
// reads its operand and sets the flags (TST, CMPI, BTST, CMP and CMPA); 0 for any other.
u32 TestForm(u32 op, const u8* pc, const u8** ext) {
    const u32 size = (op >> 6) & 3;
    *ext = pc;
    if ((op & 0xFF00) == 0x4A00 && size != 3) return 1u << size;  // TST
    if ((op & 0xFF00) == 0x0C00 && size != 3) {                   // CMPI
        *ext = pc + (size == 2 ? 4 : 2);
        return 1u << size;
    }
    if ((op & 0xFFC0) == 0x0800) {  // BTST #n
        *ext = pc + 2;
        return 1;
    }
    if ((op & 0xF1C0) == 0x0100 && (op & 0x38) != 0x08) return 1;  // BTST Dn (not MOVEP)
    if ((op & 0xF000) == 0xB000) {
        const u32 mode = (op >> 6) & 7;
        if (mode < 3) return 1u << mode;                       // CMP
        if (mode == 3 || mode == 7) return mode == 3 ? 2 : 4;  // CMPA
    }
    return 0;
}

const CpuQuietRange& QuietOf(const M68kContext* c) {
    return M68kMaps[c->map < M68kMapCount ? c->map : 0].quiet;
}

// An access that wraps past 0xFFFFFF ends past any quiet memory.
bool Quiet(const M68kContext* c, u32 address, u32 size) {
    return CpuQuietHolds(QuietOf(c), address & 0xFFFFFF, size);
}

u32 ReadSized(u32 address, u32 size) {
    return size == 1 ? Rd8(address) : size == 2 ? Rd16(address) : Rd32(address);
}

void WriteSized(u32 address, u32 size, u32 value) {
    if (size == 1)
        Wr8(address, value);
    else if (size == 2)
        Wr16(address, value);
    else
        Wr32(address, value);
}

// A loop that only counts (ADDQ or SUBQ on a register or on quiet memory, the branch back
// always taken, as a main loop that counts its passes while the interrupts do the work):
// every pass adds the same amount. The passes the budget leaves room for are added at once.
// False when the instruction at `pc` (past the opcode op) is of no such form.
bool SkipCountingLoop(M68kContext* c, u32 op, const u8* pc, const u8* branch, u32 cost) {
    const u32 sizeCode = (op >> 6) & 3;
    if ((op & 0xF000) != 0x5000 || sizeCode == 3) return false;
    const u32 size = 1u << sizeCode, reg = op & 7;
    const int mode = ModeOf(op & 0x3F);
    u32 address = 0;
    if (mode == kAn && size == 1) return false;  // no such instruction
    if (mode != kDn && mode != kAn) {
        if (!OperandAddress(c, op, pc, &address)) return false;
        // A count that would rewrite the loop's own code is left to run.
        const u32 code = PcAddr(pc - 2) & 0xFFFFFF, codeEnd = code + (u32)(branch + 2 - (pc - 2));
        if ((address & 0xFFFFFF) < codeEnd && code < (address & 0xFFFFFF) + size) return false;
        if (!Quiet(c, address, size)) return true;
    }
    u32& regValue = mode == kDn ? c->d[reg] : c->a[reg];
    const u32 mask = size == 4 || mode == kAn ? ~0u : (1u << 8 * size) - 1;
    auto read = [&] { return mode == kDn || mode == kAn ? regValue & mask : ReadSized(address, size); };
    auto write = [&](u32 value) {
        if (mode == kDn || mode == kAn)
            regValue = (regValue & ~mask) | (value & mask);
        else
            WriteSized(address, size, value);
    };
    // The length and cost of an ADDQ or SUBQ follow from its opcode alone: one pass run
    // and undone gives them, kept for the next look at the same opcode.
    static u32 probedOp = ~0u, probedLength, probedCost;
    if (op != probedOp) {
        const u32 before = read();
        const u8 flags = c->ccr;
        const M68kStep s = M68kOpcodeTable[op](c, op, pc);
        write(before);
        c->ccr = flags;
        probedOp = op;
        probedLength = (u32)(s.pc - pc);
        probedCost = s.cost;
    }
    if (pc + probedLength != branch) return false;
    const u32 period = cost + probedCost;
    const s32 left = c->cycles - (s32)cost;
    if (left < (s32)period) return true;
    const u32 passes = (u32)left / period;
    c->cycles -= (s32)(passes * period);
    M68kWaitLoopCyclesSkipped += passes * period;
    // The flags stay: the budget left after the branch is not negative, so the count runs
    // once more before the slice can end, and sets them.
    const u32 step = passes * M68kQuickDataTable[(op >> 9) & 7], before = read();
    write(op & 0x100 ? before - step : before + step);
    return true;
}

}  // namespace

const u8* M68kNotWaitLoop;
bool M68kSkipWaitLoops = true;
u64 M68kWaitLoopCyclesSkipped = 0;

bool M68kIdleBranch(M68kContext* c) {
    if (!M68kSkipWaitLoops || CpuQuietNone(QuietOf(c)) || c->pending) return false;
    const s32 left = c->cycles % 10 - 10;  // not negative before
    M68kWaitLoopCyclesSkipped += (u32)(c->cycles - left);
    c->cycles = left;
    return true;
}

void M68kSkipWaitLoop(M68kContext* c, const u8* target, const u8* branch, u32 cost) {
    // A map without quiet memory may be run in lock step, where the budget is not charged
    // inside instructions: no loop is skipped there, not even a branch to itself.
    if (!M68kSkipWaitLoops || CpuQuietNone(QuietOf(c)) || c->pending || target < M68kHost.start) return;
    const u32 cond = (u32)branch[0] & 15;
    u32 period = cost;
    const u8 flags = c->ccr;
    if (target != branch) {
        // The test before the branch: its operand must be quiet memory and its result
        // must take the branch again.
        const u8* pc = target;
        const u32 op = Fetch16(pc);
        const u8* ext;
        const u32 size = TestForm(op, pc, &ext);
        u32 address;
        if (!size) {
            if (cond != 0 || !SkipCountingLoop(c, op, pc, branch, cost)) M68kNotWaitLoop = target;
            return;
        }
        if (!OperandAddress(c, op, ext, &address)) {
            M68kNotWaitLoop = target;
            return;
        }
        if (!Quiet(c, address, size)) return;
        const M68kStep s = M68kOpcodeTable[op](c, op, pc);
        if (s.pc != branch || !M68kTestCondition(c, cond)) {
            c->ccr = flags;
            if (s.pc != branch) M68kNotWaitLoop = target;
            return;
        }
        period += s.cost;
    }
    // The budget once this branch is charged, and the whole passes it leaves room for.
    // Without one the test has not run yet: its flags are not there before it.
    const s32 left = c->cycles - (s32)cost;
    if (left < (s32)period) {
        c->ccr = flags;
        return;
    }
    const s32 skip = left / (s32)period * (s32)period;
    c->cycles -= skip;
    M68kWaitLoopCyclesSkipped += (u32)skip;
}
