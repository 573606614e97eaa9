// Wait loops: a CPU that waits for the other one, the 68000 or the display reads a
// register, tests it and branches back until it changes. During a run nothing but the
// running CPU acts, so once such a loop has gone round and come back with the same
// registers, every further pass repeats the last one exactly, at the same cost, until the
// run's end: the passes the budget leaves room for are charged at once and the last ones
// run as they would.
#include <climits>

#include "cpu/sh2/sh2_internal.h"

bool Sh2SkipWaitLoops = true;
u64 Sh2WaitLoopCyclesSkipped = 0;

namespace {

// Longest loop looked at, in opcodes (the branch and its slot included).
constexpr u32 kMaxLoop = 16;

// What a pass may do: loads, register arithmetic and tests, nothing that stores, moves
// the PC, or sets a register the watch does not compare.
const char* const kLoopInstructions[] = {
    "MOV #imm,Rn",
    "MOV.W @(disp,PC),Rn",
    "MOV.L @(disp,PC),Rn",
    "MOVA @(disp,PC),R0",
    "MOV Rm,Rn",
    "MOV.B @Rm,Rn",
    "MOV.W @Rm,Rn",
    "MOV.L @Rm,Rn",
    "MOV.B @Rm+,Rn",
    "MOV.W @Rm+,Rn",
    "MOV.L @Rm+,Rn",
    "MOV.B @(disp,Rm),R0",
    "MOV.W @(disp,Rm),R0",
    "MOV.L @(disp,Rm),Rn",
    "MOV.B @(R0,Rm),Rn",
    "MOV.W @(R0,Rm),Rn",
    "MOV.L @(R0,Rm),Rn",
    "MOV.B @(disp,GBR),R0",
    "MOV.W @(disp,GBR),R0",
    "MOV.L @(disp,GBR),R0",
    "MOVT Rn",
    "SWAP.B Rm,Rn",
    "SWAP.W Rm,Rn",
    "XTRCT Rm,Rn",
    "ADD Rm,Rn",
    "ADD #imm,Rn",
    "ADDC Rm,Rn",
    "ADDV Rm,Rn",
    "SUB Rm,Rn",
    "SUBC Rm,Rn",
    "SUBV Rm,Rn",
    "NEG Rm,Rn",
    "NEGC Rm,Rn",
    "DT Rn",
    "CMP/EQ #imm,R0",
    "CMP/EQ Rm,Rn",
    "CMP/HS Rm,Rn",
    "CMP/GE Rm,Rn",
    "CMP/HI Rm,Rn",
    "CMP/GT Rm,Rn",
    "CMP/PZ Rn",
    "CMP/PL Rn",
    "CMP/STR Rm,Rn",
    "EXTS.B Rm,Rn",
    "EXTS.W Rm,Rn",
    "EXTU.B Rm,Rn",
    "EXTU.W Rm,Rn",
    "AND Rm,Rn",
    "AND #imm,R0",
    "OR Rm,Rn",
    "OR #imm,R0",
    "XOR Rm,Rn",
    "XOR #imm,R0",
    "NOT Rm,Rn",
    "TST Rm,Rn",
    "TST #imm,R0",
    "TST.B #imm,@(R0,GBR)",
    "ROTL Rn",
    "ROTR Rn",
    "ROTCL Rn",
    "ROTCR Rn",
    "SHAL Rn",
    "SHAR Rn",
    "SHLL Rn",
    "SHLR Rn",
    "SHLL2 Rn",
    "SHLR2 Rn",
    "SHLL8 Rn",
    "SHLR8 Rn",
    "SHLL16 Rn",
    "SHLR16 Rn",
    "CLRT",
    "SETT",
    "NOP",
    "STC SR,Rn",
    "STC GBR,Rn",
    "STC VBR,Rn",
    "STS MACH,Rn",
    "STS MACL,Rn",
    "STS PR,Rn",
};

u8 loopWords[65536 / 8];
bool loopWordsBuilt = false;

bool LoopWord(u32 index) { return (loopWords[index >> 3] >> (index & 7)) & 1; }

// The loop from `target` to before `end` lies in the current block and holds nothing but
// the branch at `branch` and words a pass may hold.
bool PlainLoop(const u8* target, const u8* branch, const u8* end) {
    if (target < Sh2Host.base || end > Sh2Host.limit + 2 || end - target > (ptrdiff_t)(2 * kMaxLoop))
        return false;
    if (!loopWordsBuilt) {
        Sh2MarkWords(kLoopInstructions, sizeof kLoopInstructions / sizeof *kLoopInstructions, loopWords);
        loopWordsBuilt = true;
    }
    for (const u8* p = target; p < end; p += 2)
        if (p != branch && !LoopWord(sh2::FetchIndex(p))) return false;
    return true;
}

bool SameRegisters(const Sh2Context* c) {
    u32 diff = c->waitT ^ c->t;
    for (u32 i = 0; i < 16; i++) diff |= c->waitRegs[i] ^ c->r[i];
    return !diff;
}

void Watch(Sh2Context* c, const u8* branch, s32 budget) {
    c->waitBranch = branch;
    c->waitBudget = budget;
    c->waitFloor = INT_MIN;
    c->waitT = c->t;
    for (u32 i = 0; i < 16; i++) c->waitRegs[i] = c->r[i];
}

}  // namespace

s32 Sh2WaitLoopSkip(Sh2Context* c, const u8* target, const u8* branch, const u8* end, s32 budget) {
    c->waitRead = 0;
    if (!Sh2SkipWaitLoops || target > branch) return 0;
    // One pass since the branch last went back, and the same registers: a pass of this
    // cost repeats while the reads hold.
    if (c->waitBranch == branch && SameRegisters(c)) {
        const s32 pass = c->waitBudget - budget;
        const s32 floor = c->waitFloor > 0 ? c->waitFloor : 0;
        if (pass > 0 && budget - floor >= pass && PlainLoop(target, branch, end)) {
            const s32 skip = (budget - floor) / pass * pass;
            Sh2WaitLoopCyclesSkipped += (u32)skip;
            Watch(c, branch, budget - skip);
            return skip;
        }
    }
    Watch(c, branch, budget);
    return 0;
}
