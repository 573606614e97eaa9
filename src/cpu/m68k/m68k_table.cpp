// Builds the 65,536-entry opcode table at start-up and keeps its bookkeeping.
#include <algorithm>
#include <cstring>

#include "cpu/m68k/m68k_internal.h"

M68kHandler M68kOpcodeTable[65536];

static const u32 kKeyNone = 0xFFFFFFFFu;

struct M68kTableBuilder {
    u32 keys[65536];  // routine key per word; kKeyNone = one of the three entries
};

static M68kTableBuilder builder;
static M68kTableStats stats;
bool M68kTableBuilt = false;

void M68kTableSet(M68kTableBuilder& b, u32 opcode, M68kHandler h, u32 key) {
    M68kOpcodeTable[opcode & 0xFFFF] = h;
    b.keys[opcode & 0xFFFF] = key;
}

void M68kBuildOpcodeTable() {
    if (M68kTableBuilt) return;
    M68kTableBuilt = true;
    for (u32 op = 0; op < 65536; op++) {
        M68kHandler h = M68kExceptionIllegal;
        if ((op >> 12) == 0xA)
            h = M68kExceptionLineA;
        else if ((op >> 12) == 0xF)
            h = M68kExceptionLineF;
        M68kOpcodeTable[op] = h;
        builder.keys[op] = kKeyNone;
    }
    M68kBuildLine0(builder);
    M68kBuildMove(builder);
    M68kBuildLine4(builder);
    M68kBuildQuickBranch(builder);
    M68kBuildArith(builder);
    M68kBuildLogic(builder);
    M68kBuildShift(builder);

    // Bookkeeping: words per kind and distinct routines (by key, per line and overall).
    memset(&stats, 0, sizeof stats);
    static u32 sorted[65536];
    u32 n = 0;
    for (u32 op = 0; op < 65536; op++) {
        if (builder.keys[op] != kKeyNone) {
            stats.handledWords++;
            sorted[n++] = ((op >> 12) << 28) | (builder.keys[op] & 0x0FFFFFFF);
        } else if ((op >> 12) == 0xA) {
            stats.lineAWords++;
        } else if ((op >> 12) == 0xF) {
            stats.lineFWords++;
        } else {
            stats.illegalWords++;
        }
    }
    std::sort(sorted, sorted + n);
    u32 distinctKeys = 0;
    static u32 plain[65536];
    for (u32 i = 0; i < n; i++) {
        if (i == 0 || sorted[i] != sorted[i - 1]) stats.lineHandlers[sorted[i] >> 28]++;
        plain[i] = sorted[i] & 0x0FFFFFFF;
    }
    // A routine could in principle serve two lines; count it once overall.
    std::sort(plain, plain + n);
    for (u32 i = 0; i < n; i++)
        if (i == 0 || plain[i] != plain[i - 1]) distinctKeys++;
    stats.distinctRoutines = distinctKeys + 3;
}

const M68kTableStats* M68kGetTableStats() {
    M68kBuildOpcodeTable();
    return &stats;
}
