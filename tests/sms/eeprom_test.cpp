// The 93C46: command sequences clocked through its three lines as a game drives them
// through the cartridge-RAM window.
#include <vector>

#include "sms_fixture.h"

namespace {

struct EepromTest : SmsMachine {
    void SetUp() override {
        SmsMachine::SetUp();
        SmsState.eepromEnabled = 1;
        SmsZ80WriteByte(0xFFFC, 0x08);
    }
    static void Lines(u8 cs, u8 clk, u8 di) { SmsZ80WriteByte(0x8000, (u8)((cs << 2) | (clk << 1) | di)); }
    static u8 Out() { return SmsZ80ReadByte(0x8000) & 1; }
    // One bit on a rising edge with CS high.
    static void Bit(u8 di) {
        Lines(1, 0, di);
        Lines(1, 1, di);
    }
    // Start bit, opcode, 6-bit address (and data bits when given).
    static void Command(u8 opcode, u8 address, int dataBits = 0, u32 data = 0) {
        Lines(1, 0, 1);
        Lines(1, 1, 1);  // the start bit needs no edge: CS, DI and CLK high together
        Bit((opcode >> 1) & 1);
        Bit(opcode & 1);
        for (int i = 5; i >= 0; i--) Bit((address >> i) & 1);
        for (int i = dataBits - 1; i >= 0; i--) Bit((data >> i) & 1);
    }
    static void Deselect() { Lines(0, 0, 0); }
    static u16 Word(u32 i) { return (u16)(SramBuffer[2 * i] | (SramBuffer[2 * i + 1] << 8)); }
    static u32 Read(u8 address) {
        Command(2, address);
        u32 v = Out();  // the dummy 0, right after the last address bit
        for (int i = 0; i < 16; i++) {
            Bit(0);
            v = (v << 1) | Out();
        }
        Deselect();
        return v;
    }
};

TEST_F(EepromTest, CommandSequences) {
    struct Step {
        const char* what;
        u8 opcode, address;
        int bits;
        u32 data;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        u32 word, expected;
    };
    const Case cases[] = {
        {"write after EWEN", {{"EWEN", 0, 0x30, 0, 0}, {"WRITE", 1, 5, 16, 0xBEEF}}, 5, 0xBEEF},
        {"write without EWEN", {{"WRITE", 1, 5, 16, 0xBEEF}}, 5, 0x0000},
        {"EWDS stops writes",
         {{"EWEN", 0, 0x30, 0, 0}, {"EWDS", 0, 0x00, 0, 0}, {"WRITE", 1, 5, 16, 1}},
         5,
         0},
        {"ERASE", {{"EWEN", 0, 0x30, 0, 0}, {"WRITE", 1, 9, 16, 0x1234}, {"ERASE", 3, 9, 0, 0}}, 9, 0xFFFF},
        {"ERASE disabled", {{"ERASE", 3, 9, 0, 0}}, 9, 0x0000},
        {"ERASE after EWDS", {{"EWEN", 0, 0x30, 0, 0}, {"EWDS", 0, 0x00, 0, 0}, {"ERASE", 3, 9, 0, 0}}, 9, 0},
        {"ERAL", {{"EWEN", 0, 0x30, 0, 0}, {"ERAL", 0, 0x20, 0, 0}}, 63, 0xFFFF},
        {"ERAL disabled", {{"ERAL", 0, 0x20, 0, 0}}, 63, 0x0000},
        {"WRAL", {{"EWEN", 0, 0x30, 0, 0}, {"WRAL", 0, 0x10, 16, 0x5AA5}}, 40, 0x5AA5},
        {"WRAL disabled", {{"WRAL", 0, 0x10, 16, 0x5AA5}}, 40, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        memset(SramBuffer, 0, 128);
        for (const Step& s : c.steps) {
            Command(s.opcode, s.address, s.bits, s.data);
            EXPECT_EQ(SmsState.eepromState, 5) << c.what << ": " << s.what;
            Deselect();
        }
        EXPECT_EQ(Word(c.word), c.expected) << c.what;
        EXPECT_EQ(Read((u8)c.word), c.expected) << c.what;
    }
}

TEST_F(EepromTest, ReadShiftsTheDummyBitThenTheWord) {
    SramBuffer[6] = 0x34;
    SramBuffer[7] = 0x92;
    Command(2, 3);
    EXPECT_EQ(Out(), 0);
    u32 v = 0;
    for (int i = 0; i < 16; i++) {
        Bit(0);
        v = (v << 1) | Out();
    }
    EXPECT_EQ(v, 0x9234u);
    EXPECT_EQ(SmsState.eepromState, 5);
    Bit(0);
    EXPECT_EQ(Out(), 1);  // finished: DO reads 1 until CS goes low
    Deselect();
    EXPECT_EQ(SmsZ80ReadByte(0x8000), 0x03);
    EXPECT_EQ(SmsState.eepromState, 0);
}

// Bits are taken on rising clock edges only: a clock held high while DI changes, and the
// falling edge after it, shift nothing.
TEST_F(EepromTest, ShiftsOnRisingEdgesOnly) {
    Command(0, 0x30);  // EWEN
    Deselect();
    auto bit = [](u8 di) {
        Lines(1, 0, di ^ 1);
        Lines(1, 1, di);
        Lines(1, 1, di ^ 1);  // held high: no edge
        Lines(1, 0, di ^ 1);  // falling: no edge
    };
    Lines(1, 0, 1);
    Lines(1, 1, 1);                                     // start
    const u32 bits = (1u << 22) | (7u << 16) | 0xA5C3;  // WRITE, address 7, data
    for (int i = 23; i >= 0; i--) bit((bits >> i) & 1);
    EXPECT_EQ(SmsState.eepromState, 5);
    Deselect();
    EXPECT_EQ(Word(7), 0xA5C3);
}

TEST_F(EepromTest, LoweringCsMidCommandKeepsShifting) {
    Lines(1, 1, 1);        // start
    for (u8 b : {0, 1}) {  // WRITE, clocked with CS low
        Lines(0, 0, b);
        Lines(0, 1, b);
    }
    EXPECT_EQ(SmsState.eepromState, 2);
    EXPECT_EQ(SmsZ80ReadByte(0x8000), 0x03);
    Lines(1, 0, 0);
    EXPECT_EQ(SmsZ80ReadByte(0x8000), 0x05);  // CS high, no command output: DO 1
}

TEST_F(EepromTest, ResetKeepsTheWords) {
    Command(0, 0x30);
    Deselect();
    SramBuffer[0] = 0x77;
    EepromReset();
    EXPECT_EQ(SmsState.eepromWriteEnable, 0);
    EXPECT_EQ(SramBuffer[0], 0x77);
}

}  // namespace
