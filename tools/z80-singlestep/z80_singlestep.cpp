// Runs the per-instruction Z80 reference tests (one JSON file per opcode) against the
// interpreter on the flat bus: each test loads a state, runs exactly one instruction and
// compares registers, flip-flops, IM, RAM, port writes and the T-state count.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>
#include "cpu/z80/z80_internal.h"
#include "flat_maps/z80_flat_bus.h"
#include "singlestep/singlestep_files.h"

namespace {

// A small JSON reader: numbers (integers), strings, null, arrays and objects.
struct Json {
    enum Kind { Null, Number, String, Array, Object } kind = Null;
    long long number = 0;
    std::string text;
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> members;

    const Json* Find(std::string_view key) const {
        for (const auto& m : members)
            if (m.first == key) return &m.second;
        return nullptr;
    }
    long long Int(std::string_view key, long long fallback = 0) const {
        const Json* j = Find(key);
        return j && j->kind == Number ? j->number : fallback;
    }
};

struct Reader {
    const char* p;
    const char* end;
    bool ok = true;

    void Skip() {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
    }
    bool Eat(char ch) {
        Skip();
        if (p < end && *p == ch) {
            ++p;
            return true;
        }
        return false;
    }
    std::string ReadString() {
        std::string s;
        if (!Eat('"')) {
            ok = false;
            return s;
        }
        while (p < end && *p != '"') {
            if (*p == '\\' && p + 1 < end) ++p;
            s.push_back(*p++);
        }
        if (p < end)
            ++p;
        else
            ok = false;
        return s;
    }
    Json Parse(int depth = 0) {
        Json j;
        Skip();
        if (p >= end || depth > 32) {
            ok = false;
            return j;
        }
        if (*p == '{') {
            ++p;
            j.kind = Json::Object;
            if (Eat('}')) return j;
            do {
                std::string key = ReadString();
                if (!Eat(':')) {
                    ok = false;
                    return j;
                }
                j.members.emplace_back(std::move(key), Parse(depth + 1));
            } while (ok && Eat(','));
            if (!Eat('}')) ok = false;
        } else if (*p == '[') {
            ++p;
            j.kind = Json::Array;
            if (Eat(']')) return j;
            do j.items.push_back(Parse(depth + 1));
            while (ok && Eat(','));
            if (!Eat(']')) ok = false;
        } else if (*p == '"') {
            j.kind = Json::String;
            j.text = ReadString();
        } else if (*p == 'n' && end - p >= 4 && std::memcmp(p, "null", 4) == 0) {
            p += 4;
        } else if (*p == '-' || (*p >= '0' && *p <= '9')) {
            j.kind = Json::Number;
            bool neg = *p == '-';
            if (neg) ++p;
            while (p < end && *p >= '0' && *p <= '9') j.number = j.number * 10 + (*p++ - '0');
            if (neg) j.number = -j.number;
        } else {
            ok = false;
        }
        return j;
    }
};

// Where this system deliberately differs from the chip, per instruction.
struct Masks {
    u32 flags = 0xFF;     // F bits compared
    bool haltPc = false;  // PC expected on the HALT byte
    u32 outPortMask = 0xFFFF;
};

Masks MasksFor(const u8* mem, u32 pc) {
    Masks m;
    u32 k = 0;
    u32 op = mem[pc & 0xFFFF];
    bool indexed = false;
    while ((op == 0xDD || op == 0xFD) && k < 4) {
        indexed = true;
        op = mem[(pc + ++k) & 0xFFFF];
    }
    const u32 yx = Z80FlagY | Z80FlagX;
    if (op == 0x37 || op == 0x3F) {
        // SCF and CCF clear Y and X here; the chip copies them from A (or A | F).
        m.flags &= ~yx;
    } else if (op == 0x76) {
        // HALT rests on its own byte and repeats through the dispatch; the chip's PC moves
        // past it while it re-executes internally.
        m.haltPc = true;
    } else if (op == 0xCB) {
        u32 sub = indexed ? mem[(pc + k + 2) & 0xFFFF] : mem[(pc + k + 1) & 0xFFFF];
        // BIT takes Y and X from the tested bit alone; the chip takes them from the operand
        // (or from an internal address latch for memory forms).
        if ((sub & 0xC0) == 0x40) m.flags &= ~yx;
        // The indexed shifts clear Y and X; the chip copies them from the result.
        if (indexed && sub < 0x40) m.flags &= ~yx;
    } else if (op == 0xED) {
        u32 sub = mem[(pc + k + 1) & 0xFFFF];
        // IN r,(C) clears Y and X; the chip copies them from the byte read.
        if ((sub & 0xC7) == 0x40) m.flags &= ~yx;
        // Block I/O takes H, P/V and C from bits 4, 2 and 0 of the byte moved; the chip
        // derives them from sums involving C or L.
        if ((sub & 0xE4) == 0xA0 && (sub & 0x03) >= 2) m.flags &= ~(Z80FlagH | Z80FlagPV | Z80FlagC);
        // While a repeating block instruction goes on, the chip takes Y and X from the high
        // byte of the program counter; here they follow the single-step rule throughout.
        if ((sub & 0xF4) == 0xB0) m.flags &= ~yx;
        // OUTI and its kin put B on the port's high byte before the decrement; the chip
        // decrements first. Only the low byte is compared.
        if ((sub & 0xE7) == 0xA3) m.outPortMask = 0x00FF;
    }
    return m;
}

u32 Rotated(u32 r) { return ((r << 1) | (r >> 7)) & 0xFF; }

struct Totals {
    long passed = 0;
    long failed = 0;
};

std::vector<u32> touched;  // RAM addresses written by the last test's set-up

// A test whose state misses a register or holds a malformed RAM or port entry is damaged:
// reading it as zeros would compare something the reference never said.
bool WellFormed(const Json& t) {
    static const char* const regs[] = {"pc", "sp", "a",  "b",   "c",   "d",   "e",   "f",  "h",    "l",   "i",
                                       "r",  "ix", "iy", "af_", "bc_", "de_", "hl_", "im", "iff1", "iff2"};
    const Json* cycles = t.Find("cycles");
    if (!cycles || cycles->kind != Json::Array) return false;
    for (const char* side : {"initial", "final"}) {
        const Json* s = t.Find(side);
        if (!s || s->kind != Json::Object) return false;
        for (const char* r : regs) {
            const Json* v = s->Find(r);
            if (!v || v->kind != Json::Number) return false;
        }
        const Json* ram = s->Find("ram");
        if (!ram || ram->kind != Json::Array) return false;
        for (const Json& e : ram->items)
            if (e.kind != Json::Array || e.items.size() < 2 || e.items[0].kind != Json::Number ||
                e.items[1].kind != Json::Number)
                return false;
    }
    if (const Json* ports = t.Find("ports")) {
        if (ports->kind != Json::Array) return false;
        for (const Json& e : ports->items)
            if (e.kind != Json::Array || e.items.size() < 3 || e.items[0].kind != Json::Number ||
                e.items[1].kind != Json::Number || e.items[2].kind != Json::String)
                return false;
    }
    return true;
}

bool RunTest(const Json& t, bool verbose, const std::string& fileName) {
    const Json* in = t.Find("initial");
    const Json* out = t.Find("final");
    const Json* cycles = t.Find("cycles");
    for (u32 addr : touched) Z80FlatMemory[addr] = 0;
    touched.clear();
    Z80FlatInputCount = 0;
    Z80FlatOutputCount = 0;

    auto pair = [](const Json* s, const char* hi, const char* lo) {
        return (u32)(((s->Int(hi) & 0xFF) << 8) | (s->Int(lo) & 0xFF));
    };
    Z80Cpu.af = pair(in, "a", "f");
    Z80Cpu.bc = pair(in, "b", "c");
    Z80Cpu.de = pair(in, "d", "e");
    Z80Cpu.hl = pair(in, "h", "l");
    Z80Cpu.ix = (u32)in->Int("ix") & 0xFFFF;
    Z80Cpu.iy = (u32)in->Int("iy") & 0xFFFF;
    Z80Cpu.pc = (u32)in->Int("pc") & 0xFFFF;
    Z80Cpu.sp = (u32)in->Int("sp") & 0xFFFF;
    Z80Cpu.af2 = (u32)in->Int("af_") & 0xFFFF;
    Z80Cpu.bc2 = (u32)in->Int("bc_") & 0xFFFF;
    Z80Cpu.de2 = (u32)in->Int("de_") & 0xFFFF;
    Z80Cpu.hl2 = (u32)in->Int("hl_") & 0xFFFF;
    Z80Cpu.iff1 = (u8)in->Int("iff1");
    Z80Cpu.iff2 = (u8)in->Int("iff2");
    Z80Cpu.im = (u8)in->Int("im");
    Z80Cpu.i = (u8)in->Int("i");
    Z80Cpu.r = (u8)Rotated((u32)in->Int("r") & 0xFF);
    Z80Cpu.halted = 0;
    if (const Json* ram = in->Find("ram")) {
        for (const Json& e : ram->items) {
            if (e.items.size() < 2) continue;
            u32 addr = (u32)e.items[0].number & 0xFFFF;
            Z80FlatMemory[addr] = (u8)e.items[1].number;
            touched.push_back(addr);
        }
    }
    std::vector<Z80FlatPort> expectedOut;
    if (const Json* ports = t.Find("ports")) {
        for (const Json& e : ports->items) {
            if (e.items.size() < 3) continue;
            Z80FlatPort p = {(u16)e.items[0].number, (u8)e.items[1].number, 0};
            if (e.items[2].text == "r") {
                if (Z80FlatInputCount < 16) Z80FlatInputs[Z80FlatInputCount++] = p;
            } else {
                expectedOut.push_back(p);
            }
        }
    }
    Masks mask = MasksFor(Z80FlatMemory, Z80Cpu.pc);

    Z80PendingIrq = 0;
    Z80Cycles = 0;
    Z80Run();
    long tstates = -(long)Z80Cycles;

    std::string why;
    char line[160];
    auto check = [&](const char* name, u32 got, u32 want) {
        if (got != want) {
            std::snprintf(line, sizeof line, " %s=%04X want %04X", name, got, want);
            why += line;
        }
    };
    check("a", (Z80Cpu.af >> 8) & 0xFF, (u32)out->Int("a") & 0xFF);
    check("f", Z80Cpu.af & mask.flags, (u32)out->Int("f") & mask.flags);
    check("bc", Z80Cpu.bc, pair(out, "b", "c"));
    check("de", Z80Cpu.de, pair(out, "d", "e"));
    check("hl", Z80Cpu.hl, pair(out, "h", "l"));
    check("ix", Z80Cpu.ix, (u32)out->Int("ix"));
    check("iy", Z80Cpu.iy, (u32)out->Int("iy"));
    u32 wantPc = (u32)out->Int("pc");
    if (mask.haltPc) wantPc = (wantPc - 1) & 0xFFFF;
    check("pc", Z80Cpu.pc, wantPc);
    check("sp", Z80Cpu.sp, (u32)out->Int("sp"));
    check("af'", Z80Cpu.af2, (u32)out->Int("af_"));
    check("bc'", Z80Cpu.bc2, (u32)out->Int("bc_"));
    check("de'", Z80Cpu.de2, (u32)out->Int("de_"));
    check("hl'", Z80Cpu.hl2, (u32)out->Int("hl_"));
    check("iff1", Z80Cpu.iff1, (u32)out->Int("iff1"));
    check("iff2", Z80Cpu.iff2, (u32)out->Int("iff2"));
    check("im", Z80Cpu.im, (u32)out->Int("im"));
    check("i", Z80Cpu.i, (u32)out->Int("i"));
    check("r", Z80Cpu.r, Rotated((u32)out->Int("r") & 0xFF));
    if (const Json* ram = out->Find("ram")) {
        for (const Json& e : ram->items) {
            if (e.items.size() < 2) continue;
            u32 addr = (u32)e.items[0].number & 0xFFFF;
            char name[24];
            std::snprintf(name, sizeof name, "ram[%04X]", addr);
            check(name, Z80FlatMemory[addr], (u32)e.items[1].number & 0xFF);
            touched.push_back(addr);  // cleared before the next test
        }
    }
    check("tstates", (u32)tstates, (u32)cycles->items.size());
    if (expectedOut.size() != Z80FlatOutputCount) {
        check("outs", Z80FlatOutputCount, (u32)expectedOut.size());
    } else {
        for (u32 k = 0; k < Z80FlatOutputCount; ++k) {
            check("outport", Z80FlatOutputs[k].port & mask.outPortMask,
                  expectedOut[k].port & mask.outPortMask);
            check("outval", Z80FlatOutputs[k].value, expectedOut[k].value);
        }
    }
    if (!why.empty() && verbose) {
        const Json* name = t.Find("name");
        std::printf("  %s [%s]:%s\n", name ? name->text.c_str() : "?", fileName.c_str(), why.c_str());
    }
    return why.empty();
}

bool RunFile(const std::string& path, bool verbose, Totals& all) {
    std::vector<u8> data;
    std::string base = SingleStepBaseName(path);
    if (!SingleStepReadFile(path, &data)) {
        ++all.failed;
        return false;
    }
    const char* text = reinterpret_cast<const char*>(data.data());
    Reader rd{text, text + data.size()};
    Json doc = rd.Parse();
    rd.Skip();
    if (!rd.ok || doc.kind != Json::Array || rd.p != rd.end) {
        std::fprintf(stderr, "%s: not a test list (truncated or damaged)\n", base.c_str());
        ++all.failed;
        return false;
    }
    // Every test runs: none is skipped.
    const u32 count = (u32)doc.items.size();
    if (!SingleStepTestedSome(base, count, count, 0, nullptr)) {
        ++all.failed;
        return false;
    }
    for (size_t k = 0; k < doc.items.size(); ++k) {
        if (!WellFormed(doc.items[k])) {
            std::fprintf(stderr, "%s: test %zu is damaged\n", base.c_str(), k);
            ++all.failed;
            return false;
        }
    }
    Totals file;
    for (const Json& t : doc.items) {
        if (RunTest(t, verbose, base))
            ++file.passed;
        else
            ++file.failed;
    }
    std::printf("%s: %ld passed, %ld failed\n", base.c_str(), file.passed, file.failed);
    all.passed += file.passed;
    all.failed += file.failed;
    return file.failed == 0;
}

}  // namespace

int main(int argc, char** argv) {
    SingleStepArgs args;
    if (int status =
            SingleStepParseArgs(argc, argv, ".json", "z80-singlestep [-v] FILE.json|FOLDER ...", &args))
        return status;
    const bool verbose = args.verbose;
    const std::vector<std::string>& files = args.files;
    Z80FlatReset();
    Z80StepMode = 1;
    Totals all;
    for (const std::string& f : files) RunFile(f, verbose, all);
    std::printf("%ld passed, %ld failed\n", all.passed, all.failed);
    return all.failed == 0 ? 0 : 1;
}
