// Builds the 65,536-entry opcode table from the instruction patterns.
#include <cstring>

#include "cpu/sh2/sh2_internal.h"

// Two tables take every 16-bit word to its routine, one for normal execution and one for opcodes
// run as a delay slot. Both are indexed by the opcode with its bytes swapped, so NOP, 0x0009, sits
// at 0x0900. The builder first fills them with Sh2OpUndefined, then lays each family's definitions
// over that. Name lookup and word marking work from the patterns alone and need no built table.
Sh2Handler Sh2OpcodeTable[65536];
Sh2Handler Sh2SlotTable[65536];
bool Sh2TableBuilt = false;
static Sh2TableStats stats;

namespace {

// The count is held by address because it is defined in another unit; it is read when a family is
// walked.
struct Family {
    const Sh2OpDef* ops;
    const u32* count;
};
const Family kFamilies[] = {
    {Sh2MoveOps, &Sh2MoveOpCount},
    {Sh2AluOps, &Sh2AluOpCount},
    {Sh2BranchOps, &Sh2BranchOpCount},
    {Sh2SystemOps, &Sh2SystemOpCount},
};

// Fixed bits of a pattern: '0' and '1' fix a bit, letters are operand fields.
void MaskOf(const char* pattern, u32* mask, u32* value) {
    *mask = *value = 0;
    // The leftmost character is bit 15, so "0100mmmm00001110" gives mask 0xF0FF and value 0x400E.
    for (u32 i = 0; i < 16; i++) {
        u32 bit = 0x8000u >> i;
        if (pattern[i] == '0' || pattern[i] == '1') *mask |= bit;
        if (pattern[i] == '1') *value |= bit;
    }
}

const Sh2OpDef* Find(u16 opcode) {
    for (const Family& f : kFamilies) {
        for (u32 i = 0; i < *f.count; i++) {
            u32 mask, value;
            MaskOf(f.ops[i].pattern, &mask, &value);
            if ((opcode & mask) == value) return &f.ops[i];
        }
    }
    return nullptr;
}

}  // namespace

// Every word that fits the pattern of `d`, by table index.
template <typename Fn>
static void ForEachWord(const Sh2OpDef& d, Fn fn) {
    u32 mask, value;
    MaskOf(d.pattern, &mask, &value);
    // Walk the free bits.
    const u32 free = ~mask & 0xFFFF;
    // Subtracting the free mask carries across the fixed bits: with free 0x0F00, sub goes 0,
    // 0x100, up to 0xF00, then back to 0, which ends the loop. A pattern without free bits still
    // gets its one call.
    u32 sub = 0;
    do {
        const u32 opcode = value | sub;
        fn((opcode & 0xFF) << 8 | opcode >> 8);
        sub = (sub - free) & free;
    } while (sub);
}

void Sh2BuildOpcodeTable() {
    if (Sh2TableBuilt) return;
    Sh2TableBuilt = true;
    for (u32 i = 0; i < 65536; i++) Sh2OpcodeTable[i] = Sh2SlotTable[i] = Sh2OpUndefined;
    memset(&stats, 0, sizeof stats);
    for (const Family& f : kFamilies) {
        for (u32 i = 0; i < *f.count; i++) {
            const Sh2OpDef& d = f.ops[i];
            // The displacement's sign: the top bit of its field.
            const char* disp = strchr(d.pattern, 'd');
            // With eight fixed bits and then the displacement, this is 0x80. A sign of 0 always
            // selects the plain handler.
            const u32 sign = d.backHandler && disp ? 0x8000u >> (disp - d.pattern) : 0;
            ForEachWord(d, [&d, sign](u32 index) {
                const u32 opcode = (index & 0xFF) << 8 | index >> 8;
                const Sh2Handler h = opcode & sign ? d.backHandler : d.handler;
                Sh2OpcodeTable[index] = h;
                Sh2SlotTable[index] = d.slotHandler ? d.slotHandler : h;
                // Patterns must not overlap: a shared word would be counted twice and keep the
                // later routine, while Find returns the earlier definition.
                stats.definedWords++;
            });
            stats.distinctRoutines += d.backHandler ? 2 : 1;
        }
    }
    stats.undefinedWords = 65536 - stats.definedWords;
    stats.distinctRoutines++;  // Sh2OpUndefined
}

// Only sets bits, so the caller supplies 8192 cleared bytes. A name that matches no definition
// exactly marks nothing, without any error.
void Sh2MarkWords(const char* const* names, u32 count, u8* bits) {
    for (const Family& f : kFamilies)
        for (u32 i = 0; i < *f.count; i++)
            for (u32 n = 0; n < count; n++)
                if (!strcmp(f.ops[i].name, names[n]))
                    ForEachWord(f.ops[i], [bits](u32 index) { bits[index >> 3] |= (u8)(1u << (index & 7)); });
}

const Sh2TableStats* Sh2GetTableStats() {
    Sh2BuildOpcodeTable();
    return &stats;
}

const char* Sh2InstructionName(u16 opcode) {
    const Sh2OpDef* d = Find(opcode);
    return d ? d->name : nullptr;
}
