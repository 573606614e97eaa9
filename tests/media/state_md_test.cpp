// Mega Drive family state files: the fields that come back, the older versions, files that
// lie about themselves, and the slot names of every machine.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "common/endian.h"
#include "common/state_fields.h"
#include "common/full_disk.h"
#include "common/test_files.h"
#include "common/told_messages.h"
#include "cpu/m68k/m68k.h"
#include "cpu/sh2/sh2.h"
#include "cpu/z80/z80.h"
#include "mars/mars.h"
#include "md/md.h"
#include "md/pico/pico.h"
#include "md/svp/svp.h"
#include "md/vdp/vdp.h"
#include "media/state.h"
#include "media/state_md_internal.h"
#include "play/cart_load.h"
#include "play/config.h"
#include "session/input.h"
#include "session/input.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/settings.h"
#include "shell/sys.h"
#include "sound/psg.h"
#include "sound/ym2612.h"
#include "video/video.h"

namespace {

using Bytes = std::vector<u8>;

const char kLoadError[] = "\xCE\xD8\xC8\xC1\xCA\xC0 \xC7\xE0\xE3\xF0\xF3\xE7\xEA\xE8!";  // "ОШИБКА Загрузки!"

Bytes MessageBitmap() {
    return Bytes(&OsdMessageBitmap[0][0], &OsdMessageBitmap[0][0] + sizeof OsdMessageBitmap);
}
Bytes Expected(const char* text) {
    OsdClearMessages();
    OsdMessage("%s", text);
    Bytes b = MessageBitmap();
    OsdClearMessages();
    return b;
}

bool WriteBytes(const std::string& path, const Bytes& b) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(b.data(), 1, b.size(), f) == b.size();
    return fclose(f) == 0 && ok;
}
// What a load must leave alone when it refuses a file.
struct Snapshot {
    Bytes workRam, z80Ram, vram, cram, regs;
    u32 r[16], pc, z80pc, bank, address;
    u16 command;
    u8 psg[8];
    static Snapshot Take() {
        Snapshot s;
        s.workRam.assign(MdWorkRam, MdWorkRam + MdWorkRamSize);
        s.z80Ram.assign(MdZ80Ram, MdZ80Ram + MdZ80RamSize);
        s.vram.assign(VdpVram, VdpVram + 0x10000);
        s.cram.assign(VdpCram, VdpCram + 128);
        s.regs.assign(VdpRegs, VdpRegs + 24);
        memcpy(s.r, M68kMainContext.r, sizeof s.r);
        s.pc = M68kMainContext.pc;
        s.z80pc = Z80Cpu.pc;
        s.bank = MdZ80BusState.bankBase;
        s.address = VdpState.address;
        s.command = VdpState.commandFirst;
        memcpy(s.psg, PsgState.psgRegs, 8);
        return s;
    }
    bool operator==(const Snapshot& o) const {
        return workRam == o.workRam && z80Ram == o.z80Ram && vram == o.vram && cram == o.cram &&
               regs == o.regs && !memcmp(r, o.r, sizeof r) && pc == o.pc && z80pc == o.z80pc &&
               bank == o.bank && address == o.address && command == o.command && !memcmp(psg, o.psg, 8);
    }
};

struct MdState : ::testing::Test {
    ScratchFolder scratch{"state"};
    const std::string& dir = scratch.path;
    OsdHostLinks savedOsd = OsdHost;
    void SetUp() override {
        ASSERT_FALSE(dir.empty());
        OsdHost.show = OsdShowMessage;  // the messages are drawn, so that a test can compare them
        MdFreeBuffers();
        MdDeterministicReset = 1;
        MultiTapType = 0;
        Joystick1Type = Joystick2Type = 1;
        InpResetState();
        SysMachine = MachineMegaDrive;
        MarsState = 0;
        SvpPresence = 0;
        PicoPresence = 0;
        ASSERT_EQ(MdPowerOn(0, 2, 0), 1);
        memset(MdRomImage, 0, MdRomImageSize);
        const u8 vectors[] = {0x00, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x02, 0x00};
        memcpy(MdRomImage, vectors, sizeof(vectors));
        MdRomImage[0x200] = 0x60;  // bra.s *
        MdRomImage[0x201] = 0xFE;
        RomSize = 0x80000;
        MdHardReset();
        snprintf(StateFiles, sizeof StateFiles, "%s/", dir.c_str());
        snprintf(RomFilePath, sizeof RomFilePath, "/games/Game.bin");
    }
    void TearDown() override {
        MdFreeBuffers();
        SysMachine = MachineNone;
        OsdHost = savedOsd;
    }
    std::string Path(const char* name) const { return dir + "/" + name; }

    // A machine state that differs from power-on in every area the file holds.
    static void Scribble(u8 seed) {
        M68kContext& c = M68kMainContext;
        for (int n = 0; n < 16; n++) c.r[n] = 0x01010101u * (u32)(n + seed);
        c.pc = 0x000200;
        c.sr = 0x2704;  // supervisor
        c.a[7] = 0xFFFE00;
        c.otherSp = 0xFF8000;
        M68kMainUnpackSr();
        for (u32 i = 0; i < MdWorkRamSize; i++) MdWorkRam[i] = (u8)(i * 7 + seed);
        for (u32 i = 0; i < MdZ80RamSize; i++) MdZ80Ram[i] = (u8)(i * 5 + seed);
        for (u32 i = 0; i < 0x10000; i++) VdpVram[i] = (u8)(i * 3 + seed);
        Z80Cpu.af = 0x1234;
        Z80Cpu.hl2 = 0xBEEF;
        Z80Cpu.pc = 0x0123;
        Z80Cpu.i = 0x42;
        Z80Cpu.iff1 = 1;
        Z80Cpu.iff2 = 1;
        Z80Cpu.im = 2;
        Z80Cpu.r = 0x37;
        Z80Cpu.halted = 1;
        MdZ80BusState.bankBase = 0x3F8000;
        MdZ80BusState.busRequest = 1;
        PsgState.psgRegs[0] = 0x0A;
        PsgState.psgPeriodHigh[0] = 0x2C;
        PsgState.psgRegs[1] = 7;
        VdpState.commandFirst = 0x4000;
        VdpState.commandSecond = 0x0003;
        VdpState.address = 0xC010;
        Ym2612State.regsPart1[0xA0] = 0x44;
        Ym2612State.regsPart2[0xB4] = 0xC0;
        VdpState.dmaSource = 0x1235u + 2u * seed;  // odd, as a VRAM copy leaves it: no transfer runs
    }

    Bytes SaveToBytes() {
        std::string p = Path("mem.gsx");
        EXPECT_EQ(StateSaveGenesisFile(p.c_str()), 1);
        return ReadWholeFile(p);
    }
    int LoadBytes(const Bytes& b) {
        std::string p = Path("crafted.gsx");
        EXPECT_TRUE(WriteBytes(p, b));
        return StateLoadGenesisFile(p.c_str());
    }
};

