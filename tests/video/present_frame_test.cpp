// The DirectDraw frame: what is drawn into the locked back surface in each render mode, and
// the rectangle of it that is shown.
#include <gtest/gtest.h>

#include <vector>

#include "md/vdp/vdp.h"
#include "play/config.h"
#include "shell/sys.h"
#include "video/noise.h"
#include "video/plugin.h"
#include "video/video.h"

namespace {

// The surface shows the rectangle it was drawn in; a frame that draws nothing (an interlaced
// frame in a mode the conversion does not know) keeps the last one, and the plug-in path
// shows its 640 x 480 picture.
TEST(DirectDrawFrame, ShowsTheRectangleItDrew) {
    struct Case {
        u8 machine;
        bool noise;  // the no-machine screen's picture is loaded
        u8 mode;
        u32 frameWidth;
        u8 interlace;
        VidRect rect;
        s32 width, lines;  // the part written
    };
    const VidRect kept = {1, 2, 3, 4};
    const Case cases[] = {
        {MachineMegaDrive, false, VidRenderModeNormal, 0x20, 0, {0, 0, 320, 240}, 320, 240},
        {MachineMegaDrive, false, VidRenderModeDouble, 0x28, 0, {0, 0, 640, 480}, 640, 480},
        {MachineMegaDrive, false, VidRenderModeNormal, 0x28, 1, {0, 0, 320, 240}, 320, 240},
        {MachineMegaDrive, false, 9, 0x28, 1, kept, 0, 0},
        {MachineMegaDrive, false, VidRenderModePlugin, 0x28, 0, {0, 0, 640, 480}, 0, 0},
        {MachineNone, true, VidRenderModeScanlines, 0x28, 0, {0, 0, 640, 480}, 640, 480},
        {MachineNone, false, VidRenderModeScanlines, 0x28, 0, kept, 0, 0},
    };
    std::vector<u8> noise(VidNoiseSize, 7);
    std::vector<u16> surface;
    D3dActive = 0;
    CurrentRenderPlugin = 0;  // no plug-in selected: its path draws nothing
    for (const Case& c : cases) {
        SysMachine = c.machine;
        VidNoiseData = c.noise ? noise.data() : nullptr;
        CurrentRenderMode = c.mode;
        VdpFrameWidth = c.frameWidth;
        VdpInterlace = c.interlace;
        VidSourceRect = kept;
        surface.assign(640 * 480, 0xAAAA);
        VidDrawDirectDrawFrame(reinterpret_cast<u8*>(surface.data()), 1280, 480);
        SCOPED_TRACE(testing::Message() << "machine " << int(c.machine) << " mode " << int(c.mode)
                                        << " interlace " << int(c.interlace));
        EXPECT_EQ(VidSourceRect.left, c.rect.left);
        EXPECT_EQ(VidSourceRect.top, c.rect.top);
        EXPECT_EQ(VidSourceRect.right, c.rect.right);
        EXPECT_EQ(VidSourceRect.bottom, c.rect.bottom);
        EXPECT_EQ(CurrentRenderMode, c.mode);
        if (c.width) EXPECT_NE(surface[static_cast<size_t>(c.width - 1)], 0xAAAA);
        if (c.width < 640) EXPECT_EQ(surface[static_cast<size_t>(c.width)], 0xAAAA);
        if (c.lines) EXPECT_NE(surface[static_cast<size_t>((c.lines - 2) * 640)], 0xAAAA);
        if (c.lines < 480) EXPECT_EQ(surface[static_cast<size_t>(c.lines * 640 + 1)], 0xAAAA);
    }
    VidNoiseData = nullptr;
    SysMachine = MachineNone;
    VdpInterlace = 0;
    CurrentRenderMode = VidRenderModeDouble;
}

}  // namespace
