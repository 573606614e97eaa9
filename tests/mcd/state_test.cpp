// The Mega-CD block of a state file: Word RAM in the layout of its mode, the sub CPU, the
// graphics unit's pointers as offsets, and files without the block.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/endian.h"
#include "mcd_fixture.h"
#include "media/state.h"

namespace {

using Bytes = std::vector<u8>;

struct McdState : McdMachine {
    std::string path = std::string("/tmp/dravik_mcd_state_") + std::to_string(getpid()) + ".gsx";
    void TearDown() override {
        remove(path.c_str());
        McdMachine::TearDown();
    }
    Bytes Save() {
        EXPECT_EQ(StateSaveGenesisFile(path.c_str()), 1);
        Bytes b;
        FILE* f = fopen(path.c_str(), "rb");
        if (!f) return b;
        b.resize(2 << 20);
        b.resize(fread(b.data(), 1, b.size(), f));
        fclose(f);
        return b;
    }
    int Load(const Bytes& b) {
        FILE* f = fopen(path.c_str(), "wb");
        if (!f) return -1;
        fwrite(b.data(), 1, b.size(), f);
        fclose(f);
        return StateLoadGenesisFile(path.c_str());
    }
    static Bytes Ram(const u8* p) { return Bytes(p, p + McdWordRamSize); }
};

constexpr size_t kBlock = StateMdBaseSize;
constexpr size_t kWordRam = kBlock + 0x8047A;

TEST_F(McdState, WordRamComesBackInTheLayoutOfItsMode) {
    for (u8 mode : {(u8)0, (u8)McdMode1M}) {
        McdMainRegs[3] = (u8)((McdMainRegs[3] & ~McdMode1M) | mode);
        u8* current = mode ? McdWordRam1M : McdWordRam2M;
        for (u32 i = 0; i < McdWordRamSize; i++) current[i] = (u8)(i * 13 + mode);
        McdWordRamSync();
        const Bytes one = Ram(McdWordRam1M), two = Ram(McdWordRam2M);
        Bytes file = Save();
        ASSERT_EQ(file.size(), kBlock + StateMcdBlockSize) << (int)mode;
        EXPECT_EQ(file[0x52], 1);
        EXPECT_EQ(Bytes(file.begin() + kWordRam, file.begin() + kWordRam + McdWordRamSize), mode ? one : two);
        memset(McdWordRam1M, 0x11, McdWordRamSize);
        memset(McdWordRam2M, 0x22, McdWordRamSize);
        ASSERT_EQ(Load(file), 1) << (int)mode;
        EXPECT_EQ(Ram(McdWordRam1M), one) << (int)mode;
        EXPECT_EQ(Ram(McdWordRam2M), two) << (int)mode;
        EXPECT_EQ(Save(), file) << (int)mode;
    }
}

TEST_F(McdState, SubCpuAndStampPointers) {
    M68kContext& s = M68kSubContext;
    s.sr = 0x2700;
    s.a[7] = 0x5000;
    s.otherSp = 0x6000;
    s.pc = 0x1234;
    s.d[3] = 0xCAFEF00D;
    M68kSubUnpackSr();
    StampState.trace = 0x3FFF8;
    StampState.mapBase = 0x20000;
    StampState.stepX = -5;
    McdTimerAccum = 77;
    Bytes file = Save();
    EXPECT_EQ(ReadLe32(&file[kBlock + 0x52]), 0x6000u);  // the user's stack pointer
    EXPECT_EQ(ReadLe32(&file[kBlock + 0x56]), 0x5000u);
    EXPECT_EQ(ReadLe32(&file[kBlock + 0xEF228]), 0x3FFF8u);
    s.a[7] = s.otherSp = 0;
    s.d[3] = 0;
    StampState.trace = 0;
    StampState.stepX = 0;
    McdTimerAccum = 0;
    ASSERT_EQ(Load(file), 1);
    EXPECT_EQ(s.a[7], 0x5000u);
    EXPECT_EQ(s.otherSp, 0x6000u);
    EXPECT_EQ(s.d[3], 0xCAFEF00Du);
    EXPECT_EQ(s.pc, 0x1234u);
    EXPECT_EQ(StampState.trace, 0x3FFF8u);
    EXPECT_EQ(StampState.mapBase, 0x20000u);
    EXPECT_EQ(StampState.stepX, -5);
    EXPECT_EQ(McdTimerAccum, 77u);

    // Pointers from a lying file stay inside Word RAM.
    for (u32 at = 0xEF228; at < 0xEF23C; at += 4) WriteLe32(&file[kBlock + at], 0xFFFFFFFFu);
    file[kBlock + 0x5A] = 9;  // memory map
    ASSERT_EQ(Load(file), 1);
    EXPECT_LT(StampState.trace, McdWordRamSize);
    EXPECT_LT(StampState.mapBase, McdWordRamSize);
    EXPECT_LT(StampState.destination, McdWordRamSize);
    EXPECT_LT(StampState.lineStart, McdWordRamSize);
    EXPECT_LT(StampState.columnStride, McdWordRamSize);
    EXPECT_LE(s.map, 2);
}

TEST_F(McdState, FilesWithoutTheBlockChangeNothing) {
    Bytes file = Save();
    McdPrgRam[5] = 0x5A;
    M68kMainContext.d[0] = 0x1111;
    for (size_t cut : {kBlock, kBlock + 0x1000, file.size() - 1}) {
        Bytes shortFile(file.begin(), file.begin() + (long)cut);
        if (cut == kBlock) shortFile[0x52] = 0;  // a Mega Drive file
        EXPECT_EQ(Load(shortFile), 0) << cut;
        EXPECT_EQ(McdPrgRam[5], 0x5A) << cut;
        EXPECT_EQ(M68kMainContext.d[0], 0x1111u) << cut;
    }
}

}  // namespace