TEST_F(MdState, SaveThenLoadBringsEveryFieldBackAndSavesTheSameFile) {
    Scribble(1);
    Bytes first = SaveToBytes();
    ASSERT_EQ(first.size(), (size_t)StateMdBaseSize);
    EXPECT_EQ(memcmp(first.data(), "GST\0\0\0\xE0\x40", 8), 0);
    EXPECT_EQ(first[0x50], 5);
    EXPECT_EQ(first[0x52], 0);
    // Stack pointers by role: 0xD2 the user's, 0xD6 the supervisor's.
    EXPECT_EQ(ReadLe32(&first[0xD2]), 0xFF8000u);
    EXPECT_EQ(ReadLe32(&first[0xD6]), 0xFFFE00u);
    // VRAM and CRAM words low byte first, work RAM as the 68000 sees it.
    EXPECT_EQ(first[0x12478], VdpVram[1]);
    EXPECT_EQ(first[0x2478], MdWorkRam[0]);
    // The tone word: low nibble, then the high six bits.
    EXPECT_EQ(ReadLe16(&first[0x60]), 0x2C0Au);
    EXPECT_EQ(ReadLe16(&first[0x404]), 0x1234u);

    Snapshot saved = Snapshot::Take();
    Scribble(9);
    M68kMainContext.sr = 0x0000;
    M68kMainUnpackSr();
    ASSERT_EQ(LoadBytes(first), 1);
    EXPECT_TRUE(Snapshot::Take() == saved);
    EXPECT_EQ(M68kMainContext.sr & 0x2000, 0x2000);
    EXPECT_EQ(M68kMainContext.a[7], 0xFFFE00u);
    EXPECT_EQ(M68kMainContext.otherSp, 0xFF8000u);
    EXPECT_EQ(Z80Cpu.hl2, 0xBEEFu);
    EXPECT_EQ(Z80Cpu.im, 2);
    EXPECT_EQ(Z80Cpu.halted, 1);
    EXPECT_EQ(MdZ80BusState.running, 0);  // the bus was taken
    EXPECT_EQ(Bytes(SaveToBytes()), first);
}

TEST_F(MdState, LoadKeysEveryChannelOff) {
    Scribble(2);
    Bytes file = SaveToBytes();
    for (u8 v : {0xF0, 0xF4, 0xF2}) Ym2612WriteRegister(0, 0x28, v);  // keyed on
    ASSERT_EQ(LoadBytes(file), 1);
    for (int ch = 0; ch < 6; ch++)
        for (int op = 0; op < 4; op++) {
            EXPECT_EQ(Ym2612State.channels[ch].ops[op].keyOn, 0) << ch;
            EXPECT_NE(Ym2612State.channels[ch].ops[op].egPhase, Ym2612EgAttack) << ch;
        }
    EXPECT_EQ(Ym2612State.regsPart1[0xA0], 0x44);  // the frequencies came back
    EXPECT_EQ(Ym2612State.channels[0].fnum & 0xFF, 0x44);
}

TEST_F(MdState, LoadedFrequenciesTakeTheirOwnHighBytes) {
    // Each frequency is replayed high byte first: its low byte then takes the block and the
    // top bits from the file, not from what the chip had latched before the load.
    Scribble(3);
    struct Case {
        u8 part, high, low, highValue, lowValue;
        u32 channel, extra;  // extra: a channel-3 special frequency (0-2), or 3 for none
        u16 fnum;
        u8 block;
    } const cases[] = {
        {0, 0xA4, 0xA0, 0x2A, 0x44, 0, 3, 0x244, 5},
        {1, 0xA6, 0xA2, 0x1B, 0x99, 5, 3, 0x399, 3},
        {0, 0xAD, 0xA9, 0x0E, 0x21, 2, 1, 0x621, 1},
    };
    for (const Case& c : cases) {
        (c.part ? Ym2612State.regsPart2 : Ym2612State.regsPart1)[c.high] = c.highValue;
        (c.part ? Ym2612State.regsPart2 : Ym2612State.regsPart1)[c.low] = c.lowValue;
    }
    Bytes file = SaveToBytes();
    for (const Case& c : cases) Ym2612WriteRegister(c.part, c.high, 0x3F);  // latched before the load
    ASSERT_EQ(LoadBytes(file), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "register " << std::hex << (int)c.low);
        const Ym2612Channel& ch = Ym2612State.channels[c.channel];
        EXPECT_EQ(c.extra < 3 ? ch.extraFnum[c.extra] : ch.fnum, c.fnum);
        EXPECT_EQ(c.extra < 3 ? ch.extraBlock[c.extra] : ch.block, c.block);
    }
}

TEST_F(MdState, CramWordsAreStoredLowByteFirst) {
    VdpWritePort(4, 0xC002);  // CRAM write at entry 1
    VdpWritePort(4, 0x0000);
    VdpWritePort(0, 0x0ABC);
    Bytes file = SaveToBytes();
    EXPECT_EQ(file[0x112 + 2], 0xBC);
    EXPECT_EQ(file[0x112 + 3], 0x0A);
    VdpWritePort(4, 0xC002);
    VdpWritePort(4, 0x0000);
    VdpWritePort(0, 0x0000);
    ASSERT_EQ(LoadBytes(file), 1);
    VdpWritePort(4, 0x0002);  // CRAM read at entry 1
    VdpWritePort(4, 0x0020);
    EXPECT_EQ(VdpReadPort(0) & 0x0EEE, 0x0ABC & 0x0EEE);
}

