/*
 * Makes the start-up choices that rest on stored settings alone: the client size and whether the
 * saved render plug-in still holds. Settings are read and written byte by byte, so the result does
 * not depend on the machine's byte order.
 */
#include "shell/startup.h"

#include "play/config.h"

s32 StartupReadS32(const u8* s) {
    return (s32)((u32)s[0] | ((u32)s[1] << 8) | ((u32)s[2] << 16) | ((u32)s[3] << 24));
}

void StartupWriteS32(u8* s, s32 value) {
    u32 v = (u32)value;
    s[0] = (u8)v;
    s[1] = (u8)(v >> 8);
    s[2] = (u8)(v >> 16);
    s[3] = (u8)(v >> 24);
}

void StartupClientSize(s32* width, s32* height) {
    if (ForceCompatibleGFX) {
        *width = CurrentRenderMode == 0 ? 320 : 640;
        *height = CurrentRenderMode == 0 ? 240 : 480;
        return;
    }
    u32 size = (u32)StartupReadS32(DWindowSize);
    s32 w = (s32)(size >> 16), h = (s32)(size & 0xFFFF);
    // 640 x 480 passes, as 640 / 4 and 480 / 3 are both 160.
    if (w / 4 == h / 3 && w >= 320 && w <= 2560 && w % 320 == 0) {
        *width = w;
        *height = h;
    } else {
        *width = 640;
        *height = 480;
    }
}

void StartupCheckRenderPlugin(bool direct3d, u32 loaded, u32 loadedHigh) {
    u8 p = CurrentRenderPlugin;
    bool present = false;
    // Plug-in 33 is bit 0 of loadedHigh; splitting at 32 keeps each shift below the word's width.
    if (p >= 1 && p <= 48) present = p <= 32 ? ((loaded >> (p - 1)) & 1) : ((loadedHigh >> (p - 33)) & 1);
    bool pluginMode = direct3d ? DRenderMode == 3 : CurrentRenderMode == 4;
    if (p && present && pluginMode) return;
    CurrentRenderPlugin = 0;
    if (DRenderMode == 3) DRenderMode = 0;
    if (CurrentRenderMode == 4) CurrentRenderMode = 1;
}
