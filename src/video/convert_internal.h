// Shared pieces of the frame converters: the bounded view of the locked target, the line
// header decode and the horizontal writers every layout uses.
#pragma once
#include "common/types.h"
#include "md/vdp/vdp.h"
#include "video/video.h"

// The part of the locked target one frame may write: never more lines than the target
// holds nor more pixels a line than its pitch, whatever the layout asks for.
struct VidTargetView {
    u8* bits;
    s32 pitch;
    s32 lines;  // writable lines (<= the layout's)
    s32 width;  // writable pixels per line (<= the layout's)
    s32 layoutWidth;
};

// Starts a frame of a layout of w x h pixels on the current target.
VidTargetView VidOpenTarget(s32 w, s32 h);
// Line y of the target, or null when it lies outside.
inline u16* VidTargetLine(const VidTargetView& t, s32 y) {
    if (y < 0 || y >= t.lines) return nullptr;
    return reinterpret_cast<u16*>(t.bits + static_cast<s32>(y) * t.pitch);
}
// Where to build a full layout line for target line y: the target itself when the line
// fits, else the clip buffer (hand it to VidCommitLine afterwards). Null when y is outside.
u16* VidLineBuffer(const VidTargetView& t, s32 y);
void VidCommitLine(const VidTargetView& t, s32 y, const u16* built);
// Writes n pixels (n <= layout width) of src into target line y, clipped.
void VidPutLine(const VidTargetView& t, s32 y, const u16* src);
void VidBlackLine(const VidTargetView& t, s32 y);

// Frame start: resets the change-record pointer and applies the clear rule for the code
// over clearLines lines of the layout width.
void VidFrameStart(const VidTargetView& t, u8 clearCode, s32 clearLines);

// Line record i of the line buffer (0..480).
inline const u8* VidLineRecord(u32 i) { return VdpLineBuffer + i * VdpLineSlotBytes; }
// Colour table chosen by the header's bit 7.
inline const u32* VidLineTable(u8 header) { return VdpColorTables[header >> 7]; }

enum { VidLineBlank = 0, VidLine256 = 1, VidLine320 = 2 };
inline int VidLineKind(u8 header) {
    u8 code = header & 0x7F;
    return code == 0 ? VidLineBlank : code == 0x20 ? VidLine256 : VidLine320;
}

// 320 pixels at normal size (256-pixel lines centred between 32 black pixels each side).
void VidWriteNormalLine(u16* dst, const u8* record);
// 640 pixels: 320-pixel lines doubled, 256-pixel lines as a, a, mean, b, b.
void VidWriteDoubleLine(u16* dst, const u8* record);

extern u16 VidScratchLine[640];

// The 32X picture composited over the Mega Drive's (progressive frames only).
// Vid32xShown: the 32X runs with a bitmap mode other than 0.
bool Vid32xShown();
void Vid32xComposeNormal();
void Vid32xComposeDouble();
// After the caller's frame start (clear code 2 for scanlines, 3 for TV).
void Vid32xComposeScanlines();