// Older files as other writers leave them: no fields of this program in the zero area.
TEST_F(MdState, OlderVersionsLoadAsTheirLayoutSays) {
    Scribble(3);
    Bytes file = SaveToBytes();
    memset(&file[0x08], 0, 56);
    file[0x53] = 0x80;
    // Version 4: IM at 0x437, IFF1 at 0x438, the bus byte stored inverted.
    Bytes v4 = file;
    v4[0x50] = 4;
    v4[0x436] = 0;
    v4[0x437] = 1;
    v4[0x438] = 1;
    v4[0x439] = 0;
    Scribble(8);
    Z80Cpu.iff1 = 0;
    ASSERT_EQ(LoadBytes(v4), 1);
    EXPECT_EQ(Z80Cpu.im, 1);
    EXPECT_EQ(Z80Cpu.iff1, 1);
    EXPECT_EQ(MdZ80BusState.busRequest & 1, 1);
    EXPECT_EQ(MdZ80BusState.running, 0);
    EXPECT_EQ(VdpState.commandFirst, 0x4000);

    // Version 3: the command latch and address stay, the PSG goes silent.
    Bytes v3 = file;
    v3[0x50] = 3;
    Scribble(8);
    VdpState.commandFirst = 0x8F02;
    VdpState.address = 0x1234;
    ASSERT_EQ(LoadBytes(v3), 1);
    EXPECT_EQ(VdpState.commandFirst, 0x8F02);
    EXPECT_EQ(VdpState.address, 0x1234u);
    for (int n = 0; n < 8; n++) EXPECT_EQ(PsgState.psgRegs[n], (n & 1) ? 15 : 0) << n;
    EXPECT_EQ(MdWorkRam[5], (u8)(5 * 7 + 3));  // the rest came from the file

    // Version 0 (like 5): IFF1 at 0x436, the bus byte as stored, IM untouched.
    Bytes v0 = file;
    v0[0x50] = 0;
    v0[0x436] = 1;
    v0[0x439] = 0;
    Z80Cpu.im = 2;
    ASSERT_EQ(LoadBytes(v0), 1);
    EXPECT_EQ(Z80Cpu.iff1, 1);
    EXPECT_EQ(Z80Cpu.im, 2);
    EXPECT_EQ(MdZ80BusState.busRequest, 0);
    EXPECT_EQ(MdZ80BusState.running, 1);

    // No 0xDA bit: the four context bytes keep their values.
    Bytes old = file;
    old[0x53] = 0;
    old[0xDA + 1] = 1;
    M68kMainContext.stopped = 0;
    M68kMainContext.acceptedLevel = 5;
    ASSERT_EQ(LoadBytes(old), 1);
    EXPECT_EQ(M68kMainContext.stopped, 0);
    EXPECT_EQ(M68kMainContext.acceptedLevel, 5);
    old[0x53] = 0x80;
    ASSERT_EQ(LoadBytes(old), 1);
    EXPECT_EQ(M68kMainContext.stopped, 1);
}

// Values used as indexes or addresses come back in range whatever the file says.
TEST_F(MdState, LoadedIndexesAreBounded) {
    Bytes file = SaveToBytes();
    file[0xDA] = 0xEE;                     // memory map
    file[0xDA + 3] = 0xFF;                 // accepted level
    WriteLe32(&file[0x43C], 0xFFFFFFFFu);  // Z80 bank base
    WriteLe32(&file[0x48], 0xFFFFFFFFu);   // VDP address
    WriteLe32(&file[0xC8], 0xFFFFFFFFu);   // PC
    file[0x437] = 0xFF;
    ASSERT_EQ(LoadBytes(file), 1);
    EXPECT_LE(M68kMainContext.map, 2);
    EXPECT_LE(M68kMainContext.acceptedLevel, 7);
    EXPECT_EQ(MdZ80BusState.bankBase, 0xFF8000u);
    EXPECT_LE(VdpState.address, 0x1FFFFu);
    EXPECT_LE(M68kMainContext.pc, 0xFFFFFFu);
    MdRunFrame();  // and the machine runs on from there
}

// The file offset of a byte of this program's own fields.
size_t ExtOffset(u32 at) {
    for (const StateMdExtArea& a : StateMdExtAreas) {
        if (at < a.size) return a.offset + at;
        at -= a.size;
    }
    ADD_FAILURE() << "past the zero areas";
    return 0;
}

// Saving changes nothing in the running machine, a 68000-to-VDP transfer included, and
// the latches and positions a resumed run depends on come back with the load.
TEST_F(MdState, SavingLeavesTheRunAloneAndTheLoadResumesIt) {
    Scribble(10);
    M68kContext& c = M68kMainContext;
    VdpRegs[1] |= 0x10;  // DMA enabled
    VdpState.commandFirst = 0x4000;
    VdpState.commandSecond = 0x0080;  // a VRAM write with DMA
    VdpDecodeCommand();
    VdpState.address = 0x2000;
    VdpState.dmaRemaining = 300;
    VdpState.dmaSource = 0xFF0000;
    VdpState.heldWritePending = 1;
    VdpState.heldWriteData = 0x8F02;  // auto-increment 2, once the transfer ends
    VdpState.heldWriteOffset = 4;
    c.cycles = -7;
    c.pc = 0xFFFF8010;                // code in work RAM, reached through a short address
    MdZ80BusState.readToggle = 0xFF;  // 0xA11101 read an odd number of times
    c.hold = M68kHoldDma;
    c.pending = M68kPendingAttention;
    Ym2612State.portLatch[0] = 0x2A;  // the DAC's data register stays addressed
    Ym2612State.portLatch[2] = 0xB5;
    Ym2612State.timerAPeriod = 144;  // as a reset leaves it, which no register value gives
    PsgState.psgLatchedReg = 5;
    PsgState.psgCounters[3] = 0x123456;
    PsgState.psgNoiseShift = 0x4321;
    MdIoRegs[8] = 0x40;  // port 1 control: TH an output
    MdIoRegs[4] = 0x20;  // port 2 data
    MdIoSixButtonPhase[1] = 3;
    MdIoLineStamps[1] = -5;
    MdIoTapState[1].step = 4;
    MdIoTapState[1].sequence[19] = 0xB;
    MdIoMouseState[0].output = 0xF;
    MdIoMenacerPhase[1] = 2;
    MdIoGunKind = 2;
    // The display started interlaced with 240 lines; the registers have changed since.
    VdpInterlace = 1;
    VdpState.nextVisibleLines = 240;
    VdpHvLatched = 1;
    VdpHvLatchV = 0x80;
    VdpHvLatchH = 0x33;
    const Bytes vram(VdpVram, VdpVram + 0x10000);

    Bytes file = SaveToBytes();
    EXPECT_EQ(file[0x08], 3);
    EXPECT_EQ(VdpState.dmaRemaining, 300u);
    EXPECT_EQ(VdpState.heldWritePending, 1);
    EXPECT_EQ(c.cycles, -7);
    EXPECT_EQ(c.hold, M68kHoldDma);
    EXPECT_TRUE(Bytes(VdpVram, VdpVram + 0x10000) == vram);

    MdHardReset();
    Ym2612State.timerAPeriod = 5;
    ASSERT_EQ(LoadBytes(file), 1);
    EXPECT_EQ(VdpState.dmaRemaining, 300u);
    EXPECT_EQ(VdpState.dmaSource, 0xFF0000u);
    EXPECT_EQ(VdpState.address, 0x2000u);
    EXPECT_EQ(VdpState.heldWritePending, 1);
    EXPECT_EQ(VdpState.heldWriteData, 0x8F02u);
    EXPECT_EQ(c.cycles, -7);
    EXPECT_EQ(c.pc, 0xFFFF8010u);
    EXPECT_EQ(MdZ80BusState.readToggle, 0xFF);
    EXPECT_EQ(c.hold, M68kHoldDma);
    EXPECT_EQ(c.pending & M68kPendingAttention, M68kPendingAttention);
    EXPECT_EQ(Ym2612State.portLatch[0], 0x2A);
    EXPECT_EQ(Ym2612State.portLatch[2], 0xB5);
    EXPECT_EQ(Ym2612State.timerAPeriod, 144);
    EXPECT_EQ(PsgState.psgLatchedReg, 5);
    EXPECT_EQ(PsgState.psgCounters[3], 0x123456u);
    EXPECT_EQ(PsgState.psgNoiseShift, 0x4321u);
    EXPECT_EQ(MdIoRegs[8], 0x40);
    EXPECT_EQ(MdIoRegs[4], 0x20);
    EXPECT_EQ(MdIoSixButtonPhase[1], 3);
    EXPECT_EQ(MdIoLineStamps[1], -5);
    EXPECT_EQ(MdIoTapState[1].step, 4);
    EXPECT_EQ(MdIoTapState[1].sequence[19], 0xB);
    EXPECT_EQ(MdIoMouseState[0].output, 0xF);
    EXPECT_EQ(MdIoMenacerPhase[1], 2);
    EXPECT_EQ(MdIoGunKind, 2);
    EXPECT_EQ(VdpHvLatched, 1);
    EXPECT_EQ(VdpHvLatchH, 0x33);
    EXPECT_EQ(VdpInterlace, 1);
    EXPECT_EQ(VdpState.nextVisibleLines, 240u);
    EXPECT_EQ(SaveToBytes(), file);

    // The transfer runs to its end in the next frame and lets the 68000 go, then the
    // write it held back reaches the VDP.
    MdRunFrame();
    EXPECT_EQ(VdpState.dmaRemaining, 0u);
    EXPECT_EQ(c.hold & M68kHoldDma, 0);
    EXPECT_EQ(VdpRegs[15], 2);
}

