// Single-step harness over the per-instruction suite of a later CPU of the SH family, on
// the integer instructions the SH-2 shares with it. Each test is four instructions from
// PC (NOP, the instruction, ADD R1,R1, NOP; every other fetch ADD R2,R2); the data
// accesses are answered and checked from the recorded transactions, then registers, PC
// and SR (T, S, I, Q, M) are compared.
//
//   sh2-singlestep [-v] FILE_OR_FOLDER...
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/endian.h"
#include "cpu/sh2/sh2.h"
#include "singlestep/singlestep_files.h"

namespace {

// The sizes include their own headers: a state is 8 + 69 * 4 = 284, the transactions 12 + 4 * 36 =
// 156, the opcodes 8 + 5 * 4 = 28, and a test 4 + 2 * 284 + 156 + 28 = 756. A change to the layout
// in ParseTest must keep these sums true.
const u32 kTestSize = 756, kStateSize = 284, kTxSize = 156, kOpcodeSize = 28;
const u32 kSrMask = 0x3F3;
// Registers of the state block (69 words).
enum { kPc = 56, kGbr = 57, kSr = 58, kVbr = 61, kMacl = 64, kMach = 65, kPr = 66, kStateWords = 69 };

// What one instruction did on the bus. Bit 0 of actions marks a data read and bit 1 a data write;
// the address and value of an access count only when its bit is set.
struct Tx {
    u32 actions, fetchAddress, fetchValue, writeAddress;
    u64 writeValue;
    u32 readAddress;
    u64 readValue;
};
struct Test {
    u32 initial[kStateWords], final[kStateWords];
    Tx tx[4];
    u32 opcodes[5];
};

bool ParseState(SingleStepReader& r, u32 kind, u32* words) {
    if (r.U32() != kStateSize || r.U32() != kind) return false;
    for (u32 i = 0; i < kStateWords; i++) words[i] = r.U32();
    return r.ok;
}

// Reads the blocks strictly in file order and checks each one's size and tag words: kind 1 is the
// state before, kind 2 the state after. After a false the reader stands somewhere inside the test,
// so RunFile gives up the file instead of trying the next one.
bool ParseTest(SingleStepReader& r, Test& t) {
    if (r.U32() != kTestSize) return false;
    if (!ParseState(r, 1, t.initial) || !ParseState(r, 2, t.final)) return false;
    if (r.U32() != kTxSize || r.U32() != 3 || r.U32() != 4) return false;
    for (Tx& x : t.tx) {
        x.actions = r.U32();
        x.fetchAddress = r.U32();
        x.fetchValue = r.U32();
        x.writeAddress = r.U32();
        x.writeValue = r.U64();
        x.readAddress = r.U32();
        x.readValue = r.U64();
    }
    if (r.U32() != kOpcodeSize || r.U32() != 4) return false;
    for (u32& o : t.opcodes) o = r.U32();
    return r.ok;
}

// ---- what is skipped or masked, each class with its reason
struct Class {
    u16 mask, value;
    const char* reason;
};
// Encodings the suite's CPU has and the SH-2 does not, or runs in its own form.
const Class kSkippedEncodings[] = {
    {0xF000, 0xF000, "floating-point unit (SH-4 only)"},
    {0xF0FF, 0x405A, "LDS Rm,FPUL (SH-4 only)"},
    {0xF0FF, 0x406A, "LDS Rm,FPSCR (SH-4 only)"},
    {0xF0FF, 0x4056, "LDS.L @Rm+,FPUL (SH-4 only)"},
    {0xF0FF, 0x4066, "LDS.L @Rm+,FPSCR (SH-4 only)"},
    {0xF0FF, 0x005A, "STS FPUL,Rn (SH-4 only)"},
    {0xF0FF, 0x006A, "STS FPSCR,Rn (SH-4 only)"},
    {0xF0FF, 0x4052, "STS.L FPUL,@-Rn (SH-4 only)"},
    {0xF0FF, 0x4062, "STS.L FPSCR,@-Rn (SH-4 only)"},
    {0xF08F, 0x408E, "LDC Rm,Rn_BANK (SH-3/SH-4 register bank)"},
    {0xF08F, 0x4087, "LDC.L @Rm+,Rn_BANK (SH-3/SH-4 register bank)"},
    {0xF08F, 0x0082, "STC Rn_BANK,Rn (SH-3/SH-4 register bank)"},
    {0xF08F, 0x4083, "STC.L Rn_BANK,@-Rn (SH-3/SH-4 register bank)"},
    {0xF0FF, 0x0038, "LDTLB (SH-3/SH-4 MMU)"},
    {0xFFFF, 0x0048, "CLRS (SH-3/SH-4 only)"},
    {0xFFFF, 0x0058, "SETS (SH-3/SH-4 only)"},
    {0xF00F, 0x400C, "SHAD (SH-3/SH-4 only)"},
    {0xF00F, 0x400D, "SHLD (SH-3/SH-4 only)"},
    {0xF0FF, 0x00C3, "MOVCA.L (SH-4 cache)"},
    {0xF0FF, 0x0093, "OCBI (SH-4 cache)"},
    {0xF0FF, 0x00A3, "OCBP (SH-4 cache)"},
    {0xF0FF, 0x00B3, "OCBWB (SH-4 cache)"},
    {0xF0FF, 0x0083, "PREF (SH-3/SH-4 cache)"},
    {0xFFFF, 0x002B, "RTE (the suite's takes PC and SR from SPC and SSR; the SH-2 pops them off R15)"},
    {0xFF00, 0xC300, "TRAPA (the suite's reference runs it as a no-op)"},
};
const char* kOtherSh4Only = "encoding the SH-2 does not have (SH-3/SH-4 control registers and the like)";

// The table goes first because it also holds encodings the SH-2 does have, such as RTE and TRAPA,
// which the name lookup alone would let through. An opcode in neither place gets the general
// reason.
const char* SkippedEncoding(u16 op) {
    for (const Class& k : kSkippedEncodings)
        if ((op & k.mask) == k.value) return k.reason;
    if (!Sh2InstructionName(op)) return kOtherSh4Only;
    return nullptr;
}
bool Is(u16 op, u16 mask, u16 value) { return (op & mask) == value; }
bool IsLdcSr(u16 op) { return Is(op, 0xF0FF, 0x400E) || Is(op, 0xF0FF, 0x4007); }
bool IsStcSr(u16 op) { return Is(op, 0xF0FF, 0x0002); }
bool IsStclSr(u16 op) { return Is(op, 0xF0FF, 0x4003); }
bool IsDiv1(u16 op) { return Is(op, 0xF00F, 0x3004); }
// MOV.W and MOV.L @(disp,PC),Rn. Their operand is fetched through Select, not through the data
// map, so RunTest prepares it separately.
bool IsPcRelative(u16 op) { return Is(op, 0xF000, 0x9000) || Is(op, 0xF000, 0xD000); }
// Delayed branches and whether the one under test takes its slot.
bool TakesSlot(u16 op, u32 t) {
    if (Is(op, 0xFF00, 0x8D00)) return t;   // BT/S
    if (Is(op, 0xFF00, 0x8F00)) return !t;  // BF/S
    // BRA and BSR, then BSRF and BRAF, then JSR and JMP, then RTS: these take their slot whatever
    // T is. RTE is left out because its tests are skipped.
    return Is(op, 0xE000, 0xA000) || Is(op, 0xF0DF, 0x0003) || Is(op, 0xF0DF, 0x400B) || op == 0x000B;
}
// Why a test of a run file is skipped, or nullptr.
const char* SkippedTest(const Test& t) {
    u16 op = (u16)t.opcodes[1];
    // The suite's CPU swapped R0-R7 with its other bank and ran the next instruction there.
    if (IsLdcSr(op) && ((t.initial[kSr] ^ t.final[kSr]) & 0x20000000))
        return "LDC to SR switching the SH-4 register bank (RB)";
    // The reference divides by the already shifted Rn; the manual reads Rm before the shift.
    if (IsDiv1(op) && ((op >> 8) & 15) == ((op >> 4) & 15))
        return "DIV1 Rn,Rn (reference reads the divisor late)";
    return nullptr;
}

// ---- the test's memory: code at PC, the PC-relative operand, else ADD R2,R2
const Test* current;
u32 txIndex;  // instruction whose transaction the accesses belong to
bool failedAccess;
char accessError[160];
u8 code[8], data[4], filler[2] = {0x32, 0x2C};
u32 dataAddress, dataSize;
// One flag of each kind for an instruction, so a second read or a second write by the same
// instruction is reported as unexpected.
bool readDone[4], writeDone[4];

// Answers the core's fetches with a block given as bytes, start address and size. The code window
// is tried before the operand, so it wins where the two overlap, and a dataSize of 0 turns the
// operand window off.
void Select(Sh2Context*, u32 address, Sh2FetchBlock* b) {
    u32 pc0 = current->initial[kPc];
    // Unsigned subtraction makes one comparison check both ends: with pc0 at 0x1000, address 0xFFE
    // gives 0xFFFFFFFE, which is not below 8.
    if (address - pc0 < 8) {
        *b = {code, pc0, 8};
    } else if (dataSize && address - dataAddress < dataSize) {
        *b = {data, dataAddress, dataSize};
    } else {
        *b = {filler, address, 2};
    }
}

// Keeps the first failure alone, since later ones in the same test may merely follow from it.
void AccessFail(const char* what, u32 address, u32 value) {
    if (failedAccess) return;
    failedAccess = true;
    snprintf(accessError, sizeof accessError, "instruction %u: unexpected %s at %08X (%08X)", txIndex, what,
             address, value);
}

template <u32 WIDTH>
u32 Read(Sh2Context*, u32 address) {
    const Tx* x = txIndex < 4 ? &current->tx[txIndex] : nullptr;
    // The recorded address loses its top four bits before the comparison, so a recorded 0x8C001000
    // matches an access at 0x0C001000. The access must also belong to the current instruction and
    // be its first read.
    if (!x || !(x->actions & 1) || (x->readAddress & 0x0FFFFFFF) != address || readDone[txIndex]) {
        AccessFail("read", address, 0);
        return 0;
    }
    readDone[txIndex] = true;
    // Width 4 is handled apart because shifting a 32-bit value by 32 is undefined; widths 1 and 2
    // give 0xFF and 0xFFFF.
    return (u32)x->readValue & (WIDTH == 4 ? 0xFFFFFFFF : (1u << (8 * WIDTH)) - 1);
}
template <u32 WIDTH>
void Write(Sh2Context*, u32 address, u32 value) {
    const Tx* x = txIndex < 4 ? &current->tx[txIndex] : nullptr;
    u32 mask = WIDTH == 4 ? 0xFFFFFFFF : (1u << (8 * WIDTH)) - 1;
    // STC.L SR,@-Rn stores the whole SR, and the suite's CPU has bits there that the SH-2 lacks,
    // so only the shared bits of the stored value are compared. Index 1 is the instruction under
    // test.
    if (IsStclSr((u16)current->opcodes[1]) && txIndex == 1) mask = kSrMask;
    if (!x || !(x->actions & 2) || (x->writeAddress & 0x0FFFFFFF) != address ||
        ((u32)x->writeValue & mask) != (value & mask) || writeDone[txIndex]) {
        AccessFail("write", address, value);
        return;
    }
    writeDone[txIndex] = true;
}

// All 256 entries of each table get the same handler, so a data access is checked against the
// recording whichever entry it goes through. This must run before the first test.
void InstallMap() {
    for (u32 i = 0; i < 256; i++) {
        Sh2MemMap.readByte[i] = Read<1>;
        Sh2MemMap.readWord[i] = Read<2>;
        Sh2MemMap.readLong[i] = Read<4>;
        Sh2MemMap.writeByte[i] = Write<1>;
        Sh2MemMap.writeWord[i] = Write<2>;
        Sh2MemMap.writeLong[i] = Write<4>;
    }
    Sh2FetchSelect = Select;
}

Sh2Context ctx;

// Runs one test; on a mismatch writes what differs into `why`.
bool RunTest(const Test& t, std::string& why) {
    // The callbacks take no test argument and find the test through these globals, so they are set
    // or cleared before the core runs.
    current = &t;
    failedAccess = false;
    memset(readDone, 0, sizeof readDone);
    memset(writeDone, 0, sizeof writeDone);
    u32 pc0 = t.initial[kPc];
    for (u32 i = 0; i < 4; i++) WriteBe16(code + 2 * i, (u16)t.opcodes[i]);
    u16 op = (u16)t.opcodes[1];
    dataSize = 0;
    // The operand is laid out big-endian where Select will serve it. A wrong address computed by
    // the core is not seen as a bad access; it shows as a wrong value in the destination register.
    if (IsPcRelative(op) && (t.tx[1].actions & 1)) {
        dataSize = Is(op, 0xF000, 0x9000) ? 2 : 4;
        dataAddress = t.tx[1].readAddress;
        if (dataSize == 2)
            WriteBe16(data, (u16)t.tx[1].readValue);
        else
            WriteBe32(data, (u32)t.tx[1].readValue);
        readDone[1] = true;  // served from code memory, not through the map
    }
    // Comes after code, data and their addresses are set, because the same buffers are reused with
    // new contents for each test.
    Sh2FetchChanged();
    memset(&ctx, 0, sizeof ctx);
    for (u32 i = 0; i < 16; i++) ctx.r[i] = t.initial[i];
    ctx.gbr = t.initial[kGbr];
    ctx.vbr = t.initial[kVbr];
    ctx.mach = t.initial[kMach];
    ctx.macl = t.initial[kMacl];
    ctx.pr = t.initial[kPr];
    // The SR bits outside the mask belong to the suite's CPU and are kept out of the context.
    Sh2SetSr(&ctx, t.initial[kSr] & kSrMask);
    // The context's pc runs 4 ahead of the instruction to execute; the comparison below takes the
    // 4 off again.
    ctx.pc = pc0 + 4;
    // One instruction per run (budget 0); a taken delayed branch runs its slot with it.
    u32 executed = 0;
    while (executed < 4) {
        txIndex = executed;
        // T is read before the branch runs, as that is the value BT/S and BF/S decide on. A taken
        // delayed branch counts for two: NOP is 1, branch and slot make 3, and the filler at the
        // target makes 4.
        bool slot = executed == 1 && TakesSlot(op, ctx.t);
        ctx.cycles = 0;
        Sh2Run(&ctx);
        executed += slot ? 2 : 1;
    }
    char line[200];
    why.clear();
    if (failedAccess) why += accessError, why += "; ";
    // Accesses that were made have been checked in Read and Write; this finds the recorded ones
    // that never came.
    for (u32 i = 0; i < 4; i++) {
        if ((t.tx[i].actions & 1) && !readDone[i])
            snprintf(line, sizeof line, "missing read %u; ", i), why += line;
        if ((t.tx[i].actions & 2) && !writeDone[i])
            snprintf(line, sizeof line, "missing write %u; ", i), why += line;
    }
    for (u32 i = 0; i < 16; i++) {
        u32 mask = 0xFFFFFFFF;
        // STC SR,Rn leaves SR in Rn, so only the shared bits can agree. When Rn is R1, the
        // following ADD R1,R1 has doubled it, and the mask moves with it: 0x3F3 * 2 = 0x7E6.
        if (IsStcSr(op) && ((op >> 8) & 15) == i) mask = i == 1 ? 0x7E6 : kSrMask;
        if ((ctx.r[i] & mask) != (t.final[i] & mask)) {
            snprintf(line, sizeof line, "R%u %08X want %08X; ", i, ctx.r[i], t.final[i]);
            why += line;
        }
    }
    struct {
        const char* name;
        u32 got, want, mask;
    } regs[] = {
        {"PC", ctx.pc - 4, t.final[kPc], 0xFFFFFFFF},   {"SR", Sh2GetSr(&ctx), t.final[kSr], kSrMask},
        {"GBR", ctx.gbr, t.final[kGbr], 0xFFFFFFFF},    {"VBR", ctx.vbr, t.final[kVbr], 0xFFFFFFFF},
        {"MACH", ctx.mach, t.final[kMach], 0xFFFFFFFF}, {"MACL", ctx.macl, t.final[kMacl], 0xFFFFFFFF},
        {"PR", ctx.pr, t.final[kPr], 0xFFFFFFFF},
    };
    for (auto& r : regs) {
        if ((r.got & r.mask) != (r.want & r.mask)) {
            snprintf(line, sizeof line, "%s %08X want %08X; ", r.name, r.got, r.want);
            why += line;
        }
    }
    return why.empty();
}

// error stands for a file that could not be read, was damaged or tested nothing, apart from tests
// that ran and differed.
struct FileResult {
    u32 passed = 0, failed = 0, skipped = 0;
    bool error = false;
};

FileResult RunFile(const std::string& path, bool verbose) {
    FileResult res;
    std::vector<u8> bytes;
    if (!SingleStepReadFile(path, &bytes)) {
        res.error = true;
        return res;
    }
    // The empty case needs its own check, since 0 is a whole multiple of the test size.
    if (bytes.empty() || bytes.size() % kTestSize) {
        fprintf(stderr, "%s: %zu bytes is not a whole number of tests\n", path.c_str(), bytes.size());
        res.error = true;
        return res;
    }
    SingleStepReader r = {bytes.data(), bytes.data() + bytes.size()};
    u32 count = (u32)(bytes.size() / kTestSize);
    const char* skipReason = nullptr;
    for (u32 i = 0; i < count; i++) {
        Test t;
        if (!ParseTest(r, t)) {
            fprintf(stderr, "%s: damaged at test %u\n", path.c_str(), i);
            res.error = true;
            return res;
        }
        const char* why = SkippedEncoding((u16)t.opcodes[1]);
        if (!why) why = SkippedTest(t);
        if (why) {
            res.skipped++;
            // Holds the reason of the last skipped test only, so a file with mixed reasons reports
            // just that one.
            skipReason = why;
            continue;
        }
        std::string diff;
        if (RunTest(t, diff)) {
            res.passed++;
        } else {
            // Without -v a file prints its first three mismatches; the rest are still counted.
            if (res.failed < 3 || verbose)
                fprintf(stderr, "%s: test %u (%04X %s): %s\n", path.c_str(), i, t.opcodes[1],
                        Sh2InstructionName((u16)t.opcodes[1]), diff.c_str());
            res.failed++;
        }
    }
    if (res.skipped && verbose) printf("%s: %u skipped: %s\n", path.c_str(), res.skipped, skipReason);
    // A file whose tests were all skipped counts as an error, so it cannot pass unnoticed.
    if (!SingleStepTestedSome(path, count, res.passed + res.failed, res.skipped, skipReason))
        res.error = true;
    return res;
}

}  // namespace

int main(int argc, char** argv) {
    SingleStepArgs args;
    if (int status = SingleStepParseArgs(argc, argv, ".bin", "sh2-singlestep [-v] FILE_OR_FOLDER...", &args))
        return status;
    const bool verbose = args.verbose;
    const std::vector<std::string>& files = args.files;
    InstallMap();
    u32 passed = 0, failed = 0, skipped = 0;
    bool error = false;
    for (const std::string& path : files) {
        FileResult res = RunFile(path, verbose);
        if (verbose)
            printf("%s: %u passed, %u failed, %u skipped\n", path.c_str(), res.passed, res.failed,
                   res.skipped);
        passed += res.passed;
        failed += res.failed;
        skipped += res.skipped;
        error |= res.error;
    }
    printf("%u passed, %u failed (%u skipped)\n", passed, failed, skipped);
    // An error in any file gives status 1 even when no test failed.
    return failed || error ? 1 : 0;
}
