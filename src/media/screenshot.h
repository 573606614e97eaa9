// Screenshots: the display as shown or the game picture, as run-length TGA, uncompressed
// TGA or BMP, under numbered names.
#pragma once
#include <cstddef>
#include "common/types.h"

// 24-bit pixels (blue, green, red), rows from the bottom up, width * 3 bytes per row.
struct ShotPicture {
    u8* pixels;  // malloc'ed; the owner frees it
    s32 width, height;
};

// The picture as the display shows it (the Windows program binds it); false when nothing
// could be read.
extern bool (*ShotCaptureDisplay)(ShotPicture* picture);
// The game picture the screenshots and the AVI recorder take of the current frame
// (VidRenderFrameRgb555): at most ShotFrameLines rows of ShotFrameWidth pixels.
enum { ShotFrameWidth = 320, ShotFrameLines = 480 };
// The countdown of a requested shot, ShotRequest, is the display's (video/video.h).

// The size of the displayed picture: the Direct3D full-screen resolution or window size,
// else 320 x 240 in the DirectDraw normal mode and 640 x 480 in the others.
void ShotDisplaySize(s32* width, s32* height);
// Rows read with a stride (device-independent bitmaps pad them to 4 bytes) moved together
// to width * 3 bytes each.
void ShotCompactRows(u8* pixels, s32 width, s32 height, size_t stride);

// Called by the frame presentation before it converts the frame: the present that ends
// the countdown renders the game picture here, while the frame's per-line colour
// changes are still unapplied (the conversion consumes them).
void ShotPrepare();
// Called by the frame presentation after the picture was drawn and before it is shown.
void ShotTake();
// Packed size, or 0 when packing does not save at least 400 bytes (output holds width *
// height * 3 bytes).
u32 ShotPackTgaRle(const u8* pixels, u8* output, s32 width, s32 height);
// With Brighten on, each of the pixel's three bytes v becomes v + v / 32.
void ShotApplyBrightness(u8* pixel);

// The game picture of the current frame: mode 1 scaled to 640 x 480, otherwise at its own
// size. False when there is no memory for it.
bool ShotRenderGame(u8 mode, ShotPicture* picture);
// One row of the 640-pixel picture: a 256-pixel row's pairs P, Q become P, P, their
// average, Q, Q; a 320-pixel row gives each pixel twice.
void ShotScaleRow640(const u8* row, s32 width, u8* out);
// The running game's name for file names, cleaned of characters a file name may not hold;
// the Master System without a game of its own gives its machine's name.
void ShotGameName(char* name, size_t size);
// "folder\gameNNN.ext" with the first number from 0 to 999 that exists() denies (999 when
// all exist). False when the name does not fit.
bool ShotFileName(char* path, size_t size, const char* folder, const char* game, const char* ext,
                  bool (*exists)(const char* path));
// Writes the picture as type 0 (run-length TGA), 1 (uncompressed TGA) or any other (BMP);
// message receives the text to show. True when the whole file was written; otherwise the
// path is left as it was (no cut file).
bool ShotWriteFile(const char* path, u8 type, const ShotPicture& picture, const char** message);

extern const char ShotTextBadFolder[];
extern const char ShotTextBmpDone[];
extern const char ShotTextTgaDone[];
extern const char ShotTextRawTgaDone[];
extern const char ShotTextDiskFull[];