// The Z80's bus bytes and this program's own fields at their places, field by field, in both
// directions, each with a value a load takes as it is.
TEST_F(MdState, MachineFieldsKeepTheirPlaces) {
    Scribble(12);
    // at: an offset in the file, or in this program's own fields
    const u32 kOwn = 1;
    const StateField fields[] = {
        {"IFF1", 0x436, 1, &Z80Cpu.iff1, 1},
        {"bus request", 0x439, 1, &MdZ80BusState.busRequest, 1},
        {"bank", 0x43C, 4, &MdZ80BusState.bankBase, 0x18000},
        {"Z80 halted", StateMdExtZ80Halted, 1, &Z80Cpu.halted, 1, kOwn},
        {"Z80 IFF2", StateMdExtZ80Iff2, 1, &Z80Cpu.iff2, 1, kOwn},
        {"Z80 R", StateMdExtZ80R, 1, &Z80Cpu.r, 0x5A, kOwn},
        {"Z80 IM", StateMdExtZ80Im, 1, &Z80Cpu.im, 2, kOwn},
        {"Z80 reset", StateMdExtZ80Reset, 1, &MdZ80BusState.reset, 1, kOwn},
        {"window wait", StateMdExtWindowWait, 1, &MdZ80BusState.windowWait, 1, kOwn},
        {"read toggle", StateMdExtReadToggle, 1, &MdZ80BusState.readToggle, 0xFF, kOwn},
        {"VDP status", StateMdExtVdpStatus, 2, &VdpStatus, 0x3608, kOwn},
        {"68000 overshoot", StateMdExtM68kCycles, 4, &M68kMainContext.cycles, (u32)-7, kOwn},
        {"Z80 overshoot", StateMdExtZ80Cycles, 4, &Z80Cycles, (u32)-3, kOwn},
        {"YM2612 status", StateMdExtYmStatus, 1, &Ym2612State.status, 2, kOwn},
        {"Z80 lines", StateMdExtZ80Irq, 1, &Z80PendingIrq, Z80IrqInt, kOwn},
        {"timer A expiry", StateMdExtTimerAExpiry, 4, &Ym2612State.timerAExpiry, 5000, kOwn},
        {"timer B expiry", StateMdExtTimerBExpiry, 4, &Ym2612State.timerBExpiry, 70000, kOwn},
        {"slot budget", StateMdExtSlotBudget, 4, &VdpState.slotBudget, 77, kOwn},
        {"slots per line", StateMdExtSlotsPerLine, 2, &VdpState.slotsPerLine, 171, kOwn},
        {"fill busy", StateMdExtDmaBusy, 4, &VdpState.dmaBusy, 12, kOwn},
        {"H-interrupt line", StateMdExtHintCounter, 1, &MdHintCounter, 0x42, kOwn},
        {"HV latched", StateMdExtHvLatch, 1, &VdpHvLatched, 1, kOwn},
        {"HV latch V", StateMdExtHvLatch + 1, 1, &VdpHvLatchV, 0x80, kOwn},
        {"HV latch H", StateMdExtHvLatch + 2, 1, &VdpHvLatchH, 0x33, kOwn},
        {"V interrupt delay", StateMdExtVintDelay, 4, &VdpState.vintDelay, 1234, kOwn},
        {"external interrupt delay", StateMdExtExtIntDelay, 4, &VdpState.extIntDelay, 56, kOwn},
        {"YM2612 latch 1", StateMdExtYmLatches + 1, 1, &Ym2612State.portLatch[1], 0x9C, kOwn},
        {"YM2612 latch 3", StateMdExtYmLatches + 3, 1, &Ym2612State.portLatch[3], 0x4E, kOwn},
        {"timer A period", StateMdExtTimerAPeriod, 4, &Ym2612State.timerAPeriod, 144, kOwn},
        {"timer B period", StateMdExtTimerBPeriod, 4, &Ym2612State.timerBPeriod, 2304 * 16, kOwn},
        {"PSG latch", StateMdExtPsgLatch, 1, &PsgState.psgLatchedReg, 6, kOwn},
        {"PSG noise", StateMdExtPsgNoise, 4, &PsgState.psgNoiseShift, 0x4321, kOwn},
        {"PSG counter 2", StateMdExtPsgCounters + 8, 4, &PsgState.psgCounters[2], 0x1234, kOwn},
        {"port register", StateMdExtIoRegs + 3, 1, &MdIoRegs[8], 0x40, kOwn},
        {"six-button phase", StateMdExtSixPhase + 4, 1, &MdIoSixButtonPhase[4], 9, kOwn},
        {"tap output", StateMdExtTaps + 2, 1, &MdIoTapState[1].output, 0x0C, kOwn},
        {"tap step", StateMdExtTaps + 3, 1, &MdIoTapState[1].step, 4, kOwn},
        {"mouse output", StateMdExtMice, 1, &MdIoMouseState[0].output, 0x0F, kOwn},
        {"mouse step", StateMdExtMice + 3, 1, &MdIoMouseState[1].step, 6, kOwn},
        {"Menacer", StateMdExtMenacer + 1, 1, &MdIoMenacerPhase[1], 2, kOwn},
        {"gun kind", StateMdExtGunKind, 1, &MdIoGunKind, 2, kOwn},
        {"J-Cart", StateMdExtJCart, 1, &MdIoJCartSelect, 0x40, kOwn},
        {"held write data", StateMdExtHeldWrite + 1, 2, &VdpState.heldWriteData, 0x8F02, kOwn},
        {"held write offset", StateMdExtHeldWrite + 3, 1, &VdpState.heldWriteOffset, 4, kOwn},
    };
    SetStateFields(fields);
    Bytes file = SaveToBytes();
    ExpectStateFieldsInFile(file, fields, [&](const StateField& f, u32 i) {
        return f.area == kOwn ? ExtOffset(f.at + i) : f.at + i;
    });
    ClearStateFields(fields);
    ASSERT_EQ(LoadBytes(file), 1);
    ExpectStateFieldsHeld(fields);
    EXPECT_EQ(SaveToBytes(), file);
}

