// The SSP1601 assembler against the instruction encodings, form by form, and its
// refusal of damaged sources.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/endian.h"
#include "common/types.h"

namespace {

#ifdef DRAVIK_PYTHON
// Assembles the lines at .org 0x400; false when the assembler refuses them.
bool Assemble(const std::string& name, const std::string& body, std::vector<u16>* words) {
    // The source and the output both take their path from the name, so two calls need different
    // names or one overwrites the other's files. Both files stay in the build directory
    // afterwards.
    std::string base = std::string(DRAVIK_BINARY_DIR) + "/ssp_as_" + name;
    FILE* f = fopen((base + ".ssp").c_str(), "w");
    if (!f) return false;
    fputs(("        .org 0x400\n" + body).c_str(), f);
    fclose(f);
    // Removing the last run's output first keeps stale words from being read if the assembler
    // reports success without writing a file.
    std::remove((base + ".bin").c_str());
    std::string cmd = std::string("\"") + DRAVIK_PYTHON + "\" \"" + DRAVIK_SOURCE_DIR +
                      "/tools/ssp_as/ssp_as.py\" \"" + base + ".ssp\" -o \"" + base + ".bin\" 2>/dev/null";
    // Any non-zero status counts as a refusal, so a script that cannot start looks the same as a
    // rejected source.
    if (std::system(cmd.c_str()) != 0) return false;
    f = fopen((base + ".bin").c_str(), "rb");
    if (!f) return false;
    // The caller's vector is emptied only here, so a refusal leaves its old contents in place.
    words->clear();
    // The output is big-endian, two bytes a word: 0x08 then 0xE0 gives 0x08E0. A lone last byte
    // ends the loop and is dropped.
    u8 b[2];
    while (fread(b, 1, 2, f) == 2) words->push_back(ReadBe16(b));
    fclose(f);
    return true;
}
#endif

TEST(SspAssembler, EveryFormEncodes) {
#ifndef DRAVIK_PYTHON
    GTEST_SKIP() << "python3 was not found";
#else
    struct Case {
        const char* source;
        std::vector<u16> words;
    };
    // Order matters for the last case, whose label depends on everything before it. The earlier
    // cases take 47 words and the .dw three, so the label is 0x400 + 50 = 0x432. One more
    // single-word case ahead of it would make that 0x433.
    const Case cases[] = {
        {"ld X, Y", {0x0012}},
        {"ld -, AL", {0x000F}},
        {"ld A, P", {0x0037}},
        {"ld PC, STACK", {0x0065}},
        {"ret", {0x0065}},
        {"ld X, (r0)", {0x0210}},
        {"ld Y, (r5+!)", {0x0325}},
        {"ld AL, (r2-)", {0x02FA}},
        {"ld ST, (r6+)", {0x034E}},
        {"ld X, (r3:2)", {0x021B}},
        {"ld (r1+), A", {0x043D}},
        {"ld A, [0x1F3]", {0x07F3}},
        {"ld [0x012], A", {0x0E12}},
        {"ld [0x112], A", {0x0F12}},
        {"ld PMC, #0x0818", {0x08E0, 0x0818}},
        {"ld Y, ((r7))", {0x0B23}},
        {"ld (r4+!), #-1", {0x0D04, 0xFFFF}},
        {"ld X, r5", {0x1311}},
        {"ld r2, AL", {0x14F2}},
        {"ld r6, #0x7F", {0x1E7F}},
        {"ld XST, (A)", {0x4AB0}},
        {"call 0x1234", {0x4800, 0x1234}},
        {"call z=1, 0x0400", {0x4950, 0x0400}},
        {"bra n=0, 0x0401", {0x4C70, 0x0401}},
        {"bra c3=1, 0x0402", {0x4D30, 0x0402}},
        {"mod shr", {0x9002}},
        {"mod z=0, neg", {0x9056}},
        {"mod n=1, abs", {0x9177}},
        {"mpys (r0+), (r4+!)", {0x364C}},
        {"mpya (r1), (r6-)", {0x96A1}},
        {"mld (r3:1), (r7:3)", {0xB6F7}},
        {"sub A, X", {0x2001}},
        {"cmp A, (r4)", {0x6300}},
        {"add A, [0x105]", {0x8705}},
        {"and A, #0xFF00", {0xA800, 0xFF00}},
        {"or A, ((r1+!))", {0xCA05}},
        {"eor A, r6", {0xF302}},
        {"subi A, #0x12", {0x3812}},
        {"addi A, #1", {0x9801}},
        {"nop", {0x0000}},
        {".dw 1, 0x8000, label\nlabel:", {0x0001, 0x8000, 0x0432}},  // label: the word after these, 0x432
    };
    // One source, one statement a line; each case's words follow the last one's.
    std::string source;
    for (const Case& c : cases) source += std::string("        ") + c.source + "\n";
    std::vector<u16> words;
    ASSERT_TRUE(Assemble("forms", source, &words));
    size_t at = 0;
    for (const Case& c : cases) {
        // The slice below would run past the end of the vector if the output were short, so this
        // check has to stop the test. An encoding of the wrong length also shifts every later
        // case, which makes the first failure the one to look at.
        ASSERT_LE(at + c.words.size(), words.size()) << c.source;
        EXPECT_EQ(std::vector<u16>(words.begin() + at, words.begin() + at + c.words.size()), c.words)
            << c.source;
        at += c.words.size();
    }
    // Catches words left over after the last case, which the loop does not look at.
    EXPECT_EQ(at, words.size());
#endif
}

TEST(SspAssembler, RefusesDamagedSources) {
#ifndef DRAVIK_PYTHON
    GTEST_SKIP() << "python3 was not found";
#else
    const char* const bad[] = {
        "",                 // no code
        "ld X, (r8)",       // no such pointer
        "ld [0x200], A",    // RAM address beyond 9 bits
        "bra z=2, 0x400",   // no such condition
        "mpys (r4), (r0)",  // banks swapped
        "add X, Y",         // the ALU works on A
        "frob A",           // unknown instruction
        "bra nowhere",      // unknown label
        "x:\nx:",           // a label twice
    };
    // The number gives each source its own files, bad0 to bad8.
    int n = 0;
    for (const char* source : bad) {
        std::vector<u16> words;
        // EveryFormEncodes must pass for this to mean much, since an assembler that never runs
        // also gives false here.
        EXPECT_FALSE(Assemble("bad" + std::to_string(n++), std::string(source) + "\n", &words)) << source;
    }
#endif
}

}  // namespace
