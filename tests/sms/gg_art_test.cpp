// The Game Gear's border picture: extracted for the Game Gear only, its 32 colours
// converted for the display's pixel format into the colour entries 32-63, its picture
// bytes moved to those entries.
#include "sms_fixture.h"

namespace {

using GgArtTest = SmsMachine;

TEST_F(GgArtTest, LoadedForTheGameGearInTheDisplaysFormat) {
    EXPECT_EQ(SmsGgArtBuffer, nullptr);  // the Master System has none
    for (u8 format : {VidPixelFormatRgb565, VidPixelFormatRgb555}) {
        Start(1);
        VidPixelFormat = format;
        SmsLoadGgArt();
        ASSERT_NE(SmsGgArtBuffer, nullptr);
        u32 low = 0;
        for (u32 i = SmsGgArtHeader; i < SmsGgArtSize; i++)
            low += SmsGgArtBuffer[i] < 0x20 || SmsGgArtBuffer[i] > 0x3F;
        EXPECT_EQ(low, 0u);
        for (u32 i = 0; i < 32; i++) {
            u32 c;
            memcpy(&c, SmsGgArtBuffer + 4 * i, 4);
            EXPECT_EQ(VdpColorTables[0][32 + i], c) << i;
            EXPECT_EQ(c >> 16, c & 0xFFFF) << i;
            // The lowest bit of every field is clear in both layouts.
            EXPECT_EQ(c & (format == VidPixelFormatRgb555 ? 0x0421u : 0x0821u), 0u) << i;
        }
        // A hard reset clears the palette but keeps the border colours.
        const u32 kept = VdpColorTables[0][40];
        SmsVdpReset();
        EXPECT_EQ(VdpColorTables[0][40], kept);
    }
}

}  // namespace
