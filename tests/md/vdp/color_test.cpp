/*
 * Checks how CRAM and register 7 writes turn into 16-bit host pixels. Each colour sits doubled in
 * a 32-bit word, in a normal table and in a shadow/highlight table. A write outside the drawn
 * lines changes these tables at once, while one during display goes to the record that
 * VdpLineColorPtr points at and leaves the normal table alone. The tests therefore set frame_line
 * and call VdpUpdateStatus before writing, since the display line and the record pointer decide
 * where a colour lands.
 */
#include "vdp_fixture.h"

namespace vdptest {
namespace {

class VdpColorTest : public VdpTest {
  protected:
    static void WriteCram(u32 entry, u16 value) {
        CramWrite(entry * 2);
        Data(value);
    }
    static u32 Normal(u32 i) { return VdpColorTables[0][i]; }
    static u32 Sh(u32 i) { return VdpColorTables[1][i]; }
    static u32 Doubled(u32 c) { return c | (c << 16); }
};

TEST_F(VdpColorTest, HostColoursAndTheirShadows) {
    struct Case {
        u8 format;
        u16 color, shadow, highlight;
    };
    // Shadow halves each field and highlight adds half the range to that: in format 0, 0xE71C
    // gives 0x738E, and 0x738E + 0x8410 = 0xF79E. Format 1 has five bits of green, so its half
    // range is 0x4210.
    const Case cases[] = {
        {0, 0xE71C, 0x738E, 0xF79E}, {1, 0x739C, 0x39CE, 0x7BDE}, {2, 0xE71C, 0x738E, 0xF79E}};
    for (const Case& c : cases) {
        SetUp();
        pixel_format = c.format;
        WriteCram(5, 0x0EEE);
        for (u32 j = 0; j < 4; ++j) EXPECT_EQ(Normal(5 + 64 * j), Doubled(c.color));
        // The second table holds four blocks of 64: shadowed, two plain, highlighted.
        EXPECT_EQ(Sh(5), Doubled(c.shadow));
        EXPECT_EQ(Sh(69), Doubled(c.color));
        EXPECT_EQ(Sh(133), Doubled(c.color));
        EXPECT_EQ(Sh(197), Doubled(c.highlight));
    }
    // Each component fills the top of its field.
    WriteCram(6, 0x0002);  // red 1
    EXPECT_EQ(Normal(6) & 0xFFFF, 0x2000u);
    WriteCram(6, 0x0020);  // green 1
    EXPECT_EQ(Normal(6) & 0xFFFF, 0x0100u);
    WriteCram(6, 0x0200);  // blue 1
    EXPECT_EQ(Normal(6) & 0xFFFF, 0x0004u);
}

TEST_F(VdpColorTest, SameValueConvertsOnce) {
    WriteCram(9, 0x0222);
    // A planted marker shows whether the entry is converted again; an equal value must leave it
    // alone.
    VdpColorTables[0][9] = 0xDEAD;
    WriteCram(9, 0x0222);
    EXPECT_EQ(Normal(9), 0xDEADu);
    WriteCram(9, 0x0224);
    EXPECT_NE(Normal(9), 0xDEADu);
}

TEST_F(VdpColorTest, Backdrop) {
    Reg(7, 0x21);
    WriteCram(33, 0x000E);
    for (u32 j = 0; j < 4; ++j) EXPECT_EQ(Normal(64 * j), Doubled(0xE000));
    EXPECT_EQ(Sh(0), Doubled(0x7000));
    u32 before = Normal(0);
    WriteCram(0, 0x0EEE);  // entry 0 is never shown but as the backdrop
    EXPECT_EQ(Normal(0), before);
    EXPECT_EQ(Normal(64), before);

    // Bits 6-5 set: register 7 names no entry; the backdrop stays.
    Reg(7, 0x61);
    before = Normal(0);
    WriteCram(33, 0x00E0);
    EXPECT_EQ(Normal(0), before);
    EXPECT_EQ(Normal(33), Doubled(0x0700));

    // Selecting an entry converts it at once.
    WriteCram(40, 0x0E00);
    Reg(7, 0x28);
    EXPECT_EQ(Normal(0), Doubled(0x001C));
}

TEST_F(VdpColorTest, ChangesDuringTheDisplayGoToTheLineRecord) {
    struct Case {
        bool pal240;
        u32 record;
    };
    const Case cases[] = {{true, 100}, {false, 108}};
    for (const Case& c : cases) {
        SetUp();
        if (c.pal240) {
            VdpStatus |= VdpStatusPal;
            Reg(1, 0x5C);
        }
        VdpRefreshState();
        Reg(7, 0x03);
        WriteCram(3, 0x0002);
        u32 tableBefore = Normal(12);
        VdpLineColorPtr = &VdpLineColors[c.record][0];
        frame_line = (c.pal240 ? 73 : 38) + 100;
        VdpUpdateStatus();
        ASSERT_EQ(VdpDisplayLine, 100);
        WriteCram(12, 0x0EEE);
        WriteCram(3, 0x0004);  // the backdrop entry
        EXPECT_EQ(Normal(12), tableBefore);
        EXPECT_EQ(VdpLineColors[c.record][12], 0x0100E71Cu);
        // Bit 24 marks a recorded colour. The backdrop's change is recorded twice, under its own
        // entry 3 and in word 0, where bit 25 is set as well. Red 2 becomes 0x4000.
        EXPECT_EQ(VdpLineColors[c.record][3], 0x01004000u);
        EXPECT_EQ(VdpLineColors[c.record][0], 0x03004000u);
    }
}

TEST_F(VdpColorTest, WritesOutsideTheDrawnDisplayGoToTheTables) {
    struct Case {
        const char* what;
        u32 record;
        u8 skip;
    };
    // 224 lines: record 232 is the bottom border, reached in the tail of the
    // last active line; a skipped frame never records.
    const Case cases[] = {{"tail of last line", 232, 0}, {"past the records", 240, 0}, {"frame skip", 50, 1}};
    for (const Case& c : cases) {
        SetUp();
        // Record 240 lies one past the last, so the pointer is stepped from the start of the array
        // instead of indexing that row.
        VdpLineColorPtr = &VdpLineColors[0][0] + c.record * VdpLineColorWords;
        skip_render = c.skip;
        frame_line = 38 + 223;
        VdpUpdateStatus();
        ASSERT_EQ(VdpDisplayLine, 223);
        WriteCram(12, 0x0EEE);
        EXPECT_EQ(Normal(12), Doubled(0xE71C)) << c.what;
        if (c.record < 240) {
            EXPECT_EQ(VdpLineColors[c.record][12], 0u) << c.what;
        }
    }
}

TEST_F(VdpColorTest, RefreshClearsRecordsAndConvertsEverything) {
    VdpLineColors[17][5] = 0x01001234;
    // Byte 20 is entry 10. Writing CRAM directly skips conversion, so the colour checked below can
    // come only from the refresh.
    WriteBe16(VdpCram + 20, 0x0EEE);  // behind the converter's back
    VdpRefreshState();
    EXPECT_EQ(VdpLineColors[17][5], 0u);
    EXPECT_EQ(Normal(10), Doubled(0xE71C));
}

// A frame as the frame routines run it, with the visible line count switched
// between frames: the records and slots written stay within their arrays.
TEST_F(VdpColorTest, SwitchingLineCountsKeepsTheFrameInBounds) {
    VdpStatus |= VdpStatusPal;
    Reg(12, 0x87);  // interlace: two slots per line
    Reg(1, 0x5C);   // 240 lines
    VdpRefreshState();
    for (int frame = 0; frame < 4; ++frame) {
        VdpLinePtr = VdpLineBuffer;
        VdpLineColorPtr = &VdpLineColors[0][0];
        u32 records = 0, slots = 0;
        bool active = false;
        for (u32 line = 0; line < 313; ++line) {
            frame_line = line;
            At(486);
            VdpUpdateStatus();
            if (line == 40) Reg(1, (frame & 1) ? 0x5C : 0x54);  // the game switches V30 in blanking
            if (!active && VdpDisplayLine == 0) {
                active = true;
                VdpStartFrame();
                // The 224-line picture is centred by skipping 8 records and 16 slots here and
                // counting as many after the loop: 8 + 224 + 8 = 240 records, 16 + 448 + 16 = 480
                // slots.
                if (VdpState.visibleLines == 224) {
                    records += 8;
                    slots += 16;
                    VdpLineColorPtr += 8 * VdpLineColorWords;
                    VdpLinePtr += 16 * VdpLineSlotBytes;
                }
            }
            if (!active) continue;
            VdpLine = VdpDisplayLine;
            VdpRenderLine();
            VdpLineColorPtr += VdpLineColorWords;
            ++records;
            VdpFinishLine();
            slots += 2;
        }
        if (VdpState.visibleLines == 224) {
            records += 8;
            slots += 16;
        }
        EXPECT_EQ(records, 240u) << frame;
        EXPECT_EQ(slots, 480u) << frame;
    }
}

}  // namespace
}  // namespace vdptest
