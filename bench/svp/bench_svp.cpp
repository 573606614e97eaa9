// bench_svp: host nanoseconds per SSP1601 instruction for kernels assembled from
// kernels.ssp, run in slices of 850 (a scan line) as the frame gives them; then the
// SVP test cartridge's frames per second with the SVP busy (build the tests first).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/endian.h"
#include "mars/mars.h"
#include "md/md.h"
#include "md/svp/svp.h"
#include "play/config.h"
#include "session/input.h"
#include "shell/sys.h"

namespace {

// Measures the SVP in two ways: single kernels run directly on the SSP1601 interpreter, then a
// whole test cartridge run as a Mega Drive game. The kernels are copied into the cartridge image
// after power-on, and ns_per_instruction starts the processor at each one's address. The cartridge
// then replaces them in the same image, and a hard reset starts it. A file that cannot be read
// comes back from read_file as an empty vector, which ends the program for the kernels but only
// skips the second part for the cartridge.
std::vector<u8> read_file(const char* path) {
    std::vector<u8> data;
    FILE* f = fopen(path, "rb");
    if (!f) return data;
    u8 buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    fclose(f);
    return data;
}

// State is cleared and reset before the start address and pointers go in, so nothing carries over
// from the previous kernel.
double ns_per_instruction(u16 start) {
    memset(&SvpState, 0, sizeof SvpState);
    SvpReset();
    SvpState.pc = start;
    // PM1 streams DRAM, PM4 writes it; r3-word 1 holds a program address.
    SvpState.pmRead[1] = 0x00000818;
    SvpState.pmWrite[4] = 0x00300018;
    // Stored big-endian, whatever the host's byte order.
    WriteBe16(reinterpret_cast<u8*>(&SvpState.ram[1]), 0x0600);
    u64 executed = 0;
    double secs = 0;
    auto t0 = std::chrono::steady_clock::now();
    while (secs < 0.4) {
        for (int i = 0; i < 2000; i++) {
            // The budget is added to, not set, so anything SvpRun leaves over or overdraws counts
            // in the next slice.
            SvpState.budget += SvpLineBudget;
            SvpRun();
        }
        // Counts the instructions granted, 2000 * 850 = 1,700,000 per batch. The clock is read
        // once per batch to keep its cost out of the figure.
        executed += 2000ull * SvpLineBudget;
        secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    return secs * 1e9 / (double)executed;
}

}  // namespace

int main() {
    std::vector<u8> kernels = read_file(DRAVIK_SVP_KERNELS);
    if (kernels.empty()) {
        fprintf(stderr, "bench_svp: no %s\n", DRAVIK_SVP_KERNELS);
        return 1;
    }
    CfgSetDefaults();
    InpResetState();
    SysMachine = MachineMegaDrive;
    MdDeterministicReset = 1;
    MarsInstallMdLinks();
    if (!MdPowerOn(0, 2, 0)) return 1;
    // The kernels start 0x800 bytes in, so that much less room is left for them.
    if (kernels.size() > MdRomImageSize - 0x800) return 1;
    memcpy(MdRomImage + 0x800, kernels.data(), kernels.size());  // word 0x400 on

    const struct {
        const char* name;
        // Word addresses: 0x500 is byte 0xA00, which is 0x200 into the kernel file.
        u16 start;
    } runs[] = {{"counter loop", 0x400}, {"multiply-accumulate", 0x500}, {"mixed ALU/pointers/PM", 0x600}};
    for (const auto& r : runs)
        printf("%-24s %6.2f ns per instruction\n", r.name, ns_per_instruction(r.start));

    std::vector<u8> cart = read_file(DRAVIK_SVP_CART);
    if (cart.empty() || cart.size() > 0x300000) {
        printf("SVP test cartridge       not built (%s)\n", DRAVIK_SVP_CART);
    } else {
        // Clears the kernels too, which would otherwise remain past the end of a short cartridge.
        memset(MdRomImage, 0, MdRomImageSize);
        memcpy(MdRomImage, cart.data(), cart.size());
        RomSize = (u32)cart.size();
        SvpPresence = 1;
        MdHardReset();
        // The second pass goes on from where the first stopped, without a reset, and differs in
        // that drawing is skipped.
        for (int skip = 0; skip < 2; skip++) {
            SysSkipRender = (u8)skip;
            for (int f = 0; f < 30; f++) MdRunFrame();  // past the start-up handshakes
            const int frames = 2000;
            auto t0 = std::chrono::steady_clock::now();
            for (int f = 0; f < frames; f++) MdRunFrame();
            double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            printf("SVP test cartridge       %6.0f frames per second%s (SVP %s)\n", frames / secs,
                   skip ? ", not drawn" : "", SvpPresence == 3 ? "busy" : "idle");
        }
    }
    MdFreeBuffers();
    return 0;
}
