// Frame conversion cost per render mode on a busy synthetic 320 x 240 frame (and its
// 256-pixel and interlaced variants), in microseconds per frame.
#include <ctime>
#include <cstdio>
#include <cstring>
#include <vector>

#include "md/vdp/vdp.h"
#include "play/config.h"
#include "video/video.h"

namespace {

// Processor time of this thread, so other work on the machine does not count.
double NowUs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

void BuildFrame(u8 widthCode, u32 lines) {
    u32 seed = 12345;
    for (u32 y = 0; y < lines; y++) {
        u8* r = VdpLineBuffer + y * VdpLineSlotBytes;
        r[0] = static_cast<u8>(widthCode | ((y % 7 == 0) ? 0x80 : 0));
        for (u32 x = 0; x < 320; x++) {
            seed = seed * 1103515245u + 12345u;
            r[32 + x] = static_cast<u8>(seed >> 24);
        }
    }
    for (u32 k = 0; k < 256; k++) {
        const u32 c = (k * 0x0842u) & 0xEF3Cu;
        VdpColorTables[0][k] = c | (c << 16);
        VdpColorTables[1][k] = (c | (c << 16)) >> 1;
    }
}

std::vector<u16> surface(640 * 480);

double Measure(u8 mode, u8 interlace, u8 widthCode, u8 d3d) {
    const VidTarget target = {
        reinterpret_cast<u8*>(surface.data()), 1280, 480, VidPixelFormat, mode, d3d != 0};
    VdpInterlace = interlace;
    VdpFrameWidth = widthCode;
    BuildFrame(widthCode, interlace ? 480 : 240);
    for (int i = 0; i < 8; i++) VidConvertFrame(target);  // settle the clear
    const int runs = 1000;
    double best = 1e9;
    for (int round = 0; round < 9; round++) {
        const double t0 = NowUs();
        for (int i = 0; i < runs; i++) {
            // A few mid-frame colour changes every frame, as a game's raster effects leave.
            for (u32 y = 40; y < 240; y += 40) {
                VdpLineColors[y][0] |= 0x02000000;
                VdpLineColors[y][3] = 0x01000000 | (y * 8);
            }
            VidConvertFrame(target);
        }
        const double us = (NowUs() - t0) / runs;
        if (us < best) best = us;
    }
    return best;
}

}  // namespace

int main() {
    struct Case {
        const char* name;
        u8 mode, interlace, width, d3d;
    };
    const Case cases[] = {
        {"Normal 320", 0, 0, 0x28, 0},
        {"Normal 256", 0, 0, 0x20, 0},
        {"Normal D3D interlace", 0, 1, 0x28, 1},
        {"Double 320", 1, 0, 0x28, 0},
        {"Double 256", 1, 0, 0x20, 0},
        {"Double interlace", 1, 1, 0x28, 0},
        {"Scanlines 320", 2, 0, 0x28, 0},
        {"Scanlines interlace", 2, 1, 0x28, 0},
        {"TV 320", 3, 0, 0x28, 0},
        {"TV 256", 3, 0, 0x20, 0},
        {"TV interlace", 3, 1, 0x28, 0},
    };
    VidPixelFormat = VidPixelFormatRgb565;
    for (const Case& c : cases)
        printf("%-22s %8.1f us/frame\n", c.name, Measure(c.mode, c.interlace, c.width, c.d3d));

    // The OSD over a Double frame with seven message lines, the status line and the rate,
    // drawn into the target the present locked.
    VidTargetBits = reinterpret_cast<u8*>(surface.data());
    VidTargetPitch = 1280;
    VidTargetHeight = 480;
    D3dActive = 0;
    CurrentRenderMode = VidRenderModeDouble;
    FPSEnabled = 1;
    NetChatOpen = 1;
    OsdSetFps(60 * 320);
    OsdStatus("%s", "STATUS LINE OF THE CHAT");
    const int runs = 2000;
    double total = 0;
    for (int i = 0; i < runs; i++) {
        if ((OsdMessageTimer & 0x7F) < 2)
            for (int k = 0; k < 7; k++) OsdMessage("Message number %d of the benchmark", k);
        const double t0 = NowUs();
        OsdDrawFrame();
        total += NowUs() - t0;
    }
    printf("%-22s %8.1f us/frame\n", "OSD Double", total / runs);
    return 0;
}
