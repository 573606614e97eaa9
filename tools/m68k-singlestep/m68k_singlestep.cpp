// Single-step harness: loads each recorded 68000 state into the flat test map, runs one
// instruction (budget 0) and compares registers, SR, PC and RAM with the recorded result.
//
//   m68k-singlestep [-v] FILE_OR_FOLDER...
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/endian.h"
#include "cpu/m68k/m68k.h"
#include "flat_maps/m68k_test_map.h"
#include "singlestep/singlestep_files.h"

namespace {

// A7 has no slot of its own: it is usp or ssp, whichever the S bit of sr selects. Each ram entry
// is an address with the big-endian word stored there.
struct State {
    u32 d[8], a[7], usp, ssp, sr, pc;
    u32 prefetch[2];
    std::vector<std::pair<u32, u16>> ram;
};

struct Test {
    std::string name;
    State initial, final;
    u32 cycles = 0;
    bool addressError = false;
};

// Takes one state off the reader: an ignored word, the marker, the registers, two prefetch words,
// then the counted RAM list. False means a wrong marker, an oversized list or a reader that ran
// out.
bool ReadState(SingleStepReader& r, State& s) {
    r.U32();
    if (r.U32() != 0x01234567) return false;
    // This table fixes the order in the file: D0-D7, A0-A6, USP, SSP, SR, PC, which is 8 + 7 + 4 =
    // 19 values. Reordering it would load registers with each other's values.
    u32* regs[19];
    for (int i = 0; i < 8; i++) regs[i] = &s.d[i];
    for (int i = 0; i < 7; i++) regs[8 + i] = &s.a[i];
    regs[15] = &s.usp;
    regs[16] = &s.ssp;
    regs[17] = &s.sr;
    regs[18] = &s.pc;
    for (u32* v : regs) *v = r.U32();
    s.prefetch[0] = r.U32();
    s.prefetch[1] = r.U32();
    u32 n = r.U32();
    // The count comes from the file, so it is bounded before the loop; the loop also ends as soon
    // as the reader fails.
    if (n > 0x100000) return false;
    s.ram.clear();
    for (u32 i = 0; i < n && r.ok; i++) {
        u32 addr = r.U32();
        u16 w = r.U16();
        s.ram.push_back({addr, w});
    }
    return r.ok;
}

bool ReadTest(SingleStepReader& r, Test& t) {
    r.U32();
    if (r.U32() != 0xABC12367) return false;
    r.U32();
    if (r.U32() != 0x89ABCDEF) return false;
    u32 len = r.U32();
    // The name is copied straight from the buffer, so its length is checked against the bytes left
    // first.
    if ((u32)(r.end - r.p) < len) return false;
    t.name.assign((const char*)r.p, len);
    r.p += len;
    if (!ReadState(r, t.initial) || !ReadState(r, t.final)) return false;
    r.U32();
    if (r.U32() != 0x456789AB) return false;
    t.cycles = r.U32();
    u32 n = r.U32();
    t.addressError = false;
    for (u32 i = 0; i < n && r.ok; i++) {
        u8 kind = r.U8();
        r.U32();
        // Every entry must be consumed in full or the next test starts at the wrong byte: kind 0
        // takes 1 + 4 = 5 bytes, the others 5 + 20 = 25.
        if (kind != 0) {
            for (int k = 0; k < 5; k++) r.U32();
        }
        if (kind == 4 || kind == 5) t.addressError = true;
    }
    return r.ok;
}

// Classes the system does not model: the test is skipped.
const char* SkipReason(const Test& t) {
    if (t.addressError) return "address error (odd word and long accesses simply proceed here)";
    return nullptr;
}

// Where this system deliberately differs from the chip, the named parts of the result are
// left out of the comparison, each for its reason. SR bits in the chip's layout.
enum : u32 { kC = 0x01, kV = 0x02, kZ = 0x04, kN = 0x08, kX = 0x10 };

// What Compare leaves out for one test. The ccr bits are bits to ignore, not bits to keep.
struct Mask {
    u32 ccr = 0;           // SR bits not compared (also in a stacked SR)
    bool a7 = false;       // A7 not compared
    int resultReg = -1;    // data register whose low byte is not compared
    u32 resultAddr = ~0u;  // RAM byte not compared
    const char* reason = nullptr;
};

M68kContext cpu;

// Byte reads of the instruction under test, in order (the harness's own view of map 3).
u32 byteReads[8];
// RunFile zeroes this before each run. It goes on counting past 8, while only the first eight
// reads are stored.
u32 byteReadCount = 0;

// Expects a single byte: 0x39 passes, 0x3A fails on its low digit and 0xA0 on its high one.
bool Decimal(u32 v) { return (v & 0x0F) <= 9 && (v >> 4) <= 9; }

bool StartsWith(const std::string& s, const char* p) { return s.compare(0, strlen(p), p) == 0; }

// Must be called after M68kRun and before the next LoadState, since it uses the logged byte reads
// and the cycle count that the run left behind. The file name picks the instruction class, and the
// first prefetch word supplies the operand fields.
Mask MaskFor(const std::string& file, const Test& t) {
    Mask m;
    u32 op = t.initial.prefetch[0] & 0xFFFF;
    bool nbcd = StartsWith(file, "NBCD");
    if (StartsWith(file, "ABCD") || StartsWith(file, "SBCD") || nbcd) {
        m.ccr = StartsWith(file, "SBCD") ? kV : kN | kV;
        m.reason = "V of the decimal instructions is fixed at 0, and N of ABCD and NBCD";
        // Operands with a digit above 9: the result follows the system's digit rules.
        bool reg = nbcd ? ((op >> 3) & 7) == 0 : !(op & 8);
        bool valid = true;
        // Register operands are taken from the recorded initial state. Memory operands are known
        // only from the reads logged during the run, with the value in the low byte of each entry.
        if (reg) {
            if (nbcd)
                valid = Decimal(t.initial.d[op & 7] & 0xFF);
            else
                valid = Decimal(t.initial.d[op & 7] & 0xFF) && Decimal(t.initial.d[(op >> 9) & 7] & 0xFF);
        } else {
            for (u32 i = 0; i < byteReadCount && i < 8; i++) valid = valid && Decimal(byteReads[i] & 0xFF);
        }
        // The result differs; so do the carry of ABCD and SBCD, the N that SBCD takes
        // from that result and the Z that follows it (the carry of NBCD agrees).
        if (!valid) {
            m.ccr |= kZ;
            if (!nbcd) m.ccr |= StartsWith(file, "SBCD") ? kC | kX | kN : kC | kX;
            // The destination holds the result: for registers it is the field at bits 9-11 (bits
            // 0-2 for NBCD), for memory the address of the last byte read, which sits above the
            // value byte in the log entry.
            if (reg)
                m.resultReg = nbcd ? (int)(op & 7) : (int)((op >> 9) & 7);
            else if (byteReadCount)
                m.resultAddr = byteReads[byteReadCount - 1] >> 8;
            m.reason = "non-decimal operands follow the system's own digit arithmetic";
        }
    } else if (StartsWith(file, "DIVU") || StartsWith(file, "DIVS")) {
        if (t.final.sr & kV) {
            m.ccr = kN;
            m.reason = "N of an overflowing divide comes from the quotient";
        }
    } else if (StartsWith(file, "CHK")) {
        bool negative = (t.initial.d[(op >> 9) & 7] & 0x8000) != 0;
        // The run starts with a budget of 0, so the negated counter is the cost of the
        // instruction. A cost other than 34 is taken as a CHK within its bounds.
        if ((u32)-cpu.cycles != 34) {
            m.ccr = kN | kZ | kV | kC;
            m.reason = "CHK within its bounds leaves every flag as it was";
        } else if (negative) {
            m.ccr = kZ | kV | kC;
            m.reason = "CHK below 0 keeps Z, V and C";
        } else {
            m.ccr = kZ | kC;
            m.reason = "CHK above the bound keeps Z and C";
        }
    } else if (StartsWith(file, "UNLINK") && (op & 7) == 7) {
        m.a7 = true;
        m.reason = "UNLK A7 leaves A7 at its old value + 4";
    } else if ((StartsWith(file, "LSL") || StartsWith(file, "LSR") || StartsWith(file, "ASL")) &&
               (op & 0x20)) {
        // Size codes 0, 1 and 2 give widths 8, 16 and 32. Code 3 gives 64, which a count of at
        // most 63 cannot exceed, so nothing is masked for it.
        u32 w = 8u << ((op >> 6) & 3);
        u32 n = t.initial.d[(op >> 9) & 7] & 63;
        // For a byte shift, a count of 9 masks C and X, while 8 is compared in full. A register
        // holding 72 counts as 72 & 63 = 8.
        if (n > w) {
            m.ccr = kC | kX;
            m.reason = "C and X of a shift past the width keep the bit of a shift by the width";
        }
    }
    return m;
}

// Packs the 24-bit address above the value, so address 0x001234 holding 0x56 is logged as
// 0x00123456. Word reads are not logged.
u8 LogReadByte(u32 a) {
    u8 v = M68kTestRam[a & 0xFFFFFF];
    if (byteReadCount < 8) byteReads[byteReadCount] = ((a & 0xFFFFFF) << 8) | v;
    byteReadCount++;
    return v;
}
// Words are big-endian, and the second byte's address wraps at 24 bits, so a read at 0xFFFFFF
// takes its low byte from address 0.
u16 LogReadWord(u32 a) {
    a &= 0xFFFFFF;
    return (u16)((M68kTestRam[a] << 8) | M68kTestRam[(a + 1) & 0xFFFFFF]);
}
void LogWriteByte(u32 a, u8 v) { M68kTestRam[a & 0xFFFFFF] = v; }
void LogWriteWord(u32 a, u16 v) {
    a &= 0xFFFFFF;
    M68kTestRam[a] = (u8)(v >> 8);
    M68kTestRam[(a + 1) & 0xFFFFFF] = (u8)v;
}
// The size handed back is the number of bytes up to the end of the 16 MB space: 4 for address
// 0xFFFFFC.
const u8* LogPcToHost(u32 a, u32* size) {
    a &= 0xFFFFFF;
    *size = 0x1000000 - a;
    return M68kTestRam + a;
}

struct FileResult {
    u32 passed = 0, failed = 0, skipped = 0, cyclesAgree = 0, cyclesDiffer = 0;
};

// Builds the machine for one test. RAM goes in first and the prefetch words after it, so the
// instruction that runs is the recorded one even if the RAM list covers the same addresses.
void LoadState(const State& s) {
    for (auto& w : s.ram) {
        M68kTestRam[w.first & 0xFFFFFF] = (u8)(w.second >> 8);
        M68kTestRam[(w.first + 1) & 0xFFFFFF] = (u8)w.second;
    }
    // The recorded PC is 4 past the instruction, beyond both prefetch words: a recorded 0x1004
    // puts the opcode at 0x1000.
    u32 pc = s.pc - 4;
    WriteBe16(M68kTestRam + (pc & 0xFFFFFF), (u16)s.prefetch[0]);
    WriteBe16(M68kTestRam + ((pc + 2) & 0xFFFFFF), (u16)s.prefetch[1]);
    memset(&cpu, 0, sizeof cpu);
    for (int i = 0; i < 8; i++) cpu.d[i] = s.d[i];
    for (int i = 0; i < 7; i++) cpu.a[i] = s.a[i];
    // The S bit decides which recorded stack pointer becomes A7; the other waits in otherSp.
    // Compare undoes the same choice.
    bool super = (s.sr & 0x2000) != 0;
    cpu.a[7] = super ? s.ssp : s.usp;
    cpu.otherSp = super ? s.usp : s.ssp;
    cpu.sr = (u16)s.sr;
    cpu.srAtStackSelect = (u8)(cpu.sr >> 8);
    M68kUnpackSr(&cpu);
    cpu.pc = pc;
    cpu.map = M68kMapTest;
    cpu.attention = M68kDefaultAttention;
}

// Zeroes just the words a state lists and its four prefetch bytes, which spares wiping 16 MB after
// each test.
void ClearState(const State& s) {
    for (auto& w : s.ram) {
        M68kTestRam[w.first & 0xFFFFFF] = 0;
        M68kTestRam[(w.first + 1) & 0xFFFFFF] = 0;
    }
    for (u32 k = 0; k < 4; k++) M68kTestRam[(s.pc - 4 + k) & 0xFFFFFF] = 0;
}

// Returns the differences as text (empty = pass).
std::string Compare(const Test& t, const Mask& mask) {
    std::string out;
    char line[160];
    const State& f = t.final;
    auto diff = [&](const char* what, u32 got, u32 want) {
        if (got == want) return;
        snprintf(line, sizeof line, "    %s: got %08X want %08X\n", what, got, want);
        out += line;
    };
    static const char* dn[8] = {"D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7"};
    static const char* an[7] = {"A0", "A1", "A2", "A3", "A4", "A5", "A6"};
    for (int i = 0; i < 8; i++) {
        // For the masked register the low byte drops out on both sides, so 0x12345678 is compared
        // as 0x12345600.
        u32 keep = i == mask.resultReg ? 0xFFFFFF00 : 0xFFFFFFFF;
        diff(dn[i], cpu.d[i] & keep, f.d[i] & keep);
    }
    for (int i = 0; i < 7; i++) diff(an[i], cpu.a[i], f.a[i]);
    // Has to come before cpu.sr is compared below, so that the word holds the flags the
    // instruction left.
    M68kPackCcr(&cpu);
    bool super = (cpu.sr & 0x2000) != 0;
    // The A7 mask applies to the active stack pointer alone: in user mode USP is skipped and SSP
    // still compared, in supervisor mode the reverse.
    if (!mask.a7 || super) diff("USP", super ? cpu.otherSp : cpu.a[7], f.usp);
    if (!mask.a7 || !super) diff("SSP", super ? cpu.a[7] : cpu.otherSp, f.ssp);
    // SR bits the chip reads as 0 are stored here as written.
    u32 traceMask = (t.initial.sr & 0x8000) ? 0x8000 : 0;
    // With N and V masked (0x0A) the compared bits shrink from 0xA71F to 0xA715; a test that began
    // with the trace bit set also loses 0x8000, leaving 0x2715.
    u32 srMask = 0xA71F & ~mask.ccr & ~traceMask;
    diff("SR", cpu.sr & srMask, f.sr & srMask);
    diff("PC", cpu.pc, f.pc - 4);
    for (auto& w : f.ram) {
        u32 a = w.first & 0xFFFFFF;
        u32 got = ReadBe16(M68kTestRam + a);
        // A stacked SR carries the same masked bits.
        u32 wordMask =
            ((mask.ccr || traceMask) && a == (f.ssp & 0xFFFFFF)) ? (0xFFFF & ~mask.ccr & ~traceMask) : 0xFFFF;
        // RAM is compared by words, so a masked byte removes half of one: result address 0x1001
        // keeps the high byte of the word at 0x1000, and 0x1000 keeps the low byte.
        if (a == (mask.resultAddr & 0xFFFFFE)) wordMask &= (mask.resultAddr & 1) ? 0xFF00 : 0x00FF;
        if ((a & 1) == 0 && (got & wordMask) != (w.second & wordMask)) {
            snprintf(line, sizeof line, "    RAM %06X: got %04X want %04X\n", a, got, w.second);
            out += line;
        }
    }
    return out;
}

// Adds one file's tests to res. Mismatches are only counted there; an unreadable, foreign or
// damaged file returns false at once, with the counts reached so far left in res.
bool RunFile(const std::string& path, bool verbose, FileResult& res) {
    std::vector<u8> data;
    if (!SingleStepReadFile(path, &data)) return false;
    SingleStepReader r{data.data(), data.data() + data.size()};
    if (r.U32() != 0x1A3F5D71) {
        fprintf(stderr, "%s: not a test file\n", path.c_str());
        return false;
    }
    u32 count = r.U32();
    std::string file = SingleStepBaseName(path);
    u32 shown = 0;
    const char* skipReason = nullptr;
    for (u32 i = 0; i < count; i++) {
        Test t;
        if (!ReadTest(r, t)) {
            fprintf(stderr, "%s: damaged at test %u\n", path.c_str(), i);
            return false;
        }
        // A skipped test was never loaded, so there is nothing to clear before moving on.
        if (const char* why = SkipReason(t)) {
            skipReason = why;
            res.skipped++;
            continue;
        }
        LoadState(t.initial);
        cpu.cycles = 0;
        byteReadCount = 0;
        M68kRun(&cpu);
        u32 cost = (u32)-cpu.cycles;
        // Cycle differences are tallied for the report and do not fail a test.
        if (cost == t.cycles)
            res.cyclesAgree++;
        else
            res.cyclesDiffer++;
        std::string d = Compare(t, MaskFor(file, t));
        if (d.empty()) {
            res.passed++;
        } else {
            res.failed++;
            if (verbose && shown < 3) {
                printf("  FAIL %s\n%s", t.name.c_str(), d.c_str());
                shown++;
            }
        }
        // Both lists are needed: the final state may name addresses the instruction wrote that the
        // initial one lacks. Bytes left behind would leak into the next test.
        ClearState(t.initial);
        ClearState(t.final);
    }
    // A damaged file is a failure, never a partial pass.
    if (r.p != r.end) {
        fprintf(stderr, "%s: %zu bytes after the last test\n", path.c_str(), (size_t)(r.end - r.p));
        return false;
    }
    return SingleStepTestedSome(path, count, res.passed + res.failed, res.skipped, skipReason);
}

}  // namespace

