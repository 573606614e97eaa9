// The normal-size RGB555 render of the current frame for the AVI recorder and screenshots.
#include <cstring>

#include "shell/config.h"
#include "video/convert_internal.h"

// The frame's colour state, put back after the render so the present of the same
// frame (before or after) sees what the machine left.
static u32 SavedLineColors[VdpLineColorRecords][VdpLineColorWords];
static u32 SavedColorTables[2][256];

void VidRenderFrameRgb555(void* dst, s32* width, s32* height) {
    const s32 h = (VdpInterlace & 1) ? 480 : 240;
    if (VdpFrameWidth == 0) VdpFrameWidth = 0x28;
    if (VidFrameToConvert() && dst) {
        memcpy(SavedLineColors, VdpLineColors, sizeof SavedLineColors);
        memcpy(SavedColorTables, VdpColorTables, sizeof SavedColorTables);
        // The display's own state is left exactly as it was: the target, its picture
        // rectangle and the clear-on-change progress belong to the present.
        u8* const bits = VidTargetBits;
        const s32 pitch = VidTargetPitch, targetHeight = VidTargetHeight;
        const VidRect rect = VidSourceRect;
        const u8 clearMode = VidClearMode, clearCount = VidClearCount;
        const u8 d3d = D3dActive, mode = CurrentRenderMode;
        u32* const colorPtr = VdpLineColorPtr;

        VidTargetBits = static_cast<u8*>(dst);
        VidTargetPitch = 640;
        VidTargetHeight = h;
        D3dActive = 1;
        CurrentRenderMode = VidRenderModeNormal;
        VidConvertFrame();
        // Read after the conversion: a composited 32X frame is 320 pixels wide.
        const bool packed = VdpFrameWidth == 0x20;

        D3dActive = d3d;
        CurrentRenderMode = mode;
        VidTargetBits = bits;
        VidTargetPitch = pitch;
        VidTargetHeight = targetHeight;
        VidSourceRect = rect;
        VidClearMode = clearMode;
        VidClearCount = clearCount;
        VdpLineColorPtr = colorPtr;
        memcpy(VdpLineColors, SavedLineColors, sizeof SavedLineColors);
        memcpy(VdpColorTables, SavedColorTables, sizeof SavedColorTables);

        // Red and green move down one bit in RGB565 -> RGB555; the lowest green bit is lost.
        const bool convert = VidPixelFormat == VidPixelFormatRgb565;
        u16* pix = static_cast<u16*>(dst);
        for (s32 y = 0; y < h; y++) {
            const u16* src = pix + y * 320 + (packed ? 32 : 0);
            u16* out = pix + y * (packed ? 256 : 320);
            const s32 n = packed ? 256 : 320;
            if (convert) {
                for (s32 x = 0; x < n; x++) {
                    const u16 p = src[x];
                    out[x] = static_cast<u16>(((p >> 1) & 0x7FE0) | (p & 0x001F));
                }
            } else if (packed) {
                memmove(out, src, static_cast<size_t>(n) * 2);
            }
        }
    }
    if (width) *width = static_cast<s32>(8 * VdpFrameWidth);
    if (height) *height = h;
}
