/*
 * Drives D3dCreateTextures and D3dCreateFilterTexture against a fake device plugged into
 * D3dBackend. Create records each texture it accepts in dev.made and refuses others by id, width
 * or format, Lock hands out one shared buffer, and Step collects the failure codes. A test sets
 * the refusals in dev, calls the code, then reads the records and the D3d globals. Both kinds of
 * state outlive a call, so table tests run SetUp again for each row before setting that row's
 * refusals.
 */
#include <gtest/gtest.h>

#include <vector>

#include "play/config.h"
#include "video/d3d.h"
#include "video/video.h"

namespace {

struct Made {
    u8 texture;
    s32 w, h;
    u8 format;
    bool managed;
};
struct FakeDevice {
    std::vector<Made> made;
    std::vector<u8> steps;
    // One buffer stands behind each lock, whatever texture or rectangle was asked for, so a later
    // lock starts again at the same first texel.
    std::vector<u16> texels = std::vector<u16>(256 * 256 * 2);
    u8 any16 = D3dTexFormatRgb555;  // the 16-bit format the device takes first
    // Refusals: a texture id (255 none) at a size (0 any), and 4444 textures.
    u8 refuseTexture = 255;
    s32 refuseWidth = 0;
    bool refuse4444 = false, refuse8888 = false, refuseLock = false;
    s32 filterLimit = 0;  // filter widths above it are refused (0: none)
    int iconLocks = 0;
} dev;

// The refusals come first and return before anything is stored. D3dTexFormatAny16 is then replaced
// by dev.any16, so both the record and VidPixelFormat hold a real format; formats numbered above
// D3dTexFormatArgb1555 leave VidPixelFormat alone.
int Create(u8 texture, s32 w, s32 h, u8 format, bool managed) {
    if (texture == dev.refuseTexture && (dev.refuseWidth == 0 || dev.refuseWidth == w)) return 0;
    if (texture == D3dTextureFilter && dev.filterLimit && w > dev.filterLimit) return 0;
    if ((format == D3dTexFormatArgb4444 && dev.refuse4444) ||
        (format == D3dTexFormatArgb8888 && dev.refuse8888))
        return 0;
    if (format == D3dTexFormatAny16) format = dev.any16;
    if (format <= D3dTexFormatArgb1555) VidPixelFormat = format;
    dev.made.push_back({texture, w, h, format, managed});
    return 1;
}
void Release(u8) {}
u8* Lock(u8 texture, s32, s32 top, s32, s32, s32* pitch) {
    if (dev.refuseLock) return nullptr;
    // The icon lock starts at texture row 152, which therefore lands on row 0 of dev.texels; the
    // pitch of 512 bytes is 256 texels of two bytes.
    if (texture == D3dTextureIcon && top == 152) dev.iconLocks++;
    *pitch = 512;
    return reinterpret_cast<u8*>(dev.texels.data());
}
void Unlock(u8, s32, s32, s32, s32) {}
void Step(u8 code) { dev.steps.push_back(code); }

// Returns the newest record, or null if none was accepted. The pointer goes into dev.made, so
// another Create or SetUp can make it stale.
const Made* Find(u8 texture) {
    const Made* last = nullptr;
    for (const Made& m : dev.made)
        if (m.texture == texture) last = &m;
    return last;
}

class D3dTextureSetUp : public testing::Test {
  protected:
    void SetUp() override {
        dev = FakeDevice();
        D3dBackend = {Lock, Unlock, Create, Release, nullptr, nullptr, Step};
        EnhancedGFXOpt = 1;
        OsdFreePictures();
    }
    // The callbacks are cleared with the fixture, and VidPixelFormat is put back because Create
    // writes it.
    void TearDown() override {
        D3dBackend = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
        OsdFreePictures();
        VidPixelFormat = VidPixelFormatRgb565;
    }
};

TEST_F(D3dTextureSetUp, AllFiveWithTheEnhancedMainTexture) {
    ASSERT_EQ(D3dCreateTextures(), 1);
    EXPECT_TRUE(dev.steps.empty());
    EXPECT_EQ(D3dMainTexWidth, 320);
    EXPECT_EQ(D3dMainTexFormat, D3dTexFormatRgb555);
    EXPECT_EQ(VidPixelFormat, VidPixelFormatRgb555);
    const Made* tv = Find(D3dTextureTv);
    ASSERT_TRUE(tv);
    EXPECT_EQ(tv->w, 320);
    EXPECT_EQ(tv->h, 480);
    EXPECT_FALSE(tv->managed);  // a render target
    EXPECT_EQ(tv->format, D3dTexFormatRgb555);
    const Made* filter = Find(D3dTextureFilter);
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->w, 640);
    EXPECT_EQ(filter->h, 480);
    EXPECT_EQ(D3dFilterTexWidth, 640);
    EXPECT_EQ(D3dFilterScale, 2);
    EXPECT_EQ(Find(D3dTextureScanline)->format, D3dTexFormatArgb4444);
    EXPECT_EQ(Find(D3dTextureIcon)->w, 256);
    EXPECT_EQ(D3dScanlineTex32, 0);
    EXPECT_EQ(D3dIconTex32, 0);
    EXPECT_EQ(dev.iconLocks, 1);
}