int main(int argc, char** argv) {
    SingleStepArgs args;
    if (int status = SingleStepParseArgs(argc, argv, ".bin", "m68k-singlestep [-v] FILE_OR_FOLDER...", &args))
        return status;
    const bool verbose = args.verbose;
    const std::vector<std::string>& files = args.files;
    M68kTestMapInstall();
    if (!M68kTestRam) {
        fprintf(stderr, "out of memory\n");
        return 2;
    }
    // The flat RAM of map 3 with the byte reads logged.
    static const M68kBus bus = {LogReadByte, LogReadWord, LogWriteByte, LogWriteWord, LogPcToHost};
    // Installed after the test map, so that these handlers take the slot LoadState selects through
    // cpu.map.
    M68kInstallMap(M68kMapTest, &bus);
    u32 passed = 0, failed = 0;
    bool ok = true;
    for (auto& f : files) {
        FileResult res;
        // A bad file fails the whole run, but the remaining files are still tested and reported.
        if (!RunFile(f, verbose, res)) ok = false;
        std::string name = SingleStepBaseName(f);
        printf("%s: %u passed, %u failed, %u skipped; cycles: %u agree, %u differ\n", name.c_str(),
               res.passed, res.failed, res.skipped, res.cyclesAgree, res.cyclesDiffer);
        passed += res.passed;
        failed += res.failed;
    }
    printf("%u passed, %u failed\n", passed, failed);
    // Exit status 0 needs every file accepted and no mismatch at all; skipped tests and cycle
    // differences do not count against it here.
    return (ok && failed == 0) ? 0 : 1;
}
