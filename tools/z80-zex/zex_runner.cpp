// Runs a CP/M test program (ZEXDOC, ZEXALL) on the flat bus: BDOS calls 2 and 9 at 0x0005,
// a jump to 0x0000 ends the run.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include "cpu/z80/z80_internal.h"
#include "zex_runner.h"
#include "flat_maps/z80_flat_bus.h"

namespace {

const u16 kStackTop = 0xF000;
const u8 kPortBdos = 0xFF;
const u8 kPortExit = 0xFE;

bool finished;
bool quiet;
std::string lineText;
long okCount, errorCount;

void PutChar(u8 ch) {
    if (!quiet) std::fputc(ch, stdout);
    if (ch == '\n') {
        if (lineText.find("OK") != std::string::npos) ++okCount;
        if (lineText.find("ERROR") != std::string::npos) ++errorCount;
        lineText.clear();
        if (!quiet) std::fflush(stdout);
    } else if (ch != '\r') {
        lineText.push_back((char)ch);
    }
}

int Hook(u16 port, u8* value, int isWrite) {
    if (!isWrite) return 0;
    if ((port & 0xFF) == kPortBdos) {
        // C and DE live in the context during a run.
        u32 fn = Z80Cpu.bc & 0xFF;
        if (fn == 2) {
            PutChar((u8)(Z80Cpu.de & 0xFF));
        } else if (fn == 9) {
            u32 a = Z80Cpu.de & 0xFFFF;
            for (u32 n = 0; n < 0x10000 && Z80FlatMemory[a] != '$'; ++n, a = (a + 1) & 0xFFFF)
                PutChar(Z80FlatMemory[a]);
        }
        return 1;
    }
    if ((port & 0xFF) == kPortExit) {
        finished = true;
        Z80Cycles = -1;  // end the slice
        return 1;
    }
    return 0;
}

}  // namespace

int ZexRun(const char* path, bool echo, ZexResult* result) {
    quiet = !echo;
    finished = false;
    okCount = errorCount = 0;
    lineText.clear();
    FILE* fp = std::fopen(path, "rb");
    if (!fp) {
        std::fprintf(stderr, "cannot open %s\n", path);
        return 2;
    }
    Z80FlatReset();
    size_t n = std::fread(Z80FlatMemory + 0x100, 1, 0xE000, fp);
    std::fclose(fp);
    if (n == 0) {
        std::fprintf(stderr, "%s is empty\n", path);
        return 2;
    }
    // 0x0000: OUT (exit),A. 0x0005: JP stack top, whose operand doubles as the stack top the
    // program reads from address 6; there OUT (bdos),A and RET serve the call.
    const u8 boot[] = {0xD3, kPortExit};
    std::memcpy(Z80FlatMemory, boot, sizeof boot);
    Z80FlatMemory[5] = 0xC3;
    Z80FlatMemory[6] = kStackTop & 0xFF;
    Z80FlatMemory[7] = kStackTop >> 8;
    const u8 bdos[] = {0xD3, kPortBdos, 0xC9};
    std::memcpy(Z80FlatMemory + kStackTop, bdos, sizeof bdos);
    Z80FlatPortHook = Hook;

    Z80Reset();
    Z80Cpu.pc = 0x100;
    Z80Cpu.sp = kStackTop;
    Z80Cycles = 0;
    auto start = std::chrono::steady_clock::now();
    u64 tstates = 0;
    // Bounded: the full ZEXALL takes well under 10^11 T-states.
    const s32 slice = 1 << 20;
    for (u64 k = 0; !finished && k < 200000; ++k) {
        Z80Cycles += slice;
        s32 before = Z80Cycles;
        Z80Run();
        tstates += (u64)(before - Z80Cycles);
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!lineText.empty()) PutChar('\n');
    Z80FlatPortHook = nullptr;
    result->okGroups = okCount;
    result->errorGroups = errorCount;
    result->tstates = tstates;
    result->seconds = secs;
    result->finished = finished;
    return (finished && errorCount == 0 && okCount > 0) ? 0 : 1;
}
