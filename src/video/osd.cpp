// On-screen display: message lines, status line and frame rate.
#include <cstdarg>

#include "video/video.h"

u8 OsdMessageBitmap[OsdMessageRows][OsdMessageWidth];
u8 OsdStatusBitmap[OsdStatusRows][OsdMessageWidth];
u8 OsdFpsBitmap[OsdFpsRows][OsdFpsWidth];
char OsdFpsText[16];
u8 OsdMessageTimer = 0;
u8* OsdTrayPicture = nullptr;
u8* OsdCursorPicture = nullptr;

void OsdMessage(const char*, ...) {}
void OsdStatus(const char*, ...) {}
void OsdSetFps(u32) {}
void OsdDrawFrame() {}
void OsdClearMessages() {}
void OsdDrawMcdLeds() {}
void OsdDrawCdTray() {}
void OsdBlitStatusTex() {}
void OsdBlitStatusTexNarrow() {}
void OsdBlitMessageTex() {}
void OsdBlitMessageTexNarrow() {}
void OsdBuildIconTexture() {}
void OsdDrawMcdLedsFmt(u8, u8*, s32, u8) {}
void OsdDrawCdTrayFmt(u8, u8*, s32) {}
void OsdDrawCursorFmt(u8, u8*, s32) {}
int OsdLoadTrayPicture() { return 0; }
int OsdLoadCursorPicture() { return 0; }
void OsdFreePictures() {}