// This program's own fields are bounded as they load, whatever the file says.
TEST_F(MdState, OwnFieldsAreBoundedAtLoad) {
    Scribble(11);
    Bytes good = SaveToBytes();
    struct Case {
        const char* what;
        u32 at;  // within the fields
        u32 size;
        u32 value;
    };
    const Case cases[] = {
        {"transfer length", StateMdExtDmaRemaining, 4, 0xFFFFFFFF},
        {"held write offset", StateMdExtHeldWrite + 3, 1, 0xFF},
        {"held write without a transfer", StateMdExtHeldWrite, 1, 1},
        {"six-button phase", StateMdExtSixPhase, 1, 0xFF},
        {"gun kind", StateMdExtGunKind, 1, 9},
        {"timer A period", StateMdExtTimerAPeriod, 4, 0},
        {"timer B period", StateMdExtTimerBPeriod, 4, 0x7FFFFFFF},
        {"timer A expiry", StateMdExtTimerAExpiry, 4, 0x80000000},
        {"timer B expiry", StateMdExtTimerBExpiry, 4, 0x7FFFFFFF},
        {"holds", StateMdExtM68kHold, 1, 0xFF},
        {"V interrupt delay", StateMdExtVintDelay, 4, 0x80000000},
        {"PSG latch", StateMdExtPsgLatch, 1, 0xFF},
    };
    for (const Case& k : cases) {
        Bytes file = good;
        for (u32 i = 0; i < k.size; i++) file[ExtOffset(k.at + i)] = (u8)(k.value >> (8 * i));
        MdHardReset();
        ASSERT_EQ(LoadBytes(file), 1) << k.what;
        EXPECT_LE(VdpState.dmaRemaining, 0x10000u) << k.what;
        EXPECT_TRUE(VdpState.heldWritePending == 0 ||
                    (VdpState.dmaRemaining && VdpState.heldWriteOffset < 16))
            << k.what;
        EXPECT_LT(VdpState.heldWriteOffset, 16u) << k.what;  // the running VDP never holds more
        EXPECT_LE(MdIoSixButtonPhase[0], 10) << k.what;
        EXPECT_LE(MdIoGunKind, 2) << k.what;
        EXPECT_TRUE(Ym2612State.timerAPeriod > 0 && Ym2612State.timerAPeriod <= 144 * 1024) << k.what;
        EXPECT_TRUE(Ym2612State.timerBPeriod > 0 && Ym2612State.timerBPeriod <= 2304 * 256) << k.what;
        // An expiry out of the chip's range would overflow expiry - now at the next read.
        for (s32 e : {Ym2612State.timerAExpiry, Ym2612State.timerBExpiry})
            EXPECT_TRUE(e >= Ym2612ExpiryFloor && e <= Ym2612ExpiryCeiling) << k.what << ": " << e;
        // A hold for a transfer that is not running would stop the 68000 for good.
        EXPECT_TRUE(!(M68kMainContext.hold & (M68kHoldDma | M68kHoldPause)) || VdpState.dmaRemaining)
            << k.what;
        EXPECT_GT(VdpState.vintDelay, -0x10000) << k.what;
        EXPECT_LE(PsgState.psgLatchedReg, 7) << k.what;
        MdRunFrame();  // and the machine runs on
    }
}

// A file without this program's flag whose zero areas are not zero (this program's fields
// left by a writer that cleared the flag, or any bytes another writer put there): the load
// takes nothing from them. It leaves the machine as the same file with those areas cleared
// does, the CPUs' own fields as they were before the load.
TEST_F(MdState, ZeroAreasOfAFileWithoutTheFlagAreNeverRead) {
    auto setOwn = [](u8 v) {
        Z80Cpu.halted = v & 1;
        Z80Cpu.iff2 = v & 1;
        Z80Cpu.r = v;
        Z80Cpu.im = v % 3;
        Z80Cycles = -(s32)v;
        MdHintCounter = v;
        VdpState.vintDelay = v * 10;
        MdIoSixButtonPhase[0] = v % 4;
    };
    Scribble(4);
    setOwn(0x5A);
    Bytes file = SaveToBytes();
    file[0x53] = StateExtContext;  // the 0xDA field only
    Bytes cleared = file, noise = file;
    u8 n = 0x03;  // the stream's first byte would name its newest version
    for (const StateMdExtArea& a : StateMdExtAreas) {
        memset(&cleared[a.offset], 0, a.size);
        for (u32 i = 0; i < a.size; i++, n = (u8)(n * 7 + 0x35)) noise[a.offset + i] = n;
    }
    ASSERT_NE(file, cleared);
    // The same machine before each pair of loads, its own fields at `kept`.
    const u8 kept = 0x21;
    auto load = [&](const Bytes& b) {
        MdHardReset();
        Scribble(9);
        setOwn(kept);
        EXPECT_EQ(LoadBytes(b), 1);
        return SaveToBytes();
    };
    struct Case {
        const char* what;
        const Bytes& bytes;
    };
    const Case cases[] = {{"this program's fields", file}, {"other bytes", noise}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes want = load(cleared);
        EXPECT_TRUE(load(c.bytes) == want);
        EXPECT_EQ(Z80Cpu.halted, kept & 1);
        EXPECT_EQ(Z80Cpu.iff2, kept & 1);
        EXPECT_EQ(Z80Cpu.r, kept);
        EXPECT_EQ(Z80Cpu.im, kept % 3);
        EXPECT_EQ(Z80Cycles, -(s32)kept);
        EXPECT_EQ(MdHintCounter, kept);
        EXPECT_EQ(VdpState.vintDelay, kept * 10);
        EXPECT_EQ(MdIoSixButtonPhase[0], kept % 4);
        MdRunFrame();  // and the machine runs on
    }
}

