// The shared cartridge run as mdrun runs it, for tests over real recorded frames.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "md/md.h"
#include "md/vdp/vdp.h"
#include "play/config.h"
#include "session/input.h"
#include "shell/sys.h"
#include "video/present.h"
#include "video/video.h"

inline bool MdtestPowerOn() {
    MdFreeBuffers();
    CfgSetDefaults();
    Joystick1Type = Joystick2Type = 1;
    MultiTapType = 0;
    InpResetState();
    VidPixelFormat = VidPixelFormatRgb555;
    SysMachine = MachineMegaDrive;
    MdDeterministicReset = 1;
    CurrentCountry = 0;
    CurrentWaveFormat = 2;
    if (!MdPowerOn(0, CurrentWaveFormat, 0)) return false;
    FILE* f = fopen(DRAVIK_SHARED_DIR "/roms/mdtest.md", "rb");
    if (!f) return false;
    memset(MdRomImage, 0, MdRomImageSize);
    RomSize = (u32)fread(MdRomImage, 1, MdRomImageSize, f);
    fclose(f);
    if (RomSize == 0) return false;
    MdHardReset();
    return true;
}

// One frame, then what presenting it does to the colour state.
inline void MdtestRunFrame() {
    for (u32 i = 0; i < VdpLineColorRecords; i++) {
        if (!(VdpLineColors[i][0] & 0x03000000)) continue;
        VdpLineColorPtr = VdpLineColors[i];
        VidApplyLineColors(VidPixelFormat);
    }
    VdpLineColorPtr = VdpLineColors[0];
    SysSkipRender = 0;
    MdRunFrame();
    for (s32& s : MdIoLineStamps) s -= (s32)MdLinesPerFrame;
}

// The recorder's input holds 15-bit pixels: bit 15 has no literal to carry it.
inline u32 MdtestPixelsWithBit15(const u16* px, u32 count) {
    u32 n = 0;
    for (u32 k = 0; k < count; k++) n += px[k] >> 15;
    return n;
}
