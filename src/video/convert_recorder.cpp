// The normal-size RGB555 render of the current frame for the AVI recorder and screenshots.
#include <cstring>

#include "session/session.h"
#include "video/convert_internal.h"
#include "video/display_settings.h"

// The frame's colour state, put back after the render so the present of the same
// frame (before or after) sees what the machine left. Applying a line's record changes
// only a record that holds changes, and few lines do: only those are kept.
static u32 SavedLineColors[VdpLineColorRecords][VdpLineColorWords];
static u8 SavedLines[VdpLineColorRecords];
static u32 SavedColorTables[2][256];

void VidRenderFrameRgb555(void* dst, s32* width, s32* height) {
    const s32 h = (VdpInterlace & 1) ? 480 : 240;
    if (VdpFrameWidth == 0) VdpFrameWidth = 0x28;
    if (VidFrameToConvert() && dst) {
        u32 saved = 0;
        for (u32 y = 0; y < VdpLineColorRecords; y++) {
            if (!(VdpLineColors[y][0] & 0x03000000)) continue;
            memcpy(SavedLineColors[saved], VdpLineColors[y], sizeof SavedLineColors[0]);
            SavedLines[saved++] = (u8)y;
        }
        memcpy(SavedColorTables, VdpColorTables, sizeof SavedColorTables);
        // The clear-on-change progress belongs to the present: left exactly as it was.
        const u8 clearMode = VidClearMode, clearCount = VidClearCount;
        u32* const colorPtr = VdpLineColorPtr;

        // The Direct3D display's normal size: 320 wide, a 256-pixel frame at x 32 to 287,
        // all 480 lines of an interlaced frame.
        const VidTarget target = {static_cast<u8*>(dst), 640, h, VidPixelFormat, VidRenderModeNormal, true};
        VidConvertFrame(target);
        // Read after the conversion: a composited 32X frame is 320 pixels wide.
        const bool packed = VdpFrameWidth == 0x20;

        VidClearMode = clearMode;
        VidClearCount = clearCount;
        VdpLineColorPtr = colorPtr;
        for (u32 k = 0; k < saved; k++)
            memcpy(VdpLineColors[SavedLines[k]], SavedLineColors[k], sizeof SavedLineColors[0]);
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
