// The Game Gear's border picture converted once: every frame comes out exactly as the plain
// conversion of its lines, whatever of the picture they hold and whatever colours change.
#include <algorithm>

#include "convert_fixture.h"
#include "sms/sms.h"

namespace {

class ConvertFixedTest : public ConvertTest {
  protected:
    std::vector<u8> art = std::vector<u8>(SmsGgArtSize);
    u32 seed = 7;

    u8 Random() { return static_cast<u8>((seed = seed * 1103515245u + 12345u) >> 24); }
    const u8* ArtRow(u32 y) const { return art.data() + SmsGgArtHeader + y * 320; }

    void SetUp() override {
        ConvertTest::SetUp();
        for (u32 i = SmsGgArtHeader; i < SmsGgArtSize; i++)
            art[i] = static_cast<u8>(0x20 | (Random() & 0x1F));
        for (u32 k = 0; k < 256; k++) {
            const u32 c = (k * 0x0842u) & 0xEF3Cu;
            VdpColorTables[0][k] = c | (c << 16);
            VdpColorTables[1][k] = (c | (c << 16)) >> 1;
        }
        SysMachine = MachineMasterSystem;
        SmsGgArtBuffer = art.data();
    }
    void TearDown() override {
        SmsGgArtBuffer = nullptr;
        SysMachine = MachineNone;
        SmsModel = SmsModelUnset;
    }

    // A Game Gear frame: the picture's rows with the window drawn into them, and lines that
    // differ from the picture at the edges of what is compared at once.
    void GameGearFrame() {
        for (u32 y = 0; y < 240; y++) {
            u8* r = Record(y);
            memset(r, 0, VdpLineSlotBytes);
            r[0] = 0x28;
            memcpy(r + 32, ArtRow(y), 320);
            if (y >= 48 && y < 192)
                for (u32 x = 80; x < 240; x++) r[32 + x] = static_cast<u8>(Random() & 0x1F);
        }
        const u32 edges[] = {0, 15, 16, 79, 80, 239, 240, 304, 319};
        for (u32 x : edges) Record(20)[32 + x] ^= 0x01;
        // The 256-pixel layout: the picture's middle columns.
        u8* r = Record(30);
        r[0] = 0x20;
        memcpy(r + 32, ArtRow(30) + 32, 256);
        r[32 + 100] = 0x05;
        Record(31)[0] = 0x20;
        memcpy(Record(31) + 32, ArtRow(31), 320);  // the picture's bytes one place off
        Record(40)[0] = 0xA8;                      // the shadow table over the picture's bytes
        Record(41)[0] = 0x00;                      // blank
        for (u32 x = 0; x < 320; x++) Record(42)[32 + x] = Random();
    }

    // The Game Gear's frame converted with the shortcuts or without them; the colour state is
    // put back unless `keep`.
    std::vector<u16> Convert(bool shortcuts, bool keep) {
        static u32 records[VdpLineColorRecords][VdpLineColorWords];
        static u32 tables[2][256];
        memcpy(records, VdpLineColors, sizeof records);
        memcpy(tables, VdpColorTables, sizeof tables);
        SmsModel = SmsModelGameGear;
        VidFixedPictureCopy = VidEqualLineCopy = shortcuts;
        Poison();
        ConvertTest::Convert();
        VidFixedPictureCopy = VidEqualLineCopy = true;
        std::vector<u16> picture;
        for (s32 y = 0; y < 240; y++)
            for (s32 x = 0; x < 320; x++) picture.push_back(Px(x, y));
        if (!keep) {
            memcpy(VdpLineColors, records, sizeof records);
            memcpy(VdpColorTables, tables, sizeof tables);
        }
        return picture;
    }

    // The Game Gear's picture against the plain conversion's, line by line; the frame's
    // colour changes are then kept.
    void ExpectPlain(const char* what) {
        const std::vector<u16> plain = Convert(false, false);
        const std::vector<u16> gg = Convert(true, true);
        for (u32 y = 0; y < 240; y++)
            for (u32 x = 0; x < 320; x++)
                ASSERT_EQ(gg[y * 320 + x], plain[y * 320 + x]) << what << ": line " << y << ", pixel " << x;
    }
};

}  // namespace

TEST_F(ConvertFixedTest, FramesComeOutAsThePlainConversion) {
    GameGearFrame();
    ExpectPlain("first frame");
    ExpectPlain("same frame again");
    // A colour of the picture changed between frames.
    VdpColorTables[0][0x27] ^= 0x00210021;
    ExpectPlain("picture colour changed");
    // A colour of the picture changed from line 100 on, another from line 150 on the window's.
    VdpLineColors[100][0] |= 0x02000000;
    VdpLineColors[100][0x27] = 0x01000000 | 0x1234;  // entry 39: one of the picture's colours
    VdpLineColors[150][0] |= 0x02000000;
    VdpLineColors[150][3] = 0x01000000 | 0x4321;
    ExpectPlain("colours changed during the frame");
    ExpectPlain("the frame after");
    // The picture's bytes changed where they lie: the lines drawn from them still come out.
    art[SmsGgArtHeader + 5 * 320 + 7] ^= 0x01;
    GameGearFrame();
    ExpectPlain("picture changed in place");
    // Another picture.
    std::vector<u8> other(art);
    for (u32 i = SmsGgArtHeader; i < SmsGgArtSize; i++) other[i] ^= 0x01;
    art.swap(other);
    SmsGgArtBuffer = art.data();
    GameGearFrame();
    ExpectPlain("another picture");
    EXPECT_TRUE(GuardsIntact());
}

// The picture follows a change of each colour it names, the lowest and the highest of them
// too, between frames and from a line on.
TEST_F(ConvertFixedTest, ThePictureFollowsEachColourItNames) {
    art[SmsGgArtHeader + 3 * 320 + 9] = 0xFF;  // the highest a byte can name
    u8 lowest = 0xFF, highest = 0;
    for (u32 i = SmsGgArtHeader; i < SmsGgArtSize; i++) {
        lowest = std::min(lowest, art[i]);
        highest = std::max(highest, art[i]);
    }
    GameGearFrame();
    ExpectPlain("first frame");
    for (u8 k : {lowest, highest}) {
        VdpColorTables[0][k] ^= 0x00210021;
        ExpectPlain(k == lowest ? "the lowest colour changed" : "the highest colour changed");
        VdpLineColors[120][0] |= 0x02000000;
        VdpLineColors[120][k & 63] = 0x01000000 | ((VdpColorTables[0][k] & 0xFFFF) ^ 0x0842);
        ExpectPlain(k == lowest ? "the lowest colour changed from line 120"
                                : "the highest colour changed from line 120");
        ExpectPlain("the frame after");
    }
    EXPECT_TRUE(GuardsIntact());
}
