// The opcode table against its counts and against an independent disassembler.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include <unistd.h>

#include "cpu/sh2/sh2.h"

namespace {

// Swaps the two bytes of a 16-bit opcode, so 0x8BFD becomes 0xFD8B. This is the index a
// little-endian host gets by loading a big-endian opcode without swapping it.
u32 IndexOf(u32 opcode) { return (opcode & 0xFF) << 8 | opcode >> 8; }

TEST(Sh2Table, CountsOfRoutinesAndUndefinedWords) {
    const Sh2TableStats* s = Sh2GetTableStats();
    EXPECT_EQ(s->distinctRoutines, 149u);
    EXPECT_EQ(s->undefinedWords, 11784u);
    // Patterns that overlapped would count some words twice.
    u32 undefined = 0;
    // The set also takes in Sh2OpUndefined, so the 149 routines include that handler.
    std::set<Sh2Handler> routines;
    for (u32 i = 0; i < 65536; i++) {
        undefined += Sh2OpcodeTable[i] == Sh2OpUndefined;
        routines.insert(Sh2OpcodeTable[i]);
    }
    EXPECT_EQ(undefined, 11784u);
    // With 11784 undefined words, the defined count has to be 53752. The loop recounts from the
    // table itself, independently of the reported statistics.
    EXPECT_EQ(s->definedWords + undefined, 65536u);
    EXPECT_EQ(routines.size(), 149u);
}

// The table is indexed by the swapped word: one entry per operand form checked by name.
TEST(Sh2Table, SwappedIndexReachesTheInstruction) {
    struct Case {
        u16 opcode;
        const char* name;
    };
    const Case cases[] = {
        {0x0009, "NOP"},
        {0x6123, "MOV Rm,Rn"},
        {0x8BFD, "BF label"},
        {0x4110, "DT Rn"},
        {0xC320, "TRAPA #imm"},
        {0x001B, "SLEEP"},
        {0x002B, "RTE"},
        {0x412B, "JMP @Rm"},
        {0x0123, "BRAF Rm"},
        {0xD1FF, "MOV.L @(disp,PC),Rn"},
        {0x80F1, "MOV.B R0,@(disp,Rn)"},
        {0x4F0F, "MAC.W @Rm+,@Rn+"},
    };
    Sh2BuildOpcodeTable();
    for (const Case& k : cases) {
        ASSERT_NE(Sh2InstructionName(k.opcode), nullptr) << std::hex << k.opcode;
        EXPECT_STREQ(Sh2InstructionName(k.opcode), k.name);
        // The name lookup takes the opcode as written, while the table needs the swapped index;
        // checking both ties the two together.
        EXPECT_NE(Sh2OpcodeTable[IndexOf(k.opcode)], Sh2OpUndefined) << std::hex << k.opcode;
    }
    // Some of these are instructions on later SuperH parts, such as 0x400C, which is SHAD from the
    // SH-3 on. They must stay undefined for the SH-2.
    for (u16 undefined : {0x0000, 0xFFFF, 0xF000, 0x0048, 0x4083, 0x400C}) {
        EXPECT_EQ(Sh2InstructionName(undefined), nullptr);
        EXPECT_EQ(Sh2OpcodeTable[IndexOf(undefined)], Sh2OpUndefined) << std::hex << undefined;
    }
}

// sh-elf-objdump for the SH-2 prints ".word" for every word it does not decode.
TEST(Sh2Table, UndefinedWordsAgreeWithTheDisassembler) {
    const char* objdump = DRAVIK_SH_OBJDUMP;
    if (!objdump[0] || strstr(objdump, "NOTFOUND")) GTEST_SKIP() << "sh-elf-objdump not installed";
    Sh2BuildOpcodeTable();
    // One file per process: this test's twin in the other dispatch form runs at the same time.
    std::string bin =
        std::string(DRAVIK_BINARY_DIR) + "/generated/sh2/all_words." + std::to_string(getpid()) + ".bin";
    std::string dir = std::string(DRAVIK_BINARY_DIR) + "/generated/sh2";
    std::string mk = "mkdir -p '" + dir + "'";
    ASSERT_EQ(system(mk.c_str()), 0);
    FILE* f = fopen(bin.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    for (u32 w = 0; w < 65536; w++) {
        // Bytes go out high first to match -EB. Word w lands at address 2 * w, so halving a listed
        // address gives the opcode back: 0x117FA is 0x8BFD.
        u8 b[2] = {(u8)(w >> 8), (u8)w};
        fwrite(b, 1, 2, f);
    }
    // Closing flushes the file, which has to happen before objdump opens it.
    fclose(f);
    std::string cmd = std::string("'") + objdump + "' -D -b binary -m sh2 -EB '" + bin + "'";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::set<u32> listed;
    char line[256];
    u32 lines = 0;
    while (fgets(line, sizeof line, p)) {
        unsigned address;
        // The tab test is needed because sscanf returns 1 once it has read a hex number, even
        // without the colon: a heading starting with "Disassembly" would match on its D.
        if (sscanf(line, " %x:", &address) != 1 || !strchr(line, '\t')) continue;
        lines++;
        if (strstr(line, ".word")) listed.insert(address / 2);
    }
    ASSERT_EQ(pclose(p), 0);
    remove(bin.c_str());
    // Each word needs a line of its own, since one missing from the listing would be taken as
    // decoded by objdump.
    ASSERT_EQ(lines, 65536u);
    u32 disagree = 0;
    for (u32 w = 0; w < 65536; w++) {
        bool ours = Sh2OpcodeTable[IndexOf(w)] == Sh2OpUndefined;
        bool theirs = listed.count(w) != 0;
        // The counter advances only on a mismatch, so the first ten are printed and the rest are
        // just counted.
        if (ours != theirs && disagree++ < 10) ADD_FAILURE() << std::hex << "word " << w << " ours " << ours;
    }
    EXPECT_EQ(disagree, 0u);
    EXPECT_EQ(listed.size(), 11784u);
}

}  // namespace
