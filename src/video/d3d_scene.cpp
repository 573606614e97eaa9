// The on-screen display of the Direct3D scene: quads cut from the icon texture, placed for
// the display size each frame; and the set-up decisions that need no Direct3D.
#include "video/d3d.h"

#include <cstring>

#include "mcd/mcd.h"
#include "md/vdp/vdp.h"
#include "session/session.h"
#include "session/settings.h"
#include "session/input.h"
#include "session/messages.h"
#include "video/video.h"
#include "video/display_settings.h"

// Refilled from the start by D3dPrepareOsdQuads, whose return value tells how many entries are
// valid. Array order is drawing order, so later quads cover earlier ones.
D3dQuad D3dOsdQuads[D3dMaxOsdQuads];
// Cell numbers in the icon texture's digit strip; cell 0 is the blank.
u8 D3dFpsDigitIndex[D3dFpsDigits] = {0, 0, 0, 0, 0};
// While pluginScale or pluginOutput is null, the presentation drops a plug-in mode back to the
// normal one.
D3dPresentHooks D3dPresentHook = {nullptr, nullptr, nullptr};

// Turns texels of the 256-texel icon texture into coordinates from 0 to 1: texel 128 becomes 0.5.
static const float kTex = 1.0f / 256.0f;

// Each character becomes its position in the strip. "59.9" gives 6, 10, 11, 10, and a fifth cell
// would be 0.
void D3dSetFpsText(const char* text) {
    static const char digits[] = " 0123456789.";
    // The array holds 12 characters and a terminator, so last is 13 - 2 = 11, the cell of the
    // point.
    const s32 last = (s32)sizeof digits - 2;
    bool ended = false;
    for (int k = 0; k < D3dFpsDigits; k++) {
        // Once the terminator has been met, text is not read again, so a string shorter than the
        // cell count is allowed.
        char c = ended ? 0 : text[k];
        if (c == 0) ended = true;
        // A character not in the strip shows the last cell; past the end of a short text
        // (no rate measured yet) the cells stay blank.
        const char* hit = c ? std::strchr(digits, c) : nullptr;
        D3dFpsDigitIndex[k] = (u8)(ended ? 0 : hit ? hit - digits : last);
    }
}

bool D3dCursorDue() {
    if (SysMachine == MachineNone) return false;
    if (SysMachine == MachineMasterSystem)
        return SmsModel != SmsModelGameGear && (Joystick1MSType == 3 || Joystick2MSType == 3) &&
               LightgunCursor;
    // The Pico pen shows while the mouse is held, whatever the cursor setting says.
    if (PicoPresence == 3 && InpMouseCaptured) return true;
    bool gun = Joystick1Type == 4 || Joystick1Type == 5 || Joystick2Type == 4 || Joystick2Type == 5;
    return gun && LightgunCursor;
}

// Position follows the picture rectangle, while the size follows the whole display. With a 640 x
// 480 picture at 0,0, 60 Hz and no NTSC aspect, pointer 100,100 gives x = 200 - 14 = 186 and y =
// 108 * 2 - 14 = 202, in a 32 x 32 box.
static void D3dCursorRect(s32 W, s32 H, float* x, float* y, float* width, float* height) {
    const D3dPictureRect& p = D3dPicture;
    bool ntsc = SysFrameRate == 60;
    float lines = ntsc && DNTSCAspect ? 224.0f : 240.0f;
    float d = ntsc && !DNTSCAspect ? 8.0f : 0.0f;
    float sx = (float)p.width / 320.0f, sy = (float)p.height / lines;
    float kx = (float)W / 320.0f, ky = (float)H / 240.0f;
    *x = (float)p.x + (float)InpPointerX * sx - 7.0f * kx;
    *y = (float)p.y + ((float)InpPointerY + d) * sy - 7.0f * ky;
    *width = 16.0f * kx;
    *height = 16.0f * ky;
}

