// Battery RAM window, serial EEPROM command sequences and bank registers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "md/md.h"
#include "play/config.h"

namespace {

struct CartFixture : ::testing::Test {
    std::vector<u8> rom = std::vector<u8>(MdRomImageSize + MdGuardBytes, 0);
    void SetUp() override {
        for (u32 i = 0; i < MdRomImageSize; i++) rom[i] = (u8)(i >> 16);
        MdRomImage = rom.data();
        memset(SramBuffer, 0, sizeof(SramBuffer));
        SramUsedEnd = 0;
        CartSramControl = 0;
        CartSramMapping = 0;
        CartEepromEnabled = 0;
        CartSramDisabled = 0;
        RomSize = 0x100000;
    }
    void TearDown() override { MdRomImage = nullptr; }
};

TEST_F(CartFixture, BatteryRamWindowBySize) {
    struct Case {
        u32 romSize;
        u8 control;
        u8 disabled;
        bool ram;
    };
    const Case cases[] = {
        {0x100000, 0, 0, true},   // small cartridge: RAM without the register
        {0x300000, 0, 0, false},  // large: ROM until bit 0 is written
        {0x300000, 1, 0, true},
        {0x100000, 0, 1, false},  // save memory switched off
    };
    for (const Case& c : cases) {
        RomSize = c.romSize;
        CartSramControl = c.control;
        CartSramDisabled = c.disabled;
        SramBuffer[1] = 0;
        CartBackupWriteByte(1, 0x5A);
        u8 v = CartBackupReadByte(1);
        EXPECT_EQ(v, c.ram ? 0x5A : 0x20) << c.romSize << " " << (int)c.control;
    }
}

TEST_F(CartFixture, ReadsRaiseUsedEnd) {
    CartBackupReadByte(0x1234);
    EXPECT_EQ(SramUsedEnd, 0x1234u);
    CartBackupWriteByte(0x100, 1);
    EXPECT_EQ(SramUsedEnd, 0x1234u);
}

// Drives the two lines of the wiring (0: SDA bit 0, SCL bit 1 at odd offsets).
struct Eeprom {
    u8 scl = 1, sda = 1;
    void lines(u8 c, u8 d) {
        scl = c;
        sda = d;
        CartEepromWrite(1, (u8)(d | (c << 1)));
    }
    void start() {
        lines(1, 1);
        lines(1, 0);
        lines(0, 0);
    }
    void stop() {
        lines(0, 0);
        lines(1, 0);
        lines(1, 1);
    }
    void bit(u8 b) {
        lines(0, b);
        lines(1, b);
        lines(0, b);
    }
    void byte(u8 v) {
        for (int i = 7; i >= 0; i--) bit((v >> i) & 1);
    }
    u8 ack() {
        lines(0, 1);
        lines(1, 1);
        u8 a = CartEepromRead(1) >> 1;
        lines(0, 1);
        return a;
    }
    u8 read_byte() {
        u8 v = 0;
        for (int i = 0; i < 8; i++) {
            lines(1, 1);
            v = (u8)((v << 1) | ((CartEepromRead(1) >> 1) & 1));
            lines(0, 1);
        }
        return v;
    }
};

// A 128-byte part with 7-bit addressing and 4-byte pages on the first wiring.
void UseSevenBitEeprom() {
    CartEepromEnabled = 1;
    CartEepromLines = 0;
    CartEepromAddressing = 0;
    CartEepromPageSize = 4;
    CartEepromMask = 127;
    CartEepromReset();
}

TEST_F(CartFixture, EepromSevenBitWriteThenRead) {
    UseSevenBitEeprom();
    Eeprom e;
    e.start();
    e.byte(5 << 1);
    EXPECT_EQ(e.ack(), 0);
    e.byte(0x42);
    EXPECT_EQ(e.ack(), 0);
    e.stop();
    EXPECT_EQ(SramBuffer[5], 0x42);
    e.start();
    e.byte((5 << 1) | 1);
    e.ack();
    EXPECT_EQ(e.read_byte(), 0x42);
}

TEST_F(CartFixture, EepromPageWrapAndDeviceAddressing) {
    UseSevenBitEeprom();
    Eeprom e;
    e.start();
    e.byte(6 << 1);
    e.ack();
    for (u8 v = 1; v <= 5; v++) {
        e.byte(v);
        e.ack();
    }
    e.stop();
    // Five bytes from 6 with a 4-byte page land at 6, 7, 4, 5, 6.
    EXPECT_EQ(SramBuffer[4], 3);
    EXPECT_EQ(SramBuffer[5], 4);
    EXPECT_EQ(SramBuffer[6], 5);
    EXPECT_EQ(SramBuffer[7], 2);

    // Two address bytes after a device byte; a device byte without 0xA is ignored.
    CartEepromAddressing = 2;
    CartEepromPageSize = 32;
    CartEepromMask = 8191;
    e.start();
    e.byte(0x50);
    EXPECT_EQ(CartEepromState, 0);
    e.start();
    e.byte(0xA0);
    e.ack();
    e.byte(0x12);
    e.ack();
    e.byte(0x34);
    e.ack();
    e.byte(0x99);
    e.ack();
    e.stop();
    EXPECT_EQ(SramBuffer[0x1234], 0x99);
}

TEST_F(CartFixture, BankRegistersWrapAndSkipSameBank) {
    const u32 size = 0x500000 + 0x1000;  // a short last page
    std::vector<u8> full(size);
    for (u32 i = 0; i < size; i++) full[i] = (u8)((i >> 19) * 16 + 1);
    RomFullImage = full.data();
    RomSize = size;
    CartBankRestore();
    EXPECT_EQ(MdRomImage[0x380000], 0x71);
    CartBankWrite(0xA130FF, 9);  // slot 7 shows page 9
    EXPECT_EQ(MdRomImage[0x380000], 0x91);
    CartBankWrite(0xA130FF, 10 + 11);  // past the end: wraps by 11 pages to page 10
    EXPECT_EQ(MdRomImage[0x380000], 0xA1);
    EXPECT_EQ(MdRomImage[0x380FFF], 0xA1);
    EXPECT_EQ(MdRomImage[0x381000], 0xFF);  // beyond the image
    MdRomImage[0x380000] = 0;
    CartBankWrite(0xA130FF, 21);  // same register value: nothing copied
    EXPECT_EQ(MdRomImage[0x380000], 0);
    CartBankWrite(0xA130F2, 3);  // even addresses are not bank registers
    EXPECT_EQ(CartBankRegs[1], 1);
    RomFullImage = nullptr;
}

}  // namespace
