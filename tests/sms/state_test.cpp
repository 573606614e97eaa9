// The Master System family state file: its layout, the battery and flat-map records, the
// user's FM switch, and files that lie about their records.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

#include "common/endian.h"
#include "common/state_fields.h"
#include "common/strfmt.h"
#include "common/test_files.h"
#include "common/told_messages.h"
#include "media/media_settings.h"
#include "media/state.h"
#include "play/sram_files.h"
#include "sms_fixture.h"
#include "sound/psg.h"
#include "sound/ym2413.h"

namespace {

using Bytes = std::vector<u8>;

struct SmsState_ : SmsMachine {
    std::string path = std::string("/tmp/dravik_sms_state_") + std::to_string(getpid()) + ".ssx";
    void TearDown() override {
        remove(path.c_str());
        SmsMachine::TearDown();
    }
    Bytes Save() {
        EXPECT_EQ(StateSaveSmsFile(path.c_str()), 1);
        Bytes b;
        FILE* f = fopen(path.c_str(), "rb");
        if (!f) return b;
        int c;
        while ((c = fgetc(f)) != EOF) b.push_back((u8)c);
        fclose(f);
        return b;
    }
    int Load(const Bytes& b) {
        FILE* f = fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        if (!f) return -1;
        fwrite(b.data(), 1, b.size(), f);
        fclose(f);
        return StateLoadSmsFile(path.c_str());
    }
    static void Scribble(u8 seed) {
        Z80Cpu.af = 0x1234;
        Z80Cpu.sp = 0xDFF0;
        Z80Cpu.pc = 0x0000;
        Z80Cpu.r = 0x55;
        Z80Cpu.im = 1;
        Z80Cpu.iff1 = Z80Cpu.iff2 = 1;
        for (u32 i = 0; i < 0x4000; i++) VdpVram[i] = (u8)(i * 3 + seed);
        for (u32 i = 0; i < 32; i++) VdpCram[i] = (u8)((i + seed) & 0x3F);
        for (u32 i = 0xC000; i < 0xE000; i++) SmsMemoryImage[i] = (u8)(i + seed);
        SmsVdp.address = 0x1ABC;
        SmsVdp.code = SmsVdpCodeVramWrite;
        Ym2413State.fnumRegs[3] = 0x99;
        Ym2413State.instVolRegs[8] = 0x31;
        PsgState.psgRegs[2] = 9;
        PsgState.psgPeriodHigh[2] = 0x21;
        SmsState.fmDetect = (u8)(0x50 + seed);
        SmsState.ioControl = (u8)(0xC0 + seed);
        SmsState.ggPorts[6] = (u8)(0x30 + seed);
    }
};

TEST_F(SmsState_, LayoutBatteryAndRoundTrip) {
    Scribble(1);
    SramUsedStart = 0;
    SramUsedEnd = 128;  // 129 bytes, as the EEPROM games kept before they saved 128
    for (u32 i = 0; i < 129; i++) SramBuffer[i] = (u8)(0xA0 ^ i);
    Bytes file = Save();
    ASSERT_EQ(file.size(), 0x40BCu + 0x2000 + 3 + 129 + 21);
    EXPECT_EQ(memcmp(file.data(), "QSMS\x01\x00\x83\x39", 8), 0);
    EXPECT_EQ(ReadLe16(&file[0x08]), 0x1234u);
    EXPECT_EQ(file[0x24], 0x55);
    EXPECT_EQ(ReadLe16(&file[0x30]), 0x1ABCu);
    EXPECT_EQ(file[0x34], SmsVdpCodeVramWrite);
    EXPECT_EQ(ReadLe16(&file[0x3A]), 0x2109u);  // tone 1: low nibble, then the high bits
    EXPECT_EQ(file[0x4F + 3], 0x99);
    EXPECT_EQ(file[0x61 + 8], 0x31);
    // The FM detection, I/O control and Game Gear ports after the mapper's.
    EXPECT_EQ(file[0x6F], 0x51);
    EXPECT_EQ(file[0x70], 0xC1);
    EXPECT_EQ(file[0x71 + 6], 0x31);
    EXPECT_EQ(file[0x40B9], 0x08);
    EXPECT_EQ(ReadLe16(&file[0x40BA]), 0xC000u);
    const size_t battery = 0x40BC + 0x2000;
    EXPECT_EQ(file[battery], 1);
    EXPECT_EQ(ReadLe16(&file[battery + 1]), 129u);

    const Bytes vram(VdpVram, VdpVram + 0x4000);
    Scribble(7);
    memset(SramBuffer, 0, 256);
    YM2413Disable = 1;  // the user's switch: off, whatever the file says
    ASSERT_EQ(Load(file), 1);
    EXPECT_EQ(Bytes(VdpVram, VdpVram + 0x4000), vram);
    EXPECT_EQ(SmsMemoryImage[0xC005], (u8)(0xC005 + 1));
    for (u32 i = 0; i < 129; i++) ASSERT_EQ(SramBuffer[i], (u8)(0xA0 ^ i)) << i;
    EXPECT_EQ(SramBuffer[129], 0);
    EXPECT_EQ(YM2413Disable, (file[0x78] & 0xFE) | 1);
    EXPECT_EQ(SmsVdp.mode, SmsVdpMode4);
    // The ROM pages come back from the loaded mapper registers.
    EXPECT_EQ(SmsMemoryImage[0x4000], MdRomImage[0x4000]);
    YM2413Disable &= 0xFE;
    EXPECT_EQ(Save(), file);

    // Bytes 4 and 5 are not looked at, nor the file's extension.
    file[4] = 9;
    file[5] = 9;
    EXPECT_EQ(Load(file), 1);
}

// This program's trailer after the battery record, field by field, in both directions.
TEST_F(SmsState_, TrailerFieldsKeepTheirPlaces) {
    Scribble(3);
    // at: from the trailer's start
    const StateField fields[] = {
        {"halted", 5, 1, &Z80Cpu.halted, 1},
        {"interrupt lines", 6, 1, &Z80PendingIrq, Z80IrqNmi},
        {"pause latch", 7, 1, &SmsState.pauseLatch, 1},
        {"overshoot", 8, 4, &Z80Cycles, (u32)-12},
        {"VDP status", 12, 2, &VdpStatus, 0xA0},
        {"Game Gear colour latch", 14, 1, &SmsVdp.ggCramLatch, 0x5C},
        {"H latch", 15, 1, &SmsVdp.hLatch, 0x7A},
        {"vertical scroll latch", 16, 1, &SmsVdp.vScrollLatch, 0x33},
        {"display state", 17, 1, &SmsVdp.displayState, 5},
        {"FM address", 18, 1, &Ym2413State.regAddress, 0x30},
        {"PSG latch", 19, 1, &PsgState.psgLatchedReg, 6},
    };
    SetStateFields(fields);
    Bytes file = Save();
    ASSERT_GE(file.size(), 21u);
    const size_t trailer = file.size() - 21;
    EXPECT_EQ(memcmp(&file[trailer], "DRVX\x02", 5), 0);
    EXPECT_EQ(file[trailer + 20], SmsModelMasterSystem) << "the model saved on";
    ExpectStateFieldsInFile(file, fields, [&](const StateField& f, u32 i) { return trailer + f.at + i; });
    ClearStateFields(fields);
    ASSERT_EQ(Load(file), 1);
    ExpectStateFieldsHeld(fields);
    EXPECT_EQ(Save(), file);
    // A version-1 trailer, which ends before the model, restores the same fields.
    Bytes older(file.begin(), file.end() - 1);
    older[trailer + 4] = 1;
    ClearStateFields(fields);
    ASSERT_EQ(Load(older), 1);
    ExpectStateFieldsHeld(fields);
}

// Battery RAM that came from a state is the game's: the power-off saves it even when the
// game writes none of it again, and keeps the bytes the game used beyond it.
TEST_F(SmsState_, BatteryBytesFromAStateAreSavedAtPowerOff) {
    ScratchFolder scratch{"sms_state_battery"};
    ASSERT_FALSE(scratch.path.empty());
    const std::string save = scratch.path + "/Game.ssm";
    SramUsedStart = 0;
    SramUsedEnd = 0x7FF;
    for (u32 i = 0; i < 0x800; i++) SramBuffer[i] = (u8)(i * 7 + 1);
    const Bytes file = Save();
    const Bytes battery(SramBuffer, SramBuffer + 0x800);
    struct Case {
        u32 usedEnd;  // the running game's, before the load
        size_t saved;
    } const cases[] = {{0, 0x800}, {0x1FFF, 0x2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usedEnd);
        memset(SramBuffer, 0xFF, SramCartSize);
        SramPrepareSms("/games/Game.sms", 0);
        StrCopy(SramFileName, sizeof SramFileName, save.c_str());
        SramUsedEnd = c.usedEnd;
        ASSERT_EQ(Load(file), 1);
        ASSERT_TRUE(SramSave());
        const Bytes saved = ReadWholeFile(save);
        ASSERT_EQ(saved.size(), c.saved);
        EXPECT_TRUE(std::equal(battery.begin(), battery.end(), saved.begin()));
        EXPECT_TRUE(std::all_of(saved.begin() + 0x800, saved.end(), [](u8 v) { return v == 0xFF; }));
        remove(save.c_str());
    }
    SramFileName[0] = 0;
}

TEST_F(SmsState_, LoadedMapperRebuildsThePages) {
    // Saved with pages 6 and 5 in slots 1 and 2, loaded over pages 3 and 4: the game reads
    // the saved pages again.
    SmsZ80WriteByte(0xFFFE, 6);
    SmsZ80WriteByte(0xFFFF, 5);
    Bytes file = Save();
    SmsZ80WriteByte(0xFFFE, 3);
    SmsZ80WriteByte(0xFFFF, 4);
    ASSERT_EQ(Page(0x4000), 3);
    ASSERT_EQ(Load(file), 1);
    EXPECT_EQ(Page(0x4000), 6);
    EXPECT_EQ(Page(0x7FFF), 6);
    EXPECT_EQ(Page(0x8000), 5);
    EXPECT_EQ(Page(0x0400), 0);
}

TEST_F(SmsState_, UnusedBatteryAndFlatMapRecords) {
    Scribble(2);
    SramUsedStart = SramUsedEnd = 5;
    Bytes file = Save();
    const size_t battery = 0x40BC + 0x2000;
    EXPECT_EQ(file[battery], 0);
    EXPECT_EQ(ReadLe16(&file[battery + 1]), 0u);

    SmsFlatMap = 1;
    for (u32 i = 0x8000; i < 0x10000; i++) SmsMemoryImage[i] = (u8)(i >> 4);
    Bytes flat = Save();
    EXPECT_EQ(flat[0x40B9], 0x20);
    EXPECT_EQ(ReadLe16(&flat[0x40BA]), 0x8000u);
    EXPECT_EQ(flat.size(), 0x40BCu + 0x8000 + 3 + 21);
    memset(SmsMemoryImage + 0x8000, 0, 0x8000);
    ASSERT_EQ(Load(flat), 1);
    // No rebuild: the upper half is the file's, not the cartridge's page.
    EXPECT_EQ(SmsMemoryImage[0x8123], (u8)(0x8123 >> 4));
    EXPECT_EQ(SmsMemoryImage[0xFFF0], (u8)(0xFFF0 >> 4));
}

TEST_F(SmsState_, LyingFilesAreRefusedBeforeAnythingChanges) {
    Scribble(3);
    Bytes good = Save();
    auto with = [&](size_t at, std::initializer_list<u8> bytes) {
        Bytes b = good;
        size_t i = at;
        for (u8 v : bytes) b[i++] = v;
        return b;
    };
    const size_t battery = 0x40BC + 0x2000;
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"magic only", Bytes(good.begin(), good.begin() + 8)},
        {"wrong byte 6", with(6, {0x84})},
        {"wrong magic", with(0, {'Q', 'S', 'M', 'X'})},
        {"cut in VRAM", Bytes(good.begin(), good.begin() + 0x2000)},
        {"cut in the work RAM", Bytes(good.begin(), good.begin() + 0x5000)},
        {"no battery record", Bytes(good.begin(), good.begin() + battery)},
        {"memory past the image", with(0x40B9, {0x20, 0x00, 0xC0})},
        {"memory record at the top", with(0x40B9, {0x01, 0xFF, 0xFF})},
        {"battery bytes missing", with(battery, {1, 0xFF, 0xFF})},
        {"a trailer cut before its model", Bytes(good.begin(), good.end() - 1)},
        {"a trailer cut in its fields", Bytes(good.begin(), good.end() - 2)},
        {"a trailer cut after its mark", Bytes(good.begin(), good.end() - 21 + 4)},
    };
    Scribble(9);
    const Bytes vram(VdpVram, VdpVram + 0x4000);
    const u8 regs0 = VdpRegs[0];
    const u32 af = Z80Cpu.af;
    const u16 address = SmsVdp.address;
    for (const Case& c : cases) {
        EXPECT_EQ(Load(c.file), 0) << c.what;
        EXPECT_EQ(Bytes(VdpVram, VdpVram + 0x4000), vram) << c.what;
        EXPECT_EQ(VdpRegs[0], regs0) << c.what;
        EXPECT_EQ(Z80Cpu.af, af) << c.what;
        EXPECT_EQ(SmsVdp.address, address) << c.what;
    }
    // An older file without this program's trailer still loads.
    EXPECT_EQ(Load(Bytes(good.begin(), good.end() - 21)), 1);
}

