/*
 * Fills a 16-bit target with noise by copying each line from a random offset in a stored picture
 * through a table of ready-made grey pixels. The tables depend on the pixel format, which is
 * remembered so that drawing rebuilds them only when the target's format differs. The picture must
 * be loaded beforehand, as drawing without it yields an empty rectangle.
 */
#include "video/noise.h"

#include <cstdlib>
#include <cstring>

#include "md/vdp/vdp.h"
#include "session/session.h"
#include "video/video.h"
#include "video/display_settings.h"

u8* VidNoiseData = nullptr;
u16 VidGreyRamps[2][32];
static u8 rampFormat = 0xFE;  // the pixel format the ramps were built for

void VidBuildGreyRamps(u8 pixelFormat) {
    rampFormat = pixelFormat;
    for (u32 i = 0; i < 32; i++) {
        if (pixelFormat == VidPixelFormatRgb565) {
            VidGreyRamps[0][i] = (u16)((i << 11) | (i << 6) | i);
            // Halves each channel: level 31 becomes red 15, green 30 of 63 and blue 15, or 0x7BCF.
            // The masks stop a low bit from spilling into the next channel.
            VidGreyRamps[1][i] = (u16)((((((i & 0xFFFE) << 5) | i) & 0xFFFE) << 5) | (i >> 1));
        } else if (pixelFormat == VidPixelFormatRgb555) {
            VidGreyRamps[0][i] = (u16)((i << 10) | (i << 5) | i);
            VidGreyRamps[1][i] = (u16)((((((i & 0xFFFE) << 5) | i) & 0xFFFE) << 4) | (i >> 1));
        }
    }
}

VidRect VidDrawStatic(const VidTarget& target) {
    // Set even when nothing is drawn, so the expert mode tick sees a 320-wide shape.
    VdpFrameWidth = 0x28;
    if (!VidNoiseData || !target.bits) return {0, 0, 0, 0};
    // A display re-created in another format gets ramps of its own.
    if (rampFormat != target.format) VidBuildGreyRamps(target.format);
    bool normal = target.mode == VidRenderModeNormal || target.direct3d;
    s32 width = normal ? 320 : 640;
    s32 lines = normal ? 240 : 480;
    const VidRect rect = {0, 0, width, lines};
    // Only the drawing is clipped, the returned rectangle keeps its full size; a height of 0 sets
    // no limit.
    if (target.height > 0 && target.height < lines) lines = target.height;
    bool darkOdd = target.mode == VidRenderModeScanlines || target.mode == VidRenderModeTv;
    for (s32 y = 0; y < lines; y++) {
        u16* row = (u16*)(target.bits + (size_t)y * target.pitch);
        if (StaticDisabled) {
            memset(row, 0, (size_t)width * 2);
            continue;
        }
        // 16384 offsets and at most 640 levels a line stay inside the 17024 bytes.
        const u8* src = VidNoiseData + (rand() & 0x3FFF);
        const u16* ramp = VidGreyRamps[(darkOdd && (y & 1)) ? 1 : 0];
        for (s32 x = 0; x < width; x++) row[x] = ramp[src[x] & 31];
    }
    return rect;
}