// The Pico's speech unit, page, pen and signature come back on a Pico, in place of the
// controller ports it has no use for; on a Mega Drive such a file changes neither.
TEST_F(MdState, PicoKeepsItsSpeechPageAndPen) {
    Scribble(12);
    PicoPresence = 3;
    PicoAdpcmReset();
    for (u8 i = 0; i < 40; i++) PicoAdpcmPush((u8)(i * 7));
    PicoAdpcm.readIndex = 3;
    PicoAdpcm.count = 37;
    PicoAdpcm.state = PicoAdpcmPlaying;
    PicoAdpcm.sample = -300;
    PicoAdpcm.stepIndex = 9;
    PicoAdpcm.period = 0x3F00;
    PicoAdpcm.holdCounter = 0x1234;
    PicoAdpcm.nibblesLeft = 2048;
    PicoAdpcm.pendingNibble = 0xF5;
    PicoAdpcm.volume = 6;
    PicoAdpcm.phase = 0xFFFF;
    PicoPage = 7;
    PicoPenMode = 3;
    PicoPenDelay = 40;
    PicoLastPad = 0x7F;
    for (u8& letter : PicoSignature) letter = 1;
    const PicoAdpcmRecord voice = PicoAdpcm;
    Bytes file = SaveToBytes();

    PicoAdpcmReset();
    PicoReset();
    memset(PicoSignature, 0, sizeof PicoSignature);
    PicoPresence = 1;  // as the cartridge's header leaves it in a fresh start
    ASSERT_EQ(LoadBytes(file), 1);
    EXPECT_EQ(memcmp(PicoAdpcm.fifo, voice.fifo, 64), 0);
    EXPECT_EQ(PicoAdpcm.writeIndex, 40);
    EXPECT_EQ(PicoAdpcm.readIndex, 3);
    EXPECT_EQ(PicoAdpcm.count, 37);
    EXPECT_EQ(PicoAdpcm.state, PicoAdpcmPlaying);
    EXPECT_EQ(PicoAdpcm.sample, -300);
    EXPECT_EQ(PicoAdpcm.stepIndex, 9);
    EXPECT_EQ(PicoAdpcm.period, 0x3F00u);
    EXPECT_EQ(PicoAdpcm.holdCounter, 0x1234u);
    EXPECT_EQ(PicoAdpcm.nibblesLeft, 2048u);
    EXPECT_EQ(PicoAdpcm.pendingNibble, 0xF5);
    EXPECT_EQ(PicoAdpcm.volume, 6);
    EXPECT_EQ(PicoAdpcm.phase, 0xFFFFu);
    EXPECT_EQ(PicoAdpcm.rateStep, voice.rateStep);  // the output's, not the file's
    EXPECT_EQ(PicoPage, 7);
    EXPECT_EQ(PicoPenMode, 3);
    EXPECT_EQ(PicoPenDelay, 40);
    EXPECT_EQ(PicoLastPad, 0x7F);
    EXPECT_EQ(PicoPresence, 3);
    EXPECT_EQ(SaveToBytes(), file);

    // Hostile decoder bytes load inside their ranges.
    Bytes hostile = file;
    for (u32 at : {0u, 2u, 3u, 4u, 12u, 15u, 16u}) hostile[ExtOffset(StateMdExtPicoVoice + at)] = 0x7F;
    for (u32 at : {64u, 65u}) hostile[ExtOffset(StateMdExtPicoFifo + at)] = 0xFF;
    ASSERT_EQ(LoadBytes(hostile), 1);
    EXPECT_LE(PicoAdpcm.state, PicoAdpcmStarting);
    EXPECT_TRUE(PicoAdpcm.sample >= -512 && PicoAdpcm.sample <= 511);
    EXPECT_LE(PicoAdpcm.stepIndex, 15);
    EXPECT_LE(PicoAdpcm.volume, 7);
    EXPECT_LE(PicoAdpcm.writeIndex, 63);
    EXPECT_LE(PicoAdpcm.readIndex, 63);
    EXPECT_LE(PicoPage, 0x3F);

    // On a Mega Drive the Pico's bytes are not taken for ports.
    PicoPresence = 0;
    MdIoRegs[8] = 0x40;
    PicoPage = 0;
    ASSERT_EQ(LoadBytes(file), 1);
    EXPECT_EQ(MdIoRegs[8], 0x40);
    EXPECT_EQ(PicoPage, 0);
    EXPECT_EQ(PicoPresence, 0);
}

TEST_F(MdState, LyingFilesAreRefusedWithTheMessageAndChangeNothing) {
    Scribble(4);
    Bytes good = SaveToBytes();
    struct Case {
        const char* what;
        Bytes file;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"magic only", Bytes(good.begin(), good.begin() + 8)});
    cases.push_back({"one byte short", Bytes(good.begin(), good.end() - 1)});
    cases.push_back({"cut in the work RAM", Bytes(good.begin(), good.begin() + 0x3000)});
    Bytes magic = good;
    magic[2] = 'X';
    cases.push_back({"wrong magic", magic});
    Bytes mcd = good;
    mcd[0x52] = 1;
    cases.push_back({"Mega-CD block on a Mega Drive", mcd});
    for (u8 flag : {2, 4}) {
        Bytes addon = good;
        addon[0x52] = flag;
        cases.push_back({"an add-on flag with no block", addon});
    }
    // A 32X block one byte shorter than even an older one, or with its cache tail cut short
    // (also by a single byte, and with the SVP block after it): refused before the base
    // part loads.
    const struct {
        const char* what;
        u8 flags;
        size_t blocks;
    } marsCuts[] = {
        {"a 32X block cut short", 2, State32xOldBlockSize - 1},
        {"a 32X block's cache tail cut short", 2, State32xOldBlockSize + 100},
        {"a 32X block's cache tail one byte short", 2, State32xBlockSize - 1},
        {"a 32X block's cache tail cut short before the SVP block", 6,
         State32xOldBlockSize + 2 + StateSvpBlockSize},
    };
    for (const auto& cut : marsCuts) {
        Bytes mars = good;
        mars[0x52] = cut.flags;
        mars.insert(mars.end(), cut.blocks, 0);
        cases.push_back({cut.what, mars});
    }

    Scribble(6);
    Snapshot before = Snapshot::Take();
    Bytes message = Expected(kLoadError);
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteBytes(Path("Game.gs3"), c.file));
        OsdClearMessages();
        EXPECT_EQ(StateLoadGenesis(3), 0) << c.what;
        EXPECT_TRUE(Snapshot::Take() == before) << c.what;
        EXPECT_EQ(MessageBitmap(), message) << c.what;
    }
    // No refusal started the 32X.
    EXPECT_EQ(MarsState, MarsStateOff);
}

