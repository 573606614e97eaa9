// The on-screen messages as the compatible display's Normal render mode draws them over the
// 320 x 240 picture, for the wine cases that look for a message in a window's shot: the texts
// (Windows-1251 bytes, as the program shows them) are shown in order, the frame's messages
// drawn over a picture of one marker colour, and every pixel they changed is printed as
// "X Y white" or "X Y black". Nothing printed and status 1 when no text draws anything.
//   osd-text TEXT...
#include <cstdio>
#include <vector>

#include "session/session.h"
#include "video/display_settings.h"
#include "video/present.h"
#include "video/video.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: osd-text TEXT...\n");
        return 2;
    }
    enum : u16 { Marker = 0x1234 };
    const s32 width = 320, height = 240;
    std::vector<u16> picture((size_t)(width * height), Marker);
    D3dActive = 0;
    CurrentRenderMode = VidRenderModeNormal;
    FPSEnabled = 0;
    NetChatOpen = 0;
    ShotRequest = 0;
    SysMachine = MachineMegaDrive;
    OsdClearMessages();
    for (int i = 1; i < argc; i++) OsdShowMessage(argv[i]);
    VidTargetBits = reinterpret_cast<u8*>(picture.data());
    VidTargetPitch = width * 2;
    VidTargetHeight = height;
    OsdDrawFrame();
    int drawn = 0;
    for (s32 y = 0; y < height; y++)
        for (s32 x = 0; x < width; x++) {
            const u16 p = picture[(size_t)(y * width + x)];
            if (p == Marker) continue;
            printf("%d %d %s\n", x, y, p == 0xFFFF ? "white" : p == 0 ? "black" : "other");
            drawn++;
        }
    return drawn ? 0 : 1;
}
