// The portable per-frame work of the Direct3D scene: texture coordinates of the picture
// and every OSD quad placed (messages, status, cursor, digits), and the geometry and
// overlay rebuilt as after a window-size change; nanoseconds per call.
#include <chrono>
#include <cstdio>

#include "common/strfmt.h"
#include "play/config.h"
#include "shell/sys.h"
#include "video/d3d.h"
#include "video/video.h"

namespace {

template <typename F>
double Best(F f, int runs) {
    double best = 1e18;
    for (int round = 0; round < 5; round++) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; i++) f(i);
        auto t1 = std::chrono::steady_clock::now();
        double ns = std::chrono::duration<double, std::nano>(t1 - t0).count() / runs;
        if (ns < best) best = ns;
    }
    return best;
}

}  // namespace

int main() {
    SysMachine = MachineMegaDrive;
    FPSEnabled = 1;
    LightgunCursor = 1;
    Joystick1Type = 4;
    NetChatOpen = 1;
    DFixedAspect = 1;
    DScanlines = 0;
    StrFormat(OsdFpsText, sizeof OsdFpsText, "%3d.%d", 59, 9);
    D3dPlacePicture(1366, 768);
    volatile int sink = 0;
    double frame = Best(
        [&](int i) {
            OsdMessageTimer = 0x40;
            D3dSetPictureTexCoords(VidRect{0, 8, 320, 232 + (i & 1)}, 512, 512);
            sink = sink + D3dPrepareOsdQuads(1366, 768);
        },
        200000);
    double geometry = Best(
        [&](int i) {
            s32 w = (i & 1) ? 1366 : 1280;
            D3dComputeScanlineOverlay(w, 768);
            D3dPlacePicture(w, 768);
            sink = sink + D3dOverlayQuadCount;
        },
        100000);
    std::printf("per frame (tex coords + %d OSD quads at 1366 x 768): %.0f ns\n",
                D3dPrepareOsdQuads(1366, 768), frame);
    std::printf("geometry and scanline overlay rebuilt: %.0f ns\n", geometry);
    return sink < 0;
}