// A slot never saved to says so, by its number, and changes nothing.
TEST_F(MdState, AnEmptySlotSaysSo) {
    Scribble(6);
    const Snapshot before = Snapshot::Take();
    // "Слот Памяти %d пуст"
    const char* const kEmpty[] = {"\xD1\xEB\xEE\xF2 \xCF\xE0\xEC\xFF\xF2\xE8 0 \xEF\xF3\xF1\xF2",
                                  "\xD1\xEB\xEE\xF2 \xCF\xE0\xEC\xFF\xF2\xE8 9 \xEF\xF3\xF1\xF2"};
    const u8 slots[] = {0, 9};
    for (int i = 0; i < 2; i++) {
        ToldMessages told;
        EXPECT_EQ(StateLoadGenesis(slots[i]), 0) << (int)slots[i];
        EXPECT_EQ(told.texts(), std::vector<std::string>{kEmpty[i]});
        EXPECT_LE(strlen(kEmpty[i]), (size_t)OsdMaxChars);
    }
    EXPECT_TRUE(Snapshot::Take() == before);
    // A slot that holds a file that is no state is a failed load.
    ASSERT_TRUE(WriteBytes(Path("Game.gs9"), Bytes(16, 0)));
    ToldMessages told;
    EXPECT_EQ(StateLoadGenesis(9), 0);
    EXPECT_EQ(told.texts(), std::vector<std::string>{kLoadError});
}

TEST_F(MdState, SlotSaveGoesToTheGamesSlotFileAndReplacesIt) {
    Scribble(5);
    EXPECT_FALSE(StateSlotUsed(7));
    EXPECT_EQ(StateSaveGenesis(7), 1);
    EXPECT_TRUE(StateSlotUsed(7));
    Bytes first = ReadWholeFile(Path("Game.gs7"));
    EXPECT_EQ(first.size(), (size_t)StateMdBaseSize);
    // A save that cannot write its temporary file whole keeps the old state whole.
    Scribble(6);
    {
        FullDisk full(4096);
        ASSERT_TRUE(full.active);
        EXPECT_EQ(StateSaveGenesis(7), 0);
    }
    EXPECT_EQ(ReadWholeFile(Path("Game.gs7")), first);
    EXPECT_EQ(StateSaveGenesis(7), 1);
    EXPECT_NE(ReadWholeFile(Path("Game.gs7")), first);
    EXPECT_FALSE(StateSlotUsed(10));
    EXPECT_EQ(StateLoadGenesis(7), 1);
}

// A save whose finished file cannot take the slot's place (a folder of the slot's name) has
// failed, and says so rather than that the slot was saved; the folder stays as it was.
TEST_F(MdState, ASlotSaveThatCannotTakeTheSlotsPlaceSaysItFailed) {
    const char kSaveError[] = "\xCE\xD8\xC8\xC1\xCA\xC0 \xD1\xEE\xF5\xF0\xE0\xED\xE5\xED\xE8\xFF!";
    Scribble(5);
    ASSERT_EQ(MakeFolder(Path("Game.gs4")), 0);
    ASSERT_TRUE(WriteBytes(Path("Game.gs4") + "/inside", Bytes(5, 0x66)));
    ToldMessages told;
    EXPECT_EQ(StateSaveGenesis(4), 0);
    EXPECT_EQ(told.texts(), std::vector<std::string>{kSaveError});
    EXPECT_EQ(ReadWholeFile(Path("Game.gs4") + "/inside"), Bytes(5, 0x66));
    bool left;
    ReadWholeFile(Path("Game.gs4.tmp"), &left);
    EXPECT_FALSE(left);
}

TEST_F(MdState, SvpBlockFollowsTheBasePart) {
    Scribble(7);
    SvpPresence = 3;
    SvpReset();
    SvpState.x = 0x1234;
    SvpState.pc = 0x0400;
    SvpState.iram[3] = 0xBEEF;
    SvpState.ram[256] = 0x5678;  // RAM1's first word
    SvpState.stack[0] = 0x0123;
    SvpState.stackPointer = 1;
    SvpState.pmRead[4] = 0x00120018;
    MdRomImage[SvpDramOffset + 9] = 0x77;
    Bytes file = SaveToBytes();
    ASSERT_EQ(file.size(), (size_t)StateMdBaseSize + StateSvpBlockSize);
    EXPECT_EQ(file[0x52], 4);
    const u8* b = &file[StateMdBaseSize];
    EXPECT_EQ(b[9], 0x77);
    EXPECT_EQ(ReadLe16(b + 0x20000 + 6), 0xBEEFu);
    EXPECT_EQ(ReadLe16(b + 0x20A00), 0x5678u);
    EXPECT_EQ(ReadLe32(b + 0x20C08 + 16), 0x00120018u);
    EXPECT_EQ(ReadLe16(b + 0x20C38), 0x0123u);
    EXPECT_EQ(b[0x20C56], 0x34);  // X low byte first
    EXPECT_EQ(b[0x20C57], 0x12);
    EXPECT_EQ(b[0x20C5E], 0x00);  // PC
    EXPECT_EQ(b[0x20C5F], 0x04);

    // A file that names the block starts the SVP; the depth of the stack stays in range.
    Bytes deep = file;
    WriteLe16(&deep[StateMdBaseSize + 0x20C5C], 0xFFFF);
    SvpPresence = 0;
    memset(&SvpState, 0, sizeof SvpState);
    ASSERT_EQ(LoadBytes(deep), 1);
    EXPECT_EQ(SvpPresence, 3);
    EXPECT_EQ(SvpState.x, 0x1234);
    EXPECT_EQ(SvpState.pc, 0x0400);
    EXPECT_EQ(SvpState.iram[3], 0xBEEF);
    EXPECT_EQ(SvpState.pmRead[4], 0x00120018u);
    EXPECT_LE(SvpState.stackPointer, SvpStackSize);
    EXPECT_EQ(MdRomImage[SvpDramOffset + 9], 0x77);
    ASSERT_EQ(LoadBytes(file), 1);
    EXPECT_EQ(SaveToBytes(), file);

    // The block cut short, or missing while the SVP runs: refused before anything changes.
    Scribble(8);
    Snapshot before = Snapshot::Take();
    EXPECT_EQ(LoadBytes(Bytes(file.begin(), file.end() - 1)), 0);
    Bytes plain(file.begin(), file.begin() + StateMdBaseSize);
    plain[0x52] = 0;
    EXPECT_EQ(LoadBytes(plain), 0);
    EXPECT_TRUE(Snapshot::Take() == before);
    SvpPresence = 0;
    EXPECT_EQ(LoadBytes(plain), 1);
    EXPECT_EQ(SvpPresence, 0);
}

TEST_F(MdState, ThirtyTwoXHBlankEnableComesBackFromTheSlaveWhenItTakesH) {
    // HEN (bit 7 of the shared mask byte) is rebuilt from the slave's mask when that mask
    // takes H interrupts (bit 2), else from the master's.
    Scribble(4);
    ASSERT_EQ(MarsStart(), 1);
    MarsState = MarsStateRunning;
    struct Case {
        u8 master, slave, hen;
    } const cases[] = {{0x84, 0x04, 0x04}, {0x04, 0x84, 0x84}, {0x84, 0x00, 0x84}, {0x04, 0x80, 0x04}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "masks " << std::hex << (int)c.master << " " << (int)c.slave);
        MarsRegs.intMask[0] = c.master;
        MarsRegs.intMask[1] = c.slave;
        MarsRegs.hen = (u8)~c.hen;
        Bytes file = SaveToBytes();
        ASSERT_EQ(file[0x52] & 2, 2);
        ASSERT_EQ(LoadBytes(file), 1);
        EXPECT_EQ(MarsRegs.hen, c.hen);
    }
    MarsFreeBuffers();
    MarsState = MarsStateOff;
}