// A file saved before the trailer ends with its body: any bytes after it that are not exactly
// one whole trailer of its version's size mean a cut or altered file, refused whole in every
// model, however little of the mark is left.
TEST_F(SmsState_, BytesAfterTheBodyAreAWholeTrailerOrTheFileIsRefused) {
    const u8 models[] = {SmsModelMasterSystem, SmsModelGameGear};
    auto name = [](u8 model) {
        return std::string(model == SmsModelGameGear ? "a Game Gear" : "a Master System");
    };
    for (u8 savedOn : models) {
        Start(savedOn);
        Scribble(4);
        SramUsedEnd = 0x1FF;  // battery bytes before the trailer
        const Bytes good = Save();
        ASSERT_GT(good.size(), 21u);
        const Bytes body(good.begin(), good.end() - 21);
        auto after = [&](std::initializer_list<u8> bytes) {
            Bytes b = body;
            b.insert(b.end(), bytes);
            return b;
        };
        Bytes version0 = good;
        version0[body.size() + 4] = 0;
        // A trailer is whole only at its own version's size: the model byte after a trailer
        // marked version 1 is no part of it, nor is anything after a whole trailer.
        Bytes marked1 = good, marked3 = good;
        marked1[body.size() + 4] = 1;
        marked3[body.size() + 4] = 3;
        Bytes extra = good, twice = good;
        extra.push_back(0);
        twice.insert(twice.end(), good.begin() + (long)body.size(), good.end());
        struct Case {
            std::string what;
            Bytes file;
        };
        std::vector<Case> cases;
        for (size_t cut : {1, 2, 16, 17, 18, 19, 20})
            cases.push_back({"cut by " + std::to_string(cut), Bytes(good.begin(), good.end() - cut)});
        cases.push_back({"one byte after the body", after({0})});
        cases.push_back({"the mark of another program", after({'D', 'R', 'V', 'Y', 2})});
        cases.push_back({"a trailer of no version", version0});
        cases.push_back({"a version-2 trailer marked version 1", marked1});
        cases.push_back({"a trailer of a later version", marked3});
        cases.push_back({"a byte after a whole trailer", extra});
        cases.push_back({"a trailer twice", twice});
        for (u8 loadedOn : models) {
            for (const Case& c : cases) {
                SCOPED_TRACE(c.what + ", saved on " + name(savedOn) + ", loaded on " + name(loadedOn));
                Start(loadedOn);
                Scribble(8);
                const Bytes vram(VdpVram, VdpVram + 0x4000);
                const u32 af = Z80Cpu.af;
                EXPECT_EQ(Load(c.file), 0);
                EXPECT_EQ(Bytes(VdpVram, VdpVram + 0x4000), vram);
                EXPECT_EQ(Z80Cpu.af, af);
            }
            // The file as saved before the trailer, cut where its body ends, loads into either.
            Start(loadedOn);
            Scribble(8);
            EXPECT_EQ(Load(body), 1) << name(loadedOn);
        }
    }
}

