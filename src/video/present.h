// The globals through which the display back ends, the frame converters and the colour
// code of the machines meet, and the per-frame presentation.
#pragma once
#include "common/types.h"
#include "session/session.h"
#include "session/settings.h"
#include "session/input.h"
#include "session/messages.h"

struct VidRect {
    s32 left, top, right, bottom;
};
inline bool VidRectEmpty(const VidRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// The locked surface a frame is drawn into and the layout it is drawn in: everything the
// conversion and the noise screen know of the display.
struct VidTarget {
    u8* bits;    // null: nothing is written
    s32 pitch;   // bytes per line
    s32 height;  // lines, or 0 when unknown (then trusted); nothing is written below them
    u8 format;   // VidPixelFormat* of the pixels, the layout the colour tables are built in
    u8 mode;     // VidRenderMode* (video.h)
    // Laid out for the Direct3D display, which scales a normal-size frame itself: the normal
    // layouts whatever the mode, a 256-pixel frame shown by its middle, an interlaced frame
    // with all its 480 lines.
    bool direct3d;
};

// VidPixelFormat, the 16-bit layout every colour converter produces: session/session.h, for
// the machines read it too.
extern u8 D3dActive;           // 1 while the Direct3D display presents (the display set-up sets it)
extern u8 VidSurfaceFormat;    // the display target's format (textures may be ARGB1555: 2)
extern u8 D3dPluginFrame;      // 1 when the current Direct3D frame went through a render plug-in
extern u8 VidDisplayReady;     // 1 while a display is up; display commands are ignored otherwise
extern u8 VidRepaintPresent;   // set around a repaint's present: full screen then does not flip
extern u8 VidDesktopChanged;   // the desktop depth was switched to 16 bits
extern u8* VidTargetBits;      // the locked target of the plug-in and the on-screen display
extern s32 VidTargetPitch;     // its bytes per line
extern VidRect VidSourceRect;  // the part of the target holding the picture: VidShowPicture
// 320 x 480 16-bit pixels, 640 bytes per line: plug-in input and screenshot frame.
enum { VidScratchFrameWidth = 320, VidScratchFrameLines = 480, VidScratchFramePitch = 640 };
extern u16 VidScratchFrame[VidScratchFrameLines * VidScratchFrameWidth];

// The layout of a display surface's pixels: the two 16-bit layouts the colour converters
// produce, 32 bits, or unsupported (also for a format that is not RGB).
u8 VidPixelFormatOf(bool rgb, u32 bitsPerPixel, u32 redMask, u32 greenMask, u32 blueMask);

// True when this present converts a new picture (not paused, or a single step).
bool VidFrameToConvert();
// Steps a pause request on after a presented frame: 1 -> 2 -> 3.
void VidAdvancePause();
// The DirectDraw present goes through the selected render plug-in: plug-in mode, a
// progressive frame and a machine running.
bool VidDirectDrawPluginPath();
// Draws one frame into a locked DirectDraw target of `lines` lines (0: unknown): the
// converted frame, the plug-in's picture of it, or the noise screen when no machine runs;
// then the Mega-CD overlays and the on-screen display.
void VidDrawDirectDrawFrame(u8* bits, s32 pitch, s32 lines);
// Draws the frame into the target, converted, or the noise screen when no machine runs, and
// returns the part that holds it (empty when nothing was drawn).
VidRect VidDrawFrame(const VidTarget& target);
// Makes a drawn picture's rectangle VidSourceRect; an empty one (nothing drawn) keeps the last.
void VidShowPicture(const VidRect& rect);
// The scratch frame as a target of the normal-size DirectDraw layout: the plug-ins' input.
VidTarget VidScratchTarget();

// The description of a DirectDraw result code ("No error." for 0, "Unrecognized error
// value." for a code outside the table), and the table's size.
const char* DdrawErrorText(u32 result);
u32 DdrawErrorCount();

// Cuts a windowed blit to the screen: the destination to the part on the screen, the
// source in proportion to it. False when none of the destination is on the screen (or
// either rectangle is empty): there is nothing to blit.
bool VidClipBlit(VidRect* dst, VidRect* src, const VidRect& screen);

// Presents one frame through the active display (the Windows program provides it).
void VidPresentFrame();