// The SH-2s' records in the 32X block: the master's padding carries this program's fields, the
// slave's is zeros, and both CPUs' cache control follows the registers.
TEST_F(MdState, ThirtyTwoXRecordsKeepTheirPlaces) {
    Scribble(5);
    ASSERT_EQ(MarsStart(), 1);
    MarsState = MarsStateRunning;
    PwmState.timerAccum = 0x123;
    Sh2Master.ccr = 0x09;
    Sh2Slave.ccr = 0x01;
    Bytes file = SaveToBytes();
    const size_t block = StateMdBaseSize;
    ASSERT_EQ(file.size(), block + State32xBlockSize);
    EXPECT_EQ(file[block + kSh2ContextStateSize], 1);  // the fields' version
    EXPECT_EQ(ReadLe32(&file[block + kSh2ContextStateSize + 1]), 0x123u);
    const auto slavePadding = file.begin() + (long)(block + kSh2StateRecordSize + kSh2ContextStateSize);
    EXPECT_EQ(Bytes(slavePadding, slavePadding + kSh2StatePaddingSize), Bytes(kSh2StatePaddingSize, 0));
    EXPECT_EQ(file[block + State32xOldBlockSize], 0x09);
    EXPECT_EQ(file[block + State32xOldBlockSize + 1], 0x01);
    PwmState.timerAccum = 0;
    Sh2Master.ccr = Sh2Slave.ccr = 0;
    Bytes purged = file;
    purged[block + State32xOldBlockSize] |= 0x10;  // a purge reads back as 0
    ASSERT_EQ(LoadBytes(purged), 1);
    EXPECT_EQ(PwmState.timerAccum, 0x123u);
    EXPECT_EQ(Sh2Master.ccr, 0x09);
    EXPECT_EQ(Sh2Slave.ccr, 0x01);
    MarsFreeBuffers();
    MarsState = MarsStateOff;
}

// A file naming both the 32X and the SVP has both blocks, the 32X block in either form: the
// SVP block after an older, shorter 32X block is not taken for its cache tail.
TEST_F(MdState, AnOlder32xBlockBeforeTheSvpBlock) {
    Scribble(9);
    ASSERT_EQ(MarsStart(), 1);
    MarsState = MarsStateRunning;
    SvpPresence = 3;
    SvpReset();
    SvpState.pc = 0x0321;
    SvpState.iram[5] = 0xCAFE;
    MarsRegs.comm[3] = 0x5A;
    Bytes both = SaveToBytes();
    ASSERT_EQ(both.size(), (size_t)StateMdBaseSize + State32xBlockSize + StateSvpBlockSize);
    both[0x52] = 6;
    Bytes older = both;
    older.erase(older.begin() + StateMdBaseSize + State32xOldBlockSize,
                older.begin() + StateMdBaseSize + State32xBlockSize);
    for (const Bytes* file : {&both, &older}) {
        SCOPED_TRACE(file == &both ? "newer 32X block" : "older 32X block");
        SvpState.pc = 0;
        SvpState.iram[5] = 0;
        MarsRegs.comm[3] = 0;
        ASSERT_EQ(LoadBytes(*file), 1);
        EXPECT_EQ(SvpState.pc, 0x0321);
        EXPECT_EQ(SvpState.iram[5], 0xCAFE);
        EXPECT_EQ(MarsRegs.comm[3], 0x5A);
    }
    MarsFreeBuffers();
    MarsState = MarsStateOff;
    SvpPresence = 0;
}

TEST(StateSlotNames, EveryMachine) {
    char saveStateFiles[260], saveScd[260], saveSms[260];
    memcpy(saveStateFiles, StateFiles, sizeof saveStateFiles);
    memcpy(saveScd, SCDStateFiles, sizeof saveScd);
    memcpy(saveSms, SMSStateFiles, sizeof saveSms);
    snprintf(StateFiles, sizeof StateFiles, "C:\\States");
    snprintf(SCDStateFiles, sizeof SCDStateFiles, "C:\\CD\\");
    snprintf(SMSStateFiles, sizeof SMSStateFiles, "C:\\Sms");
    struct Case {
        u8 machine, model, slot;
        const char* rom;   // RomFilePath
        const char* name;  // RomGameName, blank-padded
        const char* want;  // null: no slot file
    };
    const Case cases[] = {
        {MachineMegaDrive, 0, 7, "D:\\roms\\Game.bin", "", "C:\\States\\Game.gs7"},
        {MachineMegaDrive, 0, 0, "/roms/Two.Dots.smd", "", "C:\\States\\Two.Dots.gs0"},
        {MachineMegaDrive, 0, 10, "Game.bin", "", nullptr},
        {MachineMegaDrive, 0, 1, "", "", nullptr},
        {MachineMegaCd, 0, 0, "", "SONICXCD", "C:\\CD\\SONICXCD.gs0"},
        {MachineMegaCd, 0, 9, "", "AB CD", "C:\\CD\\AB CD.gs9"},
        {MachineMegaCd, 0, 2, "", "", "C:\\CD\\ .gs2"},
        {MachineMegaCd, 0, 3, "", "..\\..\\WIN/X:Y*?", "C:\\CD\\.._.._WIN_X_Y__.gs3"},
        {MachineMasterSystem, 0, 3, "C:\\g\\Alex.sms", "", "C:\\Sms\\Alex.ss3"},
        {MachineMasterSystem, 1, 4, "C:\\g\\Sonic.gg", "", "C:\\Sms\\Sonic.sg4"},
        {MachineNone, 0, 0, "Game.bin", "", nullptr},
    };
    for (const Case& c : cases) {
        SysMachine = c.machine;
        SmsModel = c.model;
        snprintf(RomFilePath, sizeof RomFilePath, "%s", c.rom);
        memset(RomGameName, ' ', RomGameNameSize);
        memcpy(RomGameName, c.name, strlen(c.name));
        char path[1024];
        bool ok = StateSlotPath(c.slot, path, sizeof path);
        EXPECT_EQ(ok, c.want != nullptr) << c.rom << c.name;
        if (ok && c.want) EXPECT_STREQ(path, c.want);
    }
    SysMachine = MachineNone;
    SmsModel = 0;
    memcpy(StateFiles, saveStateFiles, sizeof saveStateFiles);
    memcpy(SCDStateFiles, saveScd, sizeof saveScd);
    memcpy(SMSStateFiles, saveSms, sizeof saveSms);
}

}  // namespace