// A Game Gear's state in a Master System run, or the reverse, is refused whole with the load's
// message when the file names its model; older files, which do not, load into either.
TEST_F(SmsState_, AStateOfTheOtherModelIsRefusedWhole) {
    ScratchFolder scratch{"sms_state_model"};
    ASSERT_FALSE(scratch.path.empty());
    char savedFolder[sizeof SMSStateFiles];
    memcpy(savedFolder, SMSStateFiles, sizeof savedFolder);
    StrCopy(SMSStateFiles, sizeof SMSStateFiles, scratch.path.c_str());
    StrCopy(RomFilePath, sizeof RomFilePath, "/games/Game.sms");
    const std::string loaded = "\xC7\xE0\xE3\xF0\xF3\xE6\xE5\xED \xD1\xEB\xEE\xF2 2";  // "Загружен Слот 2"
    const std::string refused =
        "\xCE\xD8\xC8\xC1\xCA\xC0 \xC7\xE0\xE3\xF0\xF3\xE7\xEA\xE8!";  // "ОШИБКА Загрузки!"
    enum Trailer { Current, Older, MarkedOlder, None };
    struct Case {
        const char* what;
        u8 savedOn, loadedOn;
        Trailer trailer;
        bool loads;
        u32 battery = 0;  // the game's battery bytes, which the file holds before the trailer
    };
    const Case cases[] = {
        {"a Game Gear state in a Master System run", SmsModelGameGear, SmsModelMasterSystem, Current, false},
        {"a Master System state in a Game Gear run", SmsModelMasterSystem, SmsModelGameGear, Current, false},
        {"a Master System state in a Master System run", SmsModelMasterSystem, SmsModelMasterSystem, Current,
         true},
        {"a Game Gear state in a Game Gear run", SmsModelGameGear, SmsModelGameGear, Current, true},
        {"an older trailer of a Game Gear", SmsModelGameGear, SmsModelMasterSystem, Older, true},
        // Its model byte would be taken for a byte after the trailer.
        {"a Game Gear state marked as an older trailer", SmsModelGameGear, SmsModelMasterSystem, MarkedOlder,
         false},
        {"a Game Gear file without the trailer", SmsModelGameGear, SmsModelMasterSystem, None, true},
        {"a Game Gear state with battery RAM in a Master System run", SmsModelGameGear, SmsModelMasterSystem,
         Current, false, 0x800},
    };
    ToldMessages told;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.savedOn);
        Scribble(1);
        if (c.battery) {
            SramUsedEnd = c.battery - 1;
            for (u32 i = 0; i < c.battery; i++) SramBuffer[i] = (u8)(i * 5 + 1);
        }
        Bytes file = Save();
        ASSERT_GT(file.size(), 21u);
        const Bytes saved(VdpVram, VdpVram + 0x4000);
        if (c.trailer == Older) {
            file.pop_back();
            file[file.size() - 20 + 4] = 1;
        } else if (c.trailer == MarkedOlder) {
            file[file.size() - 21 + 4] = 1;
        } else if (c.trailer == None) {
            file.resize(file.size() - 21);
        }
        Start(c.loadedOn);
        Scribble(5);
        const Bytes vram(VdpVram, VdpVram + 0x4000), cram(VdpCram, VdpCram + 64);
        const u8 ports[7] = {SmsState.ggPorts[0], SmsState.ggPorts[1], SmsState.ggPorts[2],
                             SmsState.ggPorts[3], SmsState.ggPorts[4], SmsState.ggPorts[5],
                             SmsState.ggPorts[6]};
        const u32 af = Z80Cpu.af;
        const Bytes battery(SramBuffer, SramBuffer + 0x800);
        char slot[1024];
        ASSERT_TRUE(StateSlotPath(2, slot, sizeof slot));
        ASSERT_TRUE(WriteWholeFile(slot, file));
        told.clear();
        EXPECT_EQ(StateLoadSms(2), c.loads ? 1 : 0);
        EXPECT_EQ(told.texts(), std::vector<std::string>{c.loads ? loaded : refused});
        if (c.loads) {
            EXPECT_EQ(Bytes(VdpVram, VdpVram + 0x4000), saved);
        } else {
            EXPECT_EQ(Bytes(VdpVram, VdpVram + 0x4000), vram);
            EXPECT_EQ(Bytes(VdpCram, VdpCram + 64), cram);
            EXPECT_EQ(memcmp(SmsState.ggPorts, ports, 7), 0);
            EXPECT_EQ(Z80Cpu.af, af);
            EXPECT_EQ(Bytes(SramBuffer, SramBuffer + 0x800), battery);
        }
        remove(slot);
    }
    memcpy(SMSStateFiles, savedFolder, sizeof savedFolder);
}

TEST_F(SmsState_, LoadedIndexesAreBounded) {
    Bytes file = Save();
    WriteLe16(&file[0x30], 0xFFFF);  // VDP address
    file[0x34] = 0xFF;               // access code
    file[0x22] = 7;                  // IM
    ASSERT_EQ(Load(file), 1);
    EXPECT_LE(SmsVdp.address, 0x3FFF);
    EXPECT_LE(SmsVdp.code, 3);
    EXPECT_LE(Z80Cpu.im, 2);
    SmsRunFrame();
}

}  // namespace
