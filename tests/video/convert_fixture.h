// Synthetic frames for the converter tests: colour tables built the way the VDP builds
// them, line records filled in the test, and a guarded 640 x 480 target whose layout the
// test sets in `target`.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "md/vdp/vdp.h"
#include "play/config.h"
#include "shell/sys.h"
#include "video/video.h"

// The Mega Drive's host colour of a CRAM word 0000BBB0 GGG0RRR0.
inline u16 MdColor(u16 cram, u8 format) {
    const u32 r = (cram >> 1) & 7, g = (cram >> 5) & 7, b = (cram >> 9) & 7;
    if (format == VidPixelFormatRgb555) return static_cast<u16>((r << 12) | (g << 7) | (b << 2));
    return static_cast<u16>((r << 13) | (g << 8) | (b << 2));
}

// Sets CRAM entry k's colour in both tables (as outside the active display).
inline void SetTableColor(u32 k, u16 c) {
    const u32 d = c | (static_cast<u32>(c) << 16);
    const u32 hl = VidPixelFormat == VidPixelFormatRgb565 ? 0x84108410u : 0x42104210u;
    for (u32 b = 0; b < 4; b++) VdpColorTables[0][k + 64 * b] = d;
    VdpColorTables[1][k + 64] = VdpColorTables[1][k + 128] = d;
    VdpColorTables[1][k] = d >> 1;
    VdpColorTables[1][k + 192] = (d >> 1) + hl;
}

inline u8* Record(u32 line) { return VdpLineBuffer + line * VdpLineSlotBytes; }

inline void FillLine(u32 line, u8 header, const std::vector<u8>& pixels) {
    u8* r = Record(line);
    memset(r, 0, VdpLineSlotBytes);
    r[0] = header;
    for (size_t i = 0; i < pixels.size() && i < 320; i++) r[32 + i] = pixels[i];
}

inline void FillLineConst(u32 line, u8 header, u8 index) {
    u8* r = Record(line);
    memset(r, 0, VdpLineSlotBytes);
    r[0] = header;
    memset(r + 32, index, 320);
}

class ConvertTest : public ::testing::Test {
  protected:
    static constexpr s32 kGuard = 4096;  // pixels of guard before and after the target
    std::vector<u16> mem;
    s32 pitchPixels = 640;
    VidTarget target = {};
    VidRect rect = {};  // what the last Convert returned

    void SetUp() override {
        target = {};
        UseFormat(VidPixelFormatRgb565);
        MarsState = 0;
        VdpInterlace = 0;
        VdpFrameWidth = 0x28;
        WinPauseState = 0;
        WinStepFrame = 0;
        memset(VdpLineBuffer, 0, sizeof VdpLineBuffer);
        memset(VdpLineColors, 0, sizeof VdpLineColors);
        memset(VdpColorTables, 0, sizeof VdpColorTables);
        VidClearMode = 0x7F;
        VidClearCount = 0;
        VidEqualLineCopy = true;
        VidFixedPictureCopy = true;
        UseTarget(640, 480);
    }

    void UseTarget(s32 pitchPx, s32 lines) {
        pitchPixels = pitchPx;
        mem.assign(static_cast<size_t>(kGuard * 2 + pitchPx * lines), 0xAAAA);
        target.bits = reinterpret_cast<u8*>(mem.data() + kGuard);
        target.pitch = pitchPx * 2;
        target.height = lines;
    }
    // The colour tables' format (SetTableColor builds in it) and the target's.
    void UseFormat(u8 format) {
        VidPixelFormat = format;
        target.format = format;
    }
    void Convert() { rect = VidConvertFrame(target); }
    // Pixel (x, y) of the target.
    u16 Px(s32 x, s32 y) const { return mem[static_cast<size_t>(kGuard + y * pitchPixels + x)]; }
    void Poison() {
        for (size_t i = kGuard; i < mem.size() - kGuard; i++) mem[i] = 0xAAAA;
    }
    bool GuardsIntact() const {
        for (s32 i = 0; i < kGuard; i++)
            if (mem[static_cast<size_t>(i)] != 0xAAAA ||
                mem[mem.size() - 1 - static_cast<size_t>(i)] != 0xAAAA)
                return false;
        return true;
    }
    // Runs frames until the clear has settled on the current layout.
    void Settle() {
        for (int i = 0; i < 4; i++) Convert();
    }
};
