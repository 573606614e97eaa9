#include "video/noise.h"

#include <cstdlib>
#include <cstring>

#include "video/present.h"

u8* VidNoiseData = nullptr;
u16 VidGreyRamps[2][32];

void VidBuildGreyRamps(u8 pixelFormat) {
    for (u32 i = 0; i < 32; i++) {
        if (pixelFormat == VidPixelFormatRgb565) {
            VidGreyRamps[0][i] = (u16)((i << 11) | (i << 6) | i);
            VidGreyRamps[1][i] = (u16)((((((i & 0xFFFE) << 5) | i) & 0xFFFE) << 5) | (i >> 1));
        } else if (pixelFormat == VidPixelFormatRgb555) {
            VidGreyRamps[0][i] = (u16)((i << 10) | (i << 5) | i);
            VidGreyRamps[1][i] = (u16)((((((i & 0xFFFE) << 5) | i) & 0xFFFE) << 4) | (i >> 1));
        }
    }
}

void VidDrawStatic() {}
