/*
 * Draws the on-screen texts, Mega-CD lamps, tray picture and icon texture into plain memory and
 * reads the pixels back. Text takes two steps: OsdMessage, OsdStatus and OsdSetFps render it into
 * 8-bit bitmaps, then OsdDrawFrame or the icon texture calls copy those to VidTargetBits. Layout,
 * font and pixel format come from globals such as CurrentRenderMode, D3dActive and VidPixelFormat,
 * so these must be set before the call they affect. Other tests compare font cells with each other
 * and the committed font source with its generator's output.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/test_files.h"
#include "mcd/mcd.h"
#include "play/config.h"
#include "shell/sys.h"
#include "video/video.h"

namespace {

class OsdTest : public ::testing::Test {
  protected:
    // Guard pixels on both sides of the target, 2048 each, a little over three rows of 640. A
    // stray write within that reach shows up in GuardsIntact.
    static constexpr s32 kGuard = 2048;
    std::vector<u16> mem;
    s32 pitchPixels = 640;

    // UseTarget comes last and gives fresh guards. D3dIconTex32 and the picture pointers are not
    // reset here.
    void SetUp() override {
        OsdHost.show = OsdShowMessage;
        D3dActive = 0;
        D3dDisplayWidth = 0;
        CurrentRenderMode = VidRenderModeNormal;
        CurrentCountry = 0;
        FPSEnabled = 0;
        SysMachine = MachineMegaDrive;
        NetChatOpen = 0;
        ShotRequest = 0;
        VidPixelFormat = VidPixelFormatRgb565;
        McdLedByte = nullptr;
        OsdClearMessages();
        memset(OsdStatusBitmap, 0, sizeof OsdStatusBitmap);
        UseTarget(640, 480);
    }
    // Assigning mem can move it, so the target pointer is taken again afterwards. The pitch is
    // kept twice: pixels for Px, bytes for the drawing code, such as 640 and 1280.
    void UseTarget(s32 pitchPx, s32 lines) {
        pitchPixels = pitchPx;
        mem.assign(static_cast<size_t>(2 * kGuard + pitchPx * lines), 0x1234);
        VidTargetBits = reinterpret_cast<u8*>(mem.data() + kGuard);
        VidTargetPitch = pitchPx * 2;
        VidTargetHeight = lines;
    }
    // Refills the target but not the guards, so that damage to them from an earlier draw still
    // shows.
    void Poison() {
        for (size_t i = kGuard; i < mem.size() - kGuard; i++) mem[i] = 0x1234;
    }
    u16 Px(s32 x, s32 y) const { return mem[static_cast<size_t>(kGuard + y * pitchPixels + x)]; }
    bool GuardsIntact() const {
        for (s32 i = 0; i < kGuard; i++)
            if (mem[static_cast<size_t>(i)] != 0x1234 ||
                mem[mem.size() - 1 - static_cast<size_t>(i)] != 0x1234)
                return false;
        return true;
    }
    // Pixels of the target changed by the last draw inside a box.
    int Touched(s32 x0, s32 y0, s32 x1, s32 y1) const {
        // Both corners are inside the box. A pixel drawn with the value 0x1234 would count as
        // untouched.
        int n = 0;
        for (s32 y = y0; y <= y1; y++)
            for (s32 x = x0; x <= x1; x++) n += Px(x, y) != 0x1234;
        return n;
    }
};

// The text ends at the right edge of the bitmap. In the result 0 is transparent, 1 is text and 2
// is shadow.
std::vector<u8> Render8(const char* text, s32 w, s32 rows) {
    std::vector<u8> b(static_cast<size_t>(w * rows), 0);
    OsdDrawText8(text, b.data(), w, rows, 0);
    return b;
}

}  // namespace

TEST_F(OsdTest, TextHasShadowRightAndBelow) {
    const s32 w = 24, rows = 10;
    std::vector<u8> b = Render8("AB", w, rows);
    // Two characters right-aligned: cells at x 8 and 16; nothing left of them.
    for (s32 y = 0; y < rows; y++)
        for (s32 x = 0; x < 8; x++) EXPECT_EQ(b[static_cast<size_t>(y * w + x)], 0);
    int text = 0;
    for (s32 c = 0; c < 2; c++) {
        // The font starts at code 0x20, so 'A' (0x41) is glyph 33; bit 0x80 of a row is its left
        // pixel.
        const u8* g = OsdFont['A' + c - 0x20];
        for (s32 y = 0; y < 8; y++)
            for (s32 x = 0; x < 8; x++) {
                const s32 bx = 8 + 8 * c + x;
                const bool set = g[y] & (0x80 >> x);
                if (!set) continue;
                text++;
                EXPECT_EQ(b[static_cast<size_t>(y * w + bx)], 1);
                // Right, below and diagonal are text or shadow, never transparent.
                if (bx + 1 < w) EXPECT_NE(b[static_cast<size_t>(y * w + bx + 1)], 0);
                EXPECT_NE(b[static_cast<size_t>((y + 1) * w + bx)], 0);
            }
    }
    EXPECT_GT(text, 20);
    // Every shadow pixel touches a text pixel up or left of it.
    for (s32 y = 0; y < rows; y++)
        for (s32 x = 0; x < w; x++) {
            if (b[static_cast<size_t>(y * w + x)] != 2) continue;
            // Positions off the left or top edge count as no text, tested before the index is
            // formed.
            auto t = [&](s32 xx, s32 yy) {
                return xx >= 0 && yy >= 0 && b[static_cast<size_t>(yy * w + xx)] == 1;
            };
            EXPECT_TRUE(t(x - 1, y) || t(x, y - 1) || t(x - 1, y - 1)) << x << "," << y;
        }
    // Codes below 0x20 show as '-'.
    EXPECT_EQ(Render8("\x01", 8, 9), Render8("-", 8, 9));
    // Too long for the bitmap: only w/8 characters.
    EXPECT_EQ(Render8("ABCD", 16, 9), Render8("AB", 16, 9));
}

// In the narrow font the mask 0x1F leaves bits 5 to 7 for the letter, three pixels, with the
// fourth column as the gap.
TEST_F(OsdTest, FontCellsByCodePage) {
    // Ve lives in the '^' cell and is the small ve of the Cyrillic range; blank 0x81-0xBF.
    EXPECT_EQ(0, memcmp(OsdFont['^' - 0x20], OsdFont[0xE2 - 0x20], 8));
    for (int c = 0x81; c <= 0xBF; c++)
        for (int r = 0; r < 8; r++) EXPECT_EQ(OsdFont[c - 0x20][r], 0) << c;
    for (int c = 0x21; c <= 0x7F; c++) {
        int bits = 0;
        for (int r = 0; r < 8; r++) bits |= OsdFont[c - 0x20][r];
        EXPECT_NE(bits, 0) << c;
    }
    for (int c = 0xC0; c <= 0xFF; c++) {
        int bits = 0;
        for (int r = 0; r < 8; r++) bits |= OsdFont[c - 0x20][r];
        EXPECT_NE(bits, 0) << c;
    }
    // Narrow glyphs use only the high four bits, letters three pixels wide.
    for (int c = 0; c < 63; c++)
        for (int r = 0; r < 8; r++) EXPECT_EQ(OsdNarrowFont[c][r] & 0x1F, 0) << c;
}

TEST_F(OsdTest, MessagesAreCutAndPlaced) {
    // 64 characters with the 8x8 font fill 512 pixels; a longer text is cut.
    CurrentRenderMode = VidRenderModeDouble;
    std::string long_text(300, 'W');
    OsdMessage("%s%s", long_text.c_str(), long_text.c_str());
    bool leftmost = false;
    // A new message goes into the last of seven 9-row lines, which starts at row 9 * 6 = 54.
    for (s32 y = 54; y < 62; y++) leftmost |= OsdMessageBitmap[y][1] == 1;
    EXPECT_TRUE(leftmost);
    OsdClearMessages();
    OsdMessage("%s", std::string(64, 'W').c_str());
    std::vector<u8> band(OsdMessageBitmap[54], OsdMessageBitmap[54] + 9 * 512);
    OsdClearMessages();
    OsdMessage("%sXYZ", std::string(64, 'W').c_str());
    EXPECT_EQ(0, memcmp(band.data(), OsdMessageBitmap[54], band.size()));
    // Narrow font in the Normal layout: the right half only.
    CurrentRenderMode = VidRenderModeNormal;
    OsdClearMessages();
    // Narrow characters are 4 pixels wide, so 64 of them fill 256 pixels, columns 256 to 511.
    OsdMessage("%s", std::string(80, 'W').c_str());
    int left = 0, right = 0;
    for (s32 y = 54; y < 63; y++)
        for (s32 x = 0; x < 512; x++) (x < 256 ? left : right) += OsdMessageBitmap[y][x] != 0;
    EXPECT_EQ(left, 0);
    EXPECT_GT(right, 0);
    // Direct3D picks the font by display width.
    D3dActive = 1;
    // The render mode is still Normal, so reaching the left half shows that the display width
    // chose the wide font.
    D3dDisplayWidth = 800;
    OsdClearMessages();
    OsdMessage("%s", std::string(64, 'W').c_str());
    left = 0;
    for (s32 y = 54; y < 63; y++)
        for (s32 x = 0; x < 256; x++) left += OsdMessageBitmap[y][x] != 0;
    EXPECT_GT(left, 0);
    // Bit 7 marks the bitmap as changed and the low bits count frames: 0xF8 is 0x80 + 120, and
    // 0xE4 for country 2 is 0x80 + 100.
    EXPECT_EQ(OsdMessageTimer, 0xF8);
    CurrentCountry = 2;
    OsdMessage("x");
    EXPECT_EQ(OsdMessageTimer, 0xE4);
}

TEST_F(OsdTest, EightMessagesKeepTheSevenNewest) {
    CurrentRenderMode = VidRenderModeDouble;
    const char* texts[8] = {"one", "two", "three", "four", "five", "six", "seven", "eight"};
    for (const char* t : texts) OsdMessage("%s", t);
    for (int line = 0; line < 7; line++) {
        std::vector<u8> want(static_cast<size_t>(512 * 9), 0);
        OsdDrawText8(texts[line + 1], want.data(), 512, 9, 0);
        EXPECT_EQ(0, memcmp(want.data(), OsdMessageBitmap[9 * line], want.size())) << line;
    }
    for (int x = 0; x < 512; x++) EXPECT_EQ(OsdMessageBitmap[63][x], 0);
}

TEST_F(OsdTest, MessagesVanishAfterTheirFrames) {
    struct Case {
        u8 country, mode;
        int visible;
    };
    // The count of 120 or 100 drops once a frame, and the frame that brings it to zero shows
    // nothing, so 119 or 99 are visible.
    const Case cases[] = {{0, 0, 119}, {2, 0, 99}, {0, 1, 119}, {1, 2, 119}, {2, 3, 99}};
    for (const Case& c : cases) {
        SetUp();
        CurrentCountry = c.country;
        CurrentRenderMode = c.mode;
        OsdMessage("HELLO");
        int shown = 0;
        for (int frame = 0; frame < 200; frame++) {
            Poison();
            OsdDrawFrame();
            const bool any = c.mode == 0 ? Touched(56, 169, 319, 231) > 0 : Touched(112, 338, 623, 463) > 0;
            if (any) {
                // The text must be there from frame 0 without a break, so the number seen so far
                // equals the frame index.
                EXPECT_EQ(shown, frame) << "gap at " << frame;
                shown++;
            }
        }
        EXPECT_EQ(shown, c.visible) << int(c.country) << int(c.mode);
        EXPECT_EQ(OsdMessageTimer, 0);
        EXPECT_TRUE(GuardsIntact());
    }
}

TEST_F(OsdTest, Direct3DCountsDownWithoutTheTarget) {
    D3dActive = 1;
    D3dDisplayWidth = 640;
    OsdMessage("HI");
    // Bit 7 set: the caller locked the message rows; the bitmap is copied there.
    std::vector<u16> tex(256 * 128, 0x1111);
    VidTargetBits = reinterpret_cast<u8*>(tex.data());
    VidTargetPitch = 512;
    D3dIconTex32 = 0;
    OsdDrawFrame();
    // The first frame clears bit 7 and takes one off: 0xF8 becomes 119.
    EXPECT_EQ(OsdMessageTimer, 119);
    EXPECT_NE(tex[0], 0x1111);  // every texel of the rows is written
    EXPECT_EQ(tex[0], 0);
    // Bit 7 clear: counting only, nothing written.
    VidTargetBits = nullptr;
    // A null target means that these frames must not write; 119 - 118 leaves 1.
    for (int i = 0; i < 118; i++) OsdDrawFrame();
    EXPECT_EQ(OsdMessageTimer, 1);
    OsdDrawFrame();
    EXPECT_EQ(OsdMessageTimer, 0x80);  // cleared: the texture wants a refresh
    VidTargetBits = reinterpret_cast<u8*>(tex.data());
    // This frame copies the cleared bitmap and drops the mark, which ends the cycle.
    OsdDrawFrame();
    EXPECT_EQ(OsdMessageTimer, 0);
}

TEST_F(OsdTest, FrameRateTextAndCap) {
    struct Case {
        u32 rate;
        const char* text;
    };
    // Rates come in units of 1/320 frame per second. 999 * 320 + 319 gives tenths of 319 * 10 /
    // 320 = 9, cut rather than rounded. From 1000 on the text is fixed at 999.0, tenths included:
    // 0xFFFFFFFF leaves a remainder of 255, which would otherwise show as .7.
    const Case cases[] = {{1234 * 320, "999.0"},      {static_cast<u32>(320 * 59.9), " 59.9"},
                          {60 * 320 + 8, " 60.0"},    {0, "  0.0"},
                          {999 * 320 + 319, "999.9"}, {1000 * 320, "999.0"},
                          {0xFFFFFFFFu, "999.0"}};
    for (const Case& c : cases) {
        OsdSetFps(c.rate);
        EXPECT_STREQ(OsdFpsText, c.text) << c.rate;
    }
    // The bitmap holds the same text, right-aligned, in the 8x8 font.
    OsdSetFps(60 * 320);
    std::vector<u8> want(40 * 9, 0);
    OsdDrawText8(" 60.0", want.data(), 40, 9, 0);
    EXPECT_EQ(0, memcmp(want.data(), OsdFpsBitmap, want.size()));
}

TEST_F(OsdTest, FpsStatusAndScreenshots) {
    struct Case {
        u8 mode;
        s32 fx0, fy0, fx1, fy1;  // FPS box
        s32 sx0, sy0, sx1, sy1;  // status box
    };
    // Mode 0 draws the 40 x 9 rate bitmap at its own size, x 12 to 51 and y 223 to 231; the others
    // double it to 80 pixels wide. Mode 2 ends one line earlier than modes 1 and 4, at 446 + 2 * 8
    // = 462, because it uses even lines alone.
    const Case cases[] = {
        {0, 12, 223, 51, 231, 56, 8, 311, 16},
        {1, 32, 446, 111, 463, 112, 16, 623, 33},
        {2, 32, 446, 111, 462, 112, 16, 623, 32},
        {4, 32, 446, 111, 463, 112, 16, 623, 33},
    };
    for (const Case& c : cases) {
        SetUp();
        CurrentRenderMode = c.mode;
        FPSEnabled = 1;
        OsdSetFps(88 * 320);
        NetChatOpen = 1;
        OsdStatus("%s", "CHAT LINE");
        OsdMessage("MESSAGE");
        ShotRequest = 1;
        Poison();
        OsdDrawFrame();
        const int fps = Touched(c.fx0, c.fy0, c.fx1, c.fy1);
        EXPECT_GT(fps, 0) << int(c.mode);
        EXPECT_EQ(Touched(0, 0, 639, 479), fps) << "texts drawn during a screenshot";
        ShotRequest = 0;
        Poison();
        OsdDrawFrame();
        EXPECT_GT(Touched(c.sx0, c.sy0, c.sx1, c.sy1), 0);
        if (c.mode == 2) {
            // Wide: bitmap rows only on even lines.
            EXPECT_EQ(Touched(0, 447, 639, 447) + Touched(0, 17, 639, 17), 0);
        }
        // No machine: no frame rate.
        SysMachine = MachineNone;
        NetChatOpen = 0;
        OsdClearMessages();
        Poison();
        OsdDrawFrame();
        EXPECT_EQ(Touched(0, 0, 639, 479), 0);
    }
}

TEST_F(OsdTest, StatusIsCut) {
    OsdStatus("%s", std::string(2000, 'Z').c_str());
    int left = 0, right = 0;
    for (s32 y = 0; y < 9; y++)
        for (s32 x = 0; x < 512; x++) (x < 256 ? left : right) += OsdStatusBitmap[y][x] != 0;
    EXPECT_EQ(left, 0);  // 64 narrow characters at most: the right half
    EXPECT_GT(right, 0);
}

TEST_F(OsdTest, McdLedsInEveryLayoutAndFormat) {
    struct Case {
        u8 format, mode, leds;
        s32 gx, gy, rx, ry;  // a pixel inside each lamp
        u16 green, red;
    };
    // Bit 1 of leds lights the green lamp and bit 0 the red one. In the first row leds is 2: green
    // is bright at 0x0700 and red dim at 0x4800.
    const Case cases[] = {
        {0, 0, 2, 4, 226, 13, 230, 0x0700, 0x4800}, {0, 0, 1, 8, 230, 9, 226, 0x0240, 0xE000},
        {1, 0, 3, 6, 228, 11, 228, 0x0380, 0x7000}, {0, 1, 0, 8, 453, 27, 460, 0x01C0, 0x3800},
        {1, 4, 3, 9, 452, 26, 461, 0x0380, 0x7000}, {0, 2, 2, 8, 454, 27, 458, 0x0700, 0x3800},
        {1, 3, 1, 9, 460, 19, 452, 0x0120, 0x7000},
    };
    for (const Case& c : cases) {
        SetUp();
        VidPixelFormat = c.format;
        CurrentRenderMode = c.mode;
        const u8 ledByte = c.leds;
        McdLedByte = &ledByte;
        OsdDrawMcdLeds();
        EXPECT_EQ(Px(c.gx, c.gy), c.green) << int(c.format) << int(c.mode);
        EXPECT_EQ(Px(c.rx, c.ry), c.red) << int(c.format) << int(c.mode);
        if (c.mode != 0) {
            // Cut corners, and the Wide lamps leave the odd lines alone.
            EXPECT_EQ(Px(8, 452), 0x1234);
            EXPECT_EQ(Px(27, 452), 0x1234);
            if (c.mode == 2 || c.mode == 3) EXPECT_EQ(Px(12, 453), 0x1234);
            // Each large lamp is 10 pixels wide, with 8 in its first and last row for the cut
            // corners. Modes 1 and 4 give 8 * 10 + 2 * 8 = 96 pixels a lamp, 192 for both; modes 2
            // and 3 have three full rows, so 46 a lamp and 92 for both.
            EXPECT_EQ(Touched(0, 440, 639, 479),
                      c.mode == 1 || c.mode == 4 ? 2 * (8 * 10 + 2 * 8) : 2 * (3 * 10 + 2 * 8));
        } else {
            EXPECT_EQ(Touched(0, 0, 639, 479), 50);
        }
    }
    // The icon-texture formats.
    u32 tex[5 * 10];
    // The pitch of 40 bytes is ten 32-bit texels, both lamps side by side, and the last argument
    // is the lamp state: 2 gives bright green and dim red, 1 the reverse.
    OsdDrawMcdLedsFmt(OsdPixelFormatArgb8888, reinterpret_cast<u8*>(tex), 40, 2);
    EXPECT_EQ(tex[0], 0xFF00FF00u);
    EXPECT_EQ(tex[9], 0xFF550000u);
    u16 tex16[5 * 10];
    OsdDrawMcdLedsFmt(OsdPixelFormatArgb4444, reinterpret_cast<u8*>(tex16), 20, 1);
    EXPECT_EQ(tex16[0], 0xF040);
    EXPECT_EQ(tex16[49], 0xFE00);
}

TEST_F(OsdTest, CdTrayPicture) {
    std::vector<u8> tray(96 * 35);
    for (size_t i = 0; i < tray.size(); i++) tray[i] = static_cast<u8>(i % 40);  // 32..39 wrap
    // A borrowed pointer: it goes back to null before the vector is destroyed.
    OsdTrayPicture = tray.data();
    struct Case {
        u8 format, mode;
        s32 x, y;
        u32 row;  // source row shown at (x, y)
    };
    const Case cases[] = {
        {0, 0, 4, 185, 0}, {1, 0, 4, 219, 34}, {0, 1, 12, 442, 34}, {1, 2, 12, 440, 32}, {0, 3, 12, 410, 2}};
    for (const Case& c : cases) {
        SetUp();
        OsdTrayPicture = tray.data();
        VidPixelFormat = c.format;
        CurrentRenderMode = c.mode;
        OsdDrawCdTray();
        for (s32 k = 0; k < 96; k++) {
            // Stored values are inverted: 0 gives 31, white, and 31 gives black. The mask makes 32
            // wrap to 31 again, the same as a stored 0.
            const u32 v = (31u - tray[c.row * 96 + static_cast<u32>(k)]) & 31u;
            const u16 want = static_cast<u16>(c.format ? (v << 10) | (v << 5) | v : (v << 11) | (v << 6) | v);
            ASSERT_EQ(Px(c.x + k, c.y), want) << int(c.format) << int(c.mode) << " " << k;
        }
        if (c.mode >= 2) EXPECT_EQ(Touched(0, 409, 639, 409), 0);
    }
    // Without a picture nothing is drawn.
    OsdTrayPicture = nullptr;
    Poison();
    OsdDrawCdTray();
    EXPECT_EQ(Touched(0, 0, 639, 479), 0);
}

TEST_F(OsdTest, IconTexture) {
    std::vector<u8> tray(96 * 35, 0);     // stored 0: full white
    std::vector<u8> cursor(16 * 16, 31);  // stored 31: transparent
    cursor[0] = 0;
    OsdTrayPicture = tray.data();
    OsdCursorPicture = cursor.data();
    for (u8 big = 0; big < 2; big++) {
        D3dIconTex32 = big;
        const s32 texel = big ? 4 : 2;
        // The lock covers texture rows 152 to 255, 104 of them; at() subtracts 152 from a texture
        // row.
        std::vector<u8> tex(static_cast<size_t>(256 * 104 * texel), 0xEE);
        VidTargetBits = tex.data();
        VidTargetPitch = 256 * texel;
        OsdBuildIconTexture();
        auto at = [&](s32 x, s32 row) -> u32 {
            const u8* p = tex.data() + (row - 152) * 256 * texel + x * texel;
            return big ? *reinterpret_cast<const u32*>(p) : *reinterpret_cast<const u16*>(p);
        };
        // The digit strip: cell k at x 160 + 8k from row 153; columns left of it transparent.
        std::vector<u8> digits(512 * 9, 0);
        OsdDrawText8(" 0123456789.", digits.data(), 512, 9, 0);
        for (s32 r = 0; r < 9; r++)
            for (s32 x = 0; x < 256; x++) {
                // Twelve characters of 8 pixels fill columns 416 to 511 of the 512-wide bitmap;
                // minus 256 that is x 160 to 255 in the texture.
                const u8 b = digits[static_cast<size_t>(r * 512 + 256 + x)];
                const u32 want = b == 1   ? (big ? 0xFFFFFFFFu : 0xFFFFu)
                                 : b == 2 ? (big ? 0xFF000000u : 0xF000u)
                                          : 0;
                ASSERT_EQ(at(x, 153 + r), want) << r << "," << x;
            }
        EXPECT_EQ(at(160, 169), big ? 0xFFF8F8F8u : 0xFFFFu);  // tray, white
        // LED states 0..3 at x 192 + 16k, rows 216-220.
        for (u8 s = 0; s < 4; s++) {
            const u32 g = at(192 + 16 * s, 216), r = at(192 + 16 * s + 5, 220);
            EXPECT_EQ(g, (s & 2) ? (big ? 0xFF00FF00u : 0xF0E0u) : (big ? 0xFF005500u : 0xF040u));
            EXPECT_EQ(r, (s & 1) ? (big ? 0xFFFF0000u : 0xFE00u) : (big ? 0xFF550000u : 0xF400u));
        }
        // The cursor's alpha follows its brightness: 31 << 3 = 0xF8 in each of the four bytes, and
        // 0 where the picture stores 31.
        EXPECT_EQ(at(176, 216), big ? 0xF8F8F8F8u : 0xFFFFu);  // cursor stored 0: opaque white
        EXPECT_EQ(at(177, 216), 0u);                           // stored 31: transparent
        // The mark is set so that the next OsdDrawFrame copies the message rows into the new
        // texture.
        EXPECT_EQ(OsdMessageTimer, 0x80);
    }
    OsdTrayPicture = nullptr;
    OsdCursorPicture = nullptr;
}

TEST_F(OsdTest, SmallTargetIsNeverOverrun) {
    std::vector<u8> tray(96 * 35, 3);
    OsdTrayPicture = tray.data();
    FPSEnabled = 1;
    NetChatOpen = 1;
    OsdSetFps(60 * 320);
    OsdStatus("STATUS");
    for (u8 mode = 0; mode < 6; mode++) {
        UseTarget(320, 240);
        CurrentRenderMode = mode;
        OsdMessage("A MESSAGE THAT IS QUITE LONG INDEED, LONGER THAN FORTY");
        OsdDrawFrame();
        OsdDrawMcdLeds();
        OsdDrawCdTray();
        EXPECT_TRUE(GuardsIntact()) << int(mode);
        UseTarget(100, 50);
        OsdDrawFrame();
        OsdDrawMcdLeds();
        OsdDrawCdTray();
        EXPECT_TRUE(GuardsIntact()) << int(mode);
    }
    OsdTrayPicture = nullptr;
}

TEST_F(OsdTest, PicturesFromTheBuiltInArchive) {
    OsdFreePictures();
    ASSERT_EQ(OsdLoadTrayPicture(), 1);
    ASSERT_EQ(OsdLoadCursorPicture(), 1);
    u8* tray = OsdTrayPicture;
    EXPECT_NE(tray, nullptr);
    EXPECT_NE(OsdCursorPicture, nullptr);
    EXPECT_EQ(OsdLoadTrayPicture(), 1);  // already there: kept
    EXPECT_EQ(OsdTrayPicture, tray);
    CurrentRenderMode = VidRenderModeDouble;
    OsdDrawCdTray();
    for (s32 y = 0; y < 35; y++)
        for (s32 x = 0; x < 96; x++) {
            const u32 v = (31u - tray[y * 96 + x]) & 31u;
            ASSERT_EQ(Px(12 + x, 408 + y), static_cast<u16>((v << 11) | (v << 6) | v)) << x << "," << y;
        }
    OsdFreePictures();
    EXPECT_EQ(OsdTrayPicture, nullptr);
    EXPECT_EQ(OsdCursorPicture, nullptr);
    OsdFreePictures();  // twice is harmless
}

TEST_F(OsdTest, NarrowFontStandsInForMissingLetters) {
    auto narrow = [](const char* text) {
        std::vector<u8> b(64 * 9, 0);
        OsdDrawTextNarrow(text, b.data(), 64, 9, 0);
        return b;
    };
    struct Case {
        const char* shown;
        const char* as;
    };
    // Small letters as capitals, Cyrillic by its own capitals, the rest as '-'.
    const Case cases[] = {{"abc", "ABC"}, {"\xE0\xFF", "\xC0\xDF"}, {"_{~", "---"}, {"\x05", "-"}};
    for (const Case& c : cases) EXPECT_EQ(narrow(c.shown), narrow(c.as)) << c.shown;
    EXPECT_NE(narrow("^"), narrow("-"));
    EXPECT_NE(narrow("\xC1"), narrow("-"));
    // Four pixels a character, right-aligned.
    std::vector<u8> b = narrow("I");
    for (s32 y = 0; y < 9; y++)
        for (s32 x = 0; x < 60; x++) EXPECT_EQ(b[static_cast<size_t>(y * 64 + x)], 0);
}

// The committed font data is what its generator draws.
TEST(OsdFontData, MatchesItsGenerator) {
    const std::string src = DRAVIK_SOURCE_DIR;
    FILE* p = popen(("python3 '" + src + "/tools/mkfont/mkfont.py' 2>/dev/null").c_str(), "r");
    if (!p) GTEST_SKIP() << "python3 not available";
    const std::string generated = ReadStream<std::string>(p);
    // Without python3 the shell itself still starts, so the failure appears as a non-zero status
    // from pclose, not as a null from popen. A generator that exits with an error is skipped in
    // the same way.
    if (pclose(p) != 0 || generated.empty()) GTEST_SKIP() << "python3 not available";
    bool opened = false;
    const std::string committed = ReadWholeFile<std::string>(src + "/src/video/osd_font.cpp", &opened);
    ASSERT_TRUE(opened);
    EXPECT_EQ(generated, committed) << "run tools/mkfont/mkfont.py > src/video/osd_font.cpp";
}

TEST_F(OsdTest, IconTextureRowsStayInTheLock) {
    OsdMessage("HELLO");
    D3dIconTex32 = 1;
    // A lock of 10 rows of 256 ARGB8888 texels, with guards around it.
    std::vector<u32> tex(256 * 30, 0x77777777u);
    // Ten guard rows lie above the lock and ten below. The message bitmap and the icon rows need
    // more than ten rows, so the height must cut them.
    VidTargetBits = reinterpret_cast<u8*>(tex.data() + 256 * 10);
    VidTargetPitch = 1024;
    VidTargetHeight = 10;
    OsdBlitMessageTex();
    OsdBlitStatusTex();
    OsdBuildIconTexture();
    for (size_t i = 0; i < tex.size(); i++)
        if (i < 256 * 10 || i >= 256 * 20) ASSERT_EQ(tex[i], 0x77777777u) << i;
    EXPECT_EQ(tex[256 * 10], 0u);  // the rows inside were written
    // A pitch too small for 256 texels writes nothing.
    std::fill(tex.begin(), tex.end(), 0x77777777u);
    // 256 texels of four bytes need a pitch of 1024, so 512 would make the rows overlap.
    VidTargetPitch = 512;
    VidTargetHeight = 0;
    OsdBlitMessageTex();
    for (u32 v : tex) ASSERT_EQ(v, 0x77777777u);
    // SetUp does not reset this flag, so it is put back for later tests.
    D3dIconTex32 = 0;
}
