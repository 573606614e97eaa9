// Video output: frame conversion from the VDP line buffer into the locked display
// target in every render mode, the recorder render, and the on-screen display.
#pragma once
#include "common/types.h"

// The display globals (VidPixelFormat, VidTargetBits, VidTargetPitch, VidSourceRect,
// VidScratchFrame, D3dActive, ...) and the presentation live beside the display code.
#include "video/present.h"

enum {
    VidRenderModeNormal = 0,
    VidRenderModeDouble = 1,
    VidRenderModeScanlines = 2,
    VidRenderModeTv = 3,
    VidRenderModePlugin = 4,
};

// Picture blitter formats of the OSD.
enum {
    OsdPixelFormatRgb565 = 0,
    OsdPixelFormatRgb555 = 1,
    OsdPixelFormatArgb4444 = 2,
    OsdPixelFormatArgb8888 = 3,
};

// Size of the Direct3D display (client area or full-screen mode).
extern u16 D3dDisplayWidth;
extern u16 D3dDisplayHeight;
// Set by the Direct3D set-up when the icon texture is ARGB8888 (else ARGB4444).
extern u8 D3dIconTex32;

// Height of the locked target in lines, or 0 when unknown (then trusted). Set together with
// VidTargetBits; the plug-in and the on-screen display never write below this line.
extern s32 VidTargetHeight;

// Clear-on-change: the clear code of the layout for which the target was last cleared, and
// frames cleared since the clear started. Store a value that matches no layout (5, 0x7F)
// with a count of 0 to have the next four frames cleared.
extern u8 VidClearMode;
extern u8 VidClearCount;
// Bit 0 toggled by the interlaced Scanlines layout; kept between frames.
extern u8 VidInterlaceParity;

// ---- Conversion ----

// Converts the frame in VdpLineBuffer into the target by its layout and VdpInterlace, and
// returns the part of the target that holds the picture: empty when the layout draws
// nothing (a progressive frame in plug-in mode, a mode or a format it does not know).
VidRect VidConvertFrame(const VidTarget& target);

// The normal-size conversion's shortcuts, read once a frame, on unless a test or a benchmark
// turns one off; off, the lines are converted pixel by pixel to the same picture.
// VidEqualLineCopy: a run of equal lines is converted once and copied.
extern bool VidEqualLineCopy;
// VidFixedPictureCopy: the Game Gear's border picture is converted once, and the parts of a
// line that match it are copied from there.
extern bool VidFixedPictureCopy;

// The TV layouts of VidConvertFrame (convert_tv.cpp).
VidRect VidRenderTv(const VidTarget& target);
VidRect VidRenderTvInterlace(const VidTarget& target);
// The 32X picture over a Mega Drive line with no pixel showing is the 32X's alone: such a
// line skips the pixel rule (off: every line takes it; read at each line).
extern bool Vid32xSkipTransparentLines;

// Applies the colour changes recorded for the line at VdpLineColorPtr to the tables (built
// in the pixel format given) and steps the pointer; true when the record held changes.
bool VidApplyLineColors(u8 format);

// Renders the current frame at normal size in RGB555 into dst (at least 640 x 480 bytes):
// a 256-pixel frame packed at 512 bytes a row, a 320-pixel frame at 640. Leaves the colour
// tables and records as the machine left them, so the present of the same frame is unchanged.
void VidRenderFrameRgb555(void* dst, s32* width, s32* height);

// The countdown of a requested screenshot (the shell's command sets it, media's ShotTake
// steps it after each presented frame); the display leaves its texts out of the picture
// while it is set.
extern u8 ShotRequest;

// What the display reaches above it, bound once by the shell at start-up. The defaults do
// nothing: a runner's or test's present takes no shot.
struct VidHostLinks {
    void (*shotPrepare)();  // ShotPrepare (media/screenshot.h): a present begins
    void (*shotTake)();     // ShotTake: its frame is ready to be shown
};
extern VidHostLinks VidHost;

// ---- On-screen display ----

enum {
    OsdMessageWidth = 512,
    OsdMessageRows = 64,
    OsdStatusRows = 9,
    OsdFpsWidth = 40,
    OsdFpsRows = 9,
    OsdTrayWidth = 96,
    OsdTrayHeight = 35,
    OsdCursorSize = 16,
};

// Byte bitmaps: 0 transparent, 1 text (white), 2 shadow (black).
extern u8 OsdMessageBitmap[OsdMessageRows][OsdMessageWidth];
extern u8 OsdStatusBitmap[OsdStatusRows][OsdMessageWidth];
extern u8 OsdFpsBitmap[OsdFpsRows][OsdFpsWidth];
extern char OsdFpsText[16];
// Bit 7: the message bitmap changed since the Direct3D icon texture was refreshed;
// bits 0-6: presented frames the messages stay visible.
extern u8 OsdMessageTimer;

// Fonts: glyph of code c at index c - 0x20, one byte per row, top row first, MSB leftmost.
// The '^' cell holds the Cyrillic small letter ve. The narrow font uses the high 4 bits.
extern const u8 OsdFont[224][8];
extern const u8 OsdNarrowFont[63][8];

// Pictures from the built-in archive, 5-bit grey stored inverted; null when not loaded.
extern u8* OsdTrayPicture;    // "CDTray.raw", 96 x 35
extern u8* OsdCursorPicture;  // "Cursor_8.raw", 16 x 16
// Loads a picture that is absent (returns 1 when it is present afterwards); a member of
// the wrong size is refused. OsdFreePictures frees both and clears the pointers.
int OsdLoadTrayPicture();
int OsdLoadCursorPicture();
void OsdFreePictures();

// Non-zero while the netplay chat line is open; the status line is shown while it is set.
extern u32 NetChatOpen;

// OsdMessage, the messages of every layer, formats them (session/messages.h) and shows them
// here: the text scrolls in at the bottom and stays for about two seconds.
void OsdShowMessage(const char* text);
void OsdStatus(const char* format, ...) __attribute__((format(printf, 1, 2)));
// rate in 1/320 frames per second. Formats OsdFpsText ("%3d.%d", at most 999.0); under
// DirectDraw also renders it into OsdFpsBitmap (the Direct3D scene reads OsdFpsText).
void OsdSetFps(u32 rate);
// Once per presented frame with the target locked (DirectDraw), or around the icon texture
// rows 24-151 (Direct3D, bit 7 of OsdMessageTimer set) or with nothing locked.
void OsdDrawFrame();
void OsdClearMessages();
// Mega-CD overlays onto the locked DirectDraw target, in the layout of CurrentRenderMode.
void OsdDrawMcdLeds();
void OsdDrawCdTray();
// Copies into the locked region of the Direct3D icon texture at VidTargetBits/VidTargetPitch.
void OsdBlitStatusTex();
void OsdBlitStatusTexNarrow();
void OsdBlitMessageTex();
void OsdBlitMessageTexNarrow();
// Fills rows 152-255 of the icon texture (VidTargetBits at row 152).
void OsdBuildIconTexture();
// Picture blitters (format: OsdPixelFormat*).
void OsdDrawMcdLedsFmt(u8 format, u8* dst, s32 pitch, u8 leds);
// Text into a byte bitmap of width w and the given rows, drawn at row y, right-aligned.
void OsdDrawText8(const char* text, u8* bitmap, s32 w, s32 rows, s32 y);
void OsdDrawTextNarrow(const char* text, u8* bitmap, s32 w, s32 rows, s32 y);
