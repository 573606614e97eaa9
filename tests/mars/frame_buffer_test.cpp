// The SH-2s' direct entries of SDRAM, the cartridge and the frame buffer against the map's
// routines alone (MarsSkipMapRoutines off) on the same program over whole frames: every
// frame ends alike, through blankings that flip the buffers and blankings that only change
// the frame buffer's wait cycles.
#include <climits>
#include <vector>

#include "mars/mars_internal.h"
#include "mars_fixture.h"

#ifdef DRAVIK_MARS_PROGRAMS

namespace {

const char* kProgram = DRAVIK_MARS_PROGRAMS "/frame_buffer.bin";
const u32 kSdram = 0x06000000;
const int kFrames = 8;

u64 Digest(const u8* p, u32 size) {
    u64 h = 0;
    for (u32 i = 0; i < size; i += 8) {
        u64 w;
        memcpy(&w, p + i, 8);
        h = (h ^ w) * 0x100000001B3ull;
    }
    return h;
}

struct MarsFrameBufferMap : MarsSdramProgram {
    // What each frame leaves behind; `direct` says whether the entries were ever direct.
    std::vector<std::vector<u8>> Run(bool skip, bool* direct) {
        MarsSkipMapRoutines = skip;
        // A fresh start each time: the 32X's buffers as allocated, its entries as installed.
        MarsFreeBuffers();
        MarsState = MarsStateOff;
        MarsClearIdentification();
        LoadProgram(kProgram, 0x200);
        for (u32 i = 0; i < MdRomImageSize; i++) MdRomImage[i] = (u8)(i * 7 + (i >> 12));
        MarsState = MarsStateRunning;
        Start(kSdram, kSdram + 0x200);
        M68kMainContext.cycles = INT_MIN / 2;  // the 68000 held: the SH-2s alone
        std::vector<std::vector<u8>> frames;
        *direct = false;
        for (int i = 0; i < kFrames; i++) {
            MarsRunFrame();
            for (u32 r = 0; r < 256; r++) *direct |= Sh2MemDirect.read[r].base || Sh2MemDirect.write[r].base;
            std::vector<u8> f(2 * kSh2ContextStateSize);
            for (int cpu = 0; cpu < 2; cpu++) {
                Sh2Context c = cpu ? Sh2Slave : Sh2Master;
                c.hostDelta = 0;  // where the host put the buffers, which may move from run to run
                Sh2SaveContext(&c, f.data() + cpu * kSh2ContextStateSize);
            }
            const u64 sums[2] = {Digest(MarsSdram, MarsSdramSize),
                                 Digest(MarsFrameBuffer, MarsFrameBufferSize)};
            f.insert(f.end(), (const u8*)sums, (const u8*)(sums + 2));
            f.push_back(MarsRegs.fbControl);
            f.push_back(MarsRegs.fbStatus);
            frames.push_back(f);
        }
        MarsSkipMapRoutines = true;
        return frames;
    }
};

}  // namespace

TEST_F(MarsFrameBufferMap, DirectEntriesEndEveryFrameAsTheRoutinesDo) {
    bool directRoutines = true, directSkipping = false;
    const auto routines = Run(false, &directRoutines);
    // The frames passed blankings, and the buffers flipped at some of them only.
    EXPECT_GE(Sh2Master.r[6], (u32)(2 * kFrames - 2)) << "VBLK changes seen";
    u32 shown = 0;
    for (const auto& f : routines) shown |= 1u << (f[f.size() - 2] & 1);
    EXPECT_EQ(shown, 3u) << "both buffers drawn into";
    const auto skipping = Run(true, &directSkipping);
    EXPECT_FALSE(directRoutines);
    EXPECT_TRUE(directSkipping);
    ASSERT_EQ(routines.size(), skipping.size());
    int firstDifferent = -1;
    for (int i = 0; i < kFrames && firstDifferent < 0; i++)
        if (routines[i] != skipping[i]) firstDifferent = i;
    EXPECT_EQ(firstDifferent, -1) << "the first frame that ends otherwise";
}

#endif