// Just the width of 320 is refused, so the 512-wide main texture goes through. The filter texture
// follows at 512 * 2 = 1024.
TEST_F(D3dTextureSetUp, A320x480MainTextureRefusedClearsTheOption) {
    dev.refuseTexture = D3dTextureMain;
    dev.refuseWidth = 320;
    ASSERT_EQ(D3dCreateTextures(), 1);
    EXPECT_EQ(EnhancedGFXOpt, 0);
    EXPECT_EQ(D3dMainTexWidth, 512);
    EXPECT_EQ(Find(D3dTextureTv)->h, 512);
    EXPECT_EQ(Find(D3dTextureFilter)->w, 1024);
    EXPECT_EQ(D3dFilterTexWidth, 1024);
}

TEST_F(D3dTextureSetUp, EachRefusalLeavesItsStepCode) {
    struct Case {
        u8 enhanced, texture;
        s32 width;
        bool no4444, no8888, noLock;
        u8 code;
    };
    // A refused TV texture gives 5 with the enhanced option and 6 without it. Code 8 needs both
    // alpha formats refused, since refusing 4444 alone falls back to 8888.
    const Case cases[] = {
        {1, D3dTextureMain, 0, false, false, false, 4},
        {1, D3dTextureTv, 0, false, false, false, 5},
        {0, D3dTextureTv, 0, false, false, false, 6},
        {1, D3dTextureFilter, 0, false, false, false, 7},
        {1, 255, 0, true, true, false, 8},
        {1, D3dTextureIcon, 0, false, false, false, 9},
        {1, 255, 0, false, false, true, 9},  // the icon rows cannot be locked
    };
    for (const Case& c : cases) {
        SetUp();
        EnhancedGFXOpt = c.enhanced;
        dev.refuseTexture = c.texture;
        dev.refuseWidth = c.width;
        dev.refuse4444 = c.no4444;
        dev.refuse8888 = c.no8888;
        dev.refuseLock = c.noLock;
        EXPECT_EQ(D3dCreateTextures(), 0) << int(c.code);
        ASSERT_EQ(dev.steps.size(), 1u) << int(c.code);
        EXPECT_EQ(dev.steps[0], c.code);
        EXPECT_EQ(OsdTrayPicture, nullptr);
        EXPECT_EQ(OsdCursorPicture, nullptr);
    }
}

TEST_F(D3dTextureSetUp, AlphaTexturesFallBackTo32Bits) {
    dev.refuse4444 = true;
    ASSERT_EQ(D3dCreateTextures(), 1);
    EXPECT_EQ(D3dScanlineTex32, 1);
    EXPECT_EQ(D3dIconTex32, 1);
    EXPECT_EQ(Find(D3dTextureIcon)->format, D3dTexFormatArgb8888);
}

TEST_F(D3dTextureSetUp, PicturesAreFreedAndTheirPointersCleared) {
    // The Mega-CD may have loaded the tray picture already.
    ASSERT_EQ(OsdLoadTrayPicture(), 1);
    ASSERT_EQ(D3dCreateTextures(), 1);
    EXPECT_EQ(OsdTrayPicture, nullptr);
    EXPECT_EQ(OsdCursorPicture, nullptr);
    // Power-off frees them again: nothing left to free twice.
    OsdFreePictures();
    // The cursor reached the icon texture (row 216 is lock row 64, x 176): not all transparent.
    bool drawn = false;
    for (s32 y = 64; y < 80; y++)
        for (s32 x = 176; x < 192; x++) drawn |= dev.texels[y * 256 + x] != 0;
    EXPECT_TRUE(drawn);
}

TEST_F(D3dTextureSetUp, FilterTextureForAScaleOnBothMainWidths) {
    struct Case {
        u16 mainWidth;
        u8 scale;
        s32 refuseAbove;  // filter widths above this are refused (0: none)
        u16 width;
        u8 got;
    };
    // With {320, 4, 1024} scale 4 wants 320 * 4 = 1280, above the limit, so scale 3 at 960 is
    // taken. With {512, 4, 1023} even 1024 is too wide, which leaves 512 at scale 1.
    const Case cases[] = {
        {512, 3, 0, 1024, 3},                            // no exact size beside a 512-wide main texture
        {320, 3, 0, 960, 3},    {320, 4, 1024, 960, 3},  // 1280 x 960 and 2048 x 2048 refused
        {512, 4, 1023, 512, 1}, {512, 1, 511, 0, 0},     // nothing fits: no filter texture
    };
    for (const Case& c : cases) {
        SetUp();
        // D3dCreateFilterTexture is called alone here, so the main width and format it works from
        // are set by hand.
        D3dMainTexWidth = c.mainWidth;
        D3dMainTexFormat = D3dTexFormatRgb565;
        dev.filterLimit = c.refuseAbove;
        D3dCreateFilterTexture(c.scale);
        EXPECT_EQ(D3dFilterTexWidth, c.width) << int(c.mainWidth) << " " << int(c.scale);
        EXPECT_EQ(D3dFilterScale, c.got) << int(c.mainWidth) << " " << int(c.scale);
        // A scale of 0 means no record, and Find would return null.
        if (c.got) EXPECT_EQ(Find(D3dTextureFilter)->format, D3dTexFormatRgb565);
    }
}

}  // namespace