// Corners sit on half pixels so that texel centres meet pixel centres in Direct3D 7. Displays at
// least 640 wide get a doubled layout for much of the display.
int D3dPrepareOsdQuads(s32 W, s32 H) {
    const float w = (float)W, h = (float)H;
    const bool small = W < 640;
    D3dQuad* q = D3dOsdQuads;
    int n = 0;
    // Appends one quad and counts it. D3dMaxOsdQuads must cover the fullest frame: two for
    // messages, two for chat, the cursor, D3dFpsDigits digits, the LED and the tray.
    auto quad = [&](float x0, float y0, float x1, float y1, s32 tx0, s32 ty0, s32 tx1, s32 ty1) {
        D3dSetQuad(&q[n++], x0, y0, x1, y1, (float)tx0 * kTex, (float)ty0 * kTex, (float)tx1 * kTex,
                   (float)ty1 * kTex, D3dDiffuseWhite);
    };
    if (OsdMessageTimer != 0 && !ShotRequest) {
        if (small) {
            quad(w - 264.5f, h - 72.5f, w - 8.5f, h - 8.5f, 0, 24, 256, 88);
        } else {
            // A wide message line is stored as two 256-texel halves, one below the other in the
            // texture, and is put together side by side here.
            quad(w - 520.5f, h - 136.5f, w - 264.5f, h - 8.5f, 0, 24, 256, 88);
            quad(w - 264.5f, h - 136.5f, w - 8.5f, h - 8.5f, 0, 88, 256, 152);
        }
    }
    if (NetChatOpen) {
        if (small) {
            quad(w - 264.5f, 7.5f, w - 8.5f, 16.5f, 0, 0, 256, 9);
        } else {
            quad(w - 520.5f, 15.5f, w - 264.5f, 33.5f, 0, 0, 256, 9);
            quad(w - 264.5f, 15.5f, w - 8.5f, 33.5f, 0, 9, 256, 18);
        }
    }
    if (SysMachine != MachineNone) {
        if (D3dCursorDue()) {
            float x, y, cw, ch;
            D3dCursorRect(W, H, &x, &y, &cw, &ch);
            quad(x - 0.5f, y - 0.5f, x + cw - 0.5f, y + ch - 0.5f, 176, 216, 192, 232);
        }
        if (FPSEnabled) {
            D3dSetFpsText(OsdFpsText);
            for (int k = 0; k < D3dFpsDigits; k++) {
                // Cells are 8 texels wide from column 160: '5' is cell 6 at 208 to 216, and cell
                // 11 ends exactly at the edge, 256.
                s32 j = D3dFpsDigitIndex[k];
                float fk = (float)k;
                if (small)
                    quad(23.5f + 8 * fk, h - 17.5f, 31.5f + 8 * fk, h - 8.5f, 160 + 8 * j, 152, 168 + 8 * j,
                         161);
                else
                    quad(47.5f + 16 * fk, h - 35.5f, 63.5f + 16 * fk, h - 17.5f, 160 + 8 * j, 152,
                         168 + 8 * j, 161);
            }
        }
    }
    if (SysMachine == MachineMegaCd) {
        if (LEDEnabled) {
            // The low two bits choose one of four pictures 16 texels apart; without a LED byte the
            // first is shown.
            s32 s = McdLedByte ? (*McdLedByte & 3) : 0;
            if (small)
                quad(7.5f, h - 14.5f, 17.5f, h - 9.5f, 192 + 16 * s, 216, 202 + 16 * s, 221);
            else
                quad(15.5f, h - 28.5f, 35.5f, h - 18.5f, 192 + 16 * s, 216, 202 + 16 * s, 221);
        }
        if (CdDiscStatus & CdDiscTrayShown) {
            if (small)
                quad(7.5f, h - 55.5f, 103.5f, h - 20.5f, 160, 168, 256, 203);
            else
                quad(15.5f, h - 72.5f, 111.5f, h - 37.5f, 160, 168, 256, 203);
        }
    }
    return n;
}

// Counts the rows cut from the top and again from the bottom, in rows of the texture being shown.
// 240 - 2 * 8 leaves 224; interlaced frames lose 16 of 480 at each end, and a plug-in frame at
// scale 2 also loses 16.
s32 D3dNtscCrop(bool pluginFrame) {
    if (SysFrameRate != 60 || !DNTSCAspect) return 0;
    if (VidExpertAutoSwitching() && FullScreen) return 0;
    if (pluginFrame) return 8 * D3dFilterScale;
    return VdpInterlace ? 16 : 8;
}

void D3dCheckWindowSize(s32* width, s32* height) {
    u32 size = (u32)DWindowSize[0] | ((u32)DWindowSize[1] << 8) | ((u32)DWindowSize[2] << 16) |
               ((u32)DWindowSize[3] << 24);
    // The setting is little-endian with the height in the low half: E0 01 80 02 reads as 640 x
    // 480.
    s32 w = (s32)(size >> 16), h = (s32)(size & 0xFFFF);
    // A hand-edited size would otherwise make the back surface fail, and with it Direct3D
    // for good (the fallback is remembered).
    if (!(w >= 320 && w <= 2560 && w % 320 == 0 && h * 4 == w * 3)) {
        w = 640;
        h = 480;
        DWindowSize[0] = (u8)h;
        DWindowSize[1] = (u8)(h >> 8);
        DWindowSize[2] = (u8)w;
        DWindowSize[3] = (u8)(w >> 8);
    }
    *width = w;
    *height = h;
}

// Bits are added to what is there; the display's init functions zero the flags beforehand.
void D3dRecordDebugStatus() {
    DebugFlags[1] |= VidSurfaceFormat;
    DebugFlags[2] |= D3dMainTexWidth == 320 ? 1 : D3dMainTexWidth == 512 ? 2 : 0;
    DebugFlags[3] |= D3dFilterTexWidth == 640 ? 1 : D3dFilterTexWidth == 1024 ? 2 : 0;
}

void D3dRecordFallback() { ForceCompatibleGFX = 1; }
