/*
 * Tests for the render plug-in host: which plug-ins it accepts, what arguments it hands their
 * output function, when it runs them, and how it fills its slots from two folders. The code under
 * test keeps its state in globals such as PluginTable, CurrentRenderPlugin, D3dActive and
 * VidPixelFormat, so the fixtures set these before each test and clear most of what a test leaves
 * behind. PluginOutput puts a recording function straight into a slot and inspects the arguments
 * it received. PluginLoad replaces the four loader functions with fakes over an in-memory list,
 * then runs the real scan, acceptance and unloading over it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "md/vdp/vdp.h"
#include "play/config.h"
#include "shell/sys.h"
#include "video/d3d.h"
#include "video/plugin.h"
#include "video/video.h"

namespace {

constexpr u32 V1 = 1, V2 = 2;
constexpr u32 Scale(u32 s) { return s << PluginFlagScaleShift; }
// Used where the desktop's pixel format must not decide the outcome.
constexpr u32 Both = PluginFlagRgb555 | PluginFlagRgb565;

TEST(PluginAccept, VersionPixelFormatMmxAndScale) {
    struct Case {
        u32 flags;
        u8 format;
        bool mmx, d3d, accepted;
    };
    // Each refused row breaks one rule while the rest of its values would pass. For version 2,
    // scales 1, 3 and 4 are accepted with Direct3D while 0 and 5 are refused; without Direct3D,
    // scale 2 passes and 1 and 3 do not.
    const Case cases[] = {
        {V1 | Both, 0, false, false, true},
        {V1 | Both | Scale(3), 0, false, false, true},   // version 1 ignores the scale bits
        {0 | Both, 0, false, true, false},               // version 0
        {3 | Both | Scale(2), 0, false, true, false},    // version 3
        {V1 | PluginFlagRgb565, 1, false, true, false},  // an RGB555 desktop needs RGB555
        {V1 | PluginFlagRgb565, 0, false, true, true},
        {V1 | PluginFlagRgb555, 0, false, true, false},
        {V1 | PluginFlagRgb555, 1, false, false, true},
        {V1 | Both | PluginFlagNeedsMmx, 0, false, true, false},
        {V1 | Both | PluginFlagNeedsMmx, 0, true, true, true},
        {V2 | Both | Scale(2), 0, false, false, true},
        {V2 | Both | Scale(3), 0, false, false, false},  // the DirectDraw target is 640 x 480
        {V2 | Both | Scale(3), 0, false, true, true},
        {V2 | Both | Scale(1), 0, false, true, true},
        {V2 | Both | Scale(4), 1, false, true, true},
        {V2 | Both | Scale(1), 0, false, false, false},
        {V2 | Both | Scale(0), 0, false, true, false},
        {V2 | Both | Scale(5), 0, false, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PluginAccepts(c.flags, c.format, c.mmx, c.d3d), c.accepted)
            << std::hex << c.flags << " format " << int(c.format) << " mmx " << c.mmx << " d3d " << c.d3d;
    // A version 1 plug-in counts as scale 2 whatever its scale bits hold; version 2 reports the
    // bits themselves.
    EXPECT_EQ(PluginScaleOf(V1 | Scale(3)), 2);
    EXPECT_EQ(PluginScaleOf(V2 | Scale(3)), 3);
}

TEST(PluginAccept, InfoIsReadWithATerminatedName) {
    char name[PluginNameSize];
    u32 flags = 7;
    EXPECT_FALSE(PluginReadInfo(nullptr, name, &flags));
    u8 info[PluginInfoSize];
    memset(info, 'x', sizeof info);  // a name that fills its field without a terminator
    // The flags are the four bytes after the name, lowest byte first: 01 8C 02 00 reads as
    // 0x00028C01. Assembling them in the other order would give a different value.
    info[60] = 0x01;
    info[61] = 0x8C;
    info[62] = 0x02;
    info[63] = 0x00;
    ASSERT_TRUE(PluginReadInfo(info, name, &flags));
    EXPECT_EQ(flags, 0x28C01u);
    // The reader has to give up the field's last character to make room for the terminator.
    EXPECT_EQ(strlen(name), size_t(PluginNameSize - 1));
}

// ---- The output arguments

class PluginOutput : public testing::Test {
  protected:
    // The defaults describe a progressive 320-pixel frame on an RGB565 DirectDraw display with no
    // plug-in selected; a test changes just what it is about.
    void SetUp() override {
        memset(PluginTable, 0, sizeof PluginTable);
        VidPixelFormat = VidPixelFormatRgb565;
        PluginCpuHasMmx = 0;
        D3dActive = 0;
        D3dFilterScale = 2;
        VdpFrameWidth = 0x28;
        VdpInterlace = 0;
        CurrentRenderPlugin = 0;
        calls.clear();
        target.assign(2048 * 1024, 0);
    }
    // The target vector goes away with the fixture, so VidTargetBits must not keep pointing into
    // it when later tests run.
    void TearDown() override {
        memset(PluginTable, 0, sizeof PluginTable);
        D3dActive = 0;
        CurrentRenderPlugin = 0;
        SysMachine = MachineNone;
        CurrentRenderMode = 1;
        VidTargetBits = nullptr;
        VidTargetHeight = 0;
    }
    // Static because Record is called through a plain function pointer and has no fixture object
    // to reach.
    static std::vector<PluginOutputArgs> calls;
    static void PLUGIN_CDECL Record(PluginOutputArgs* a) {
        // Copies the arguments, since the structure belongs to the caller and need not outlive the
        // call.
        calls.push_back(*a);
        // Marks the first destination pixel.
        static_cast<u16*>(a->destination)[0] = 0xBEEF;
    }
    // Fills a slot as if a library had been loaded there and selects it. The selection counts from
    // one, with 0 meaning none, so slot 4 is selected by the value 5. The module only needs a
    // non-null address.
    void Select(int slot, u32 flags) {
        static int module;
        PluginTable[slot].module = &module;
        PluginTable[slot].flags = flags;
        PluginTable[slot].output = Record;
        CurrentRenderPlugin = static_cast<u8>(slot + 1);
    }
    std::vector<u8> target;
};
std::vector<PluginOutputArgs> PluginOutput::calls;

TEST_F(PluginOutput, ArgumentsByDisplayFrameWidthAndScale) {
    struct Case {
        u8 d3d, scale;
        u32 frameWidth, flags;
        u32 sourceX, sourceWidth, destinationX, outWidth, outHeight;
    };
    // With Direct3D a 0x20 frame is 256 pixels wide and sits in the middle of the 320-pixel
    // buffer, so the source starts (320 - 256) / 2 = 32 pixels in. The destination moves by the
    // same margin times the scale: 64 at scale 2, 96 at scale 3. The full-width flag drops the
    // destination margin and stretches the 256 pixels over all 640.
    const Case cases[] = {
        {0, 2, 0x28, V1, 0, 320, 0, 640, 480},
        {0, 2, 0x20, V1, 0, 320, 0, 640, 480},  // DirectDraw always hands the whole frame
        {1, 2, 0x28, V1, 0, 320, 0, 640, 480},
        {1, 2, 0x20, V1, 32, 256, 64, 512, 480},
        {1, 2, 0x20, V1 | PluginFlagFullWidth, 32, 256, 0, 640, 480},
        {1, 3, 0x28, V2 | Scale(3), 0, 320, 0, 960, 720},
        {1, 3, 0x20, V2 | Scale(3), 32, 256, 96, 768, 720},
        {0, 2, 0x28, V1 | PluginFlagFullWidth, 0, 320, 0, 640, 480},
    };
    for (const Case& c : cases) {
        D3dActive = c.d3d;
        D3dFilterScale = c.scale;
        VdpFrameWidth = c.frameWidth;
        PluginOutputArgs a;
        PluginFillOutputArgs(&a, c.flags, target.data(), 4096);
        const std::string at = "d3d " + std::to_string(c.d3d) + " scale " + std::to_string(c.scale) +
                               " width " + std::to_string(c.frameWidth) + " flags " + std::to_string(c.flags);
        EXPECT_EQ(a.size, 48u) << at;
        EXPECT_EQ(a.source, VidScratchFrame + c.sourceX) << at;
        EXPECT_EQ(a.sourcePitch, 640u) << at;
        EXPECT_EQ(a.sourceWidth, c.sourceWidth) << at;
        EXPECT_EQ(a.sourceHeight, 240u) << at;
        // The target is addressed in bytes and a pixel takes two, so a margin of 64 pixels is 128
        // bytes.
        EXPECT_EQ(a.destination, target.data() + 2 * c.destinationX) << at;
        EXPECT_EQ(a.destinationPitch, 4096u) << at;
        EXPECT_EQ(a.outputWidth, c.outWidth) << at;
        EXPECT_EQ(a.outputWidth2, c.outWidth) << at;
        EXPECT_EQ(a.outputHeight, c.outHeight) << at;
        EXPECT_EQ(a.outputHeight2, c.outHeight) << at;
    }
}

TEST_F(PluginOutput, FlagsFollowThePixelFormatAndMmx) {
    struct Case {
        u8 format, mmx;
        u32 flags;
    };
    // The pixel format chooses between 0x800 and 0x400, and MMX adds 0x100 to either: 0x800 +
    // 0x100 = 0x900.
    const Case cases[] = {{0, 0, 0x800}, {1, 0, 0x400}, {0, 1, 0x900}, {1, 1, 0x500}};
    for (const Case& c : cases) {
        VidPixelFormat = c.format;
        PluginCpuHasMmx = c.mmx;
        PluginOutputArgs a;
        PluginFillOutputArgs(&a, V1, target.data(), 1280);
        EXPECT_EQ(a.flags, c.flags) << int(c.format) << " " << int(c.mmx);
    }
}

TEST_F(PluginOutput, RunsTheSelectedSlotOnlyWhenItsOutputFits) {
    D3dActive = 1;
    D3dFilterScale = 2;
    VdpFrameWidth = 0x20;
    Select(4, V1 | Both | PluginFlagFullWidth);
    VidTargetBits = target.data();
    VidTargetPitch = 1280;
    VidTargetHeight = 480;
    // The full-width plug-in's stretched picture is shown whole: its width comes back.
    EXPECT_EQ(PluginRunOutput(), 640);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(PluginWantedScale(), 2);
    // Without the full-width flag the 256-pixel frame keeps its margins, and 0 comes back instead
    // of a width. Only the return value is checked here, so this 0 does not mean that the plug-in
    // was skipped.
    Select(4, V1 | Both);
    EXPECT_EQ(PluginRunOutput(), 0);
    Select(4, V1 | Both | PluginFlagFullWidth);
    calls.clear();

    struct Case {
        s32 pitch, lines;
        bool runs;
    };
    // A row of 640 pixels needs 640 * 2 = 1280 bytes, so a pitch of 1278 is one pixel short, and
    // 479 lines are one short of 480. A height of 0 sets no limit, but a pitch of 0 still refuses.
    const Case cases[] = {
        {1280, 480, true}, {1278, 480, false}, {1280, 479, false}, {1280, 0, true}, {0, 0, false}};
    for (const Case& c : cases) {
        calls.clear();
        VidTargetPitch = c.pitch;
        VidTargetHeight = c.lines;
        EXPECT_EQ(PluginRunOutput(), c.runs ? 640 : 0) << c.pitch << " " << c.lines;
        EXPECT_EQ(calls.size(), c.runs ? 1u : 0u) << c.pitch << " " << c.lines;
    }
    // No selection, or a slot that holds nothing: nothing runs and no scale is wanted.
    calls.clear();
    // The last case left the pitch at 0, which alone would stop the plug-in. With a pitch that
    // fits, only the selection can be the reason that nothing runs.
    VidTargetPitch = 1280;
    CurrentRenderPlugin = 0;
    PluginRunOutput();
    CurrentRenderPlugin = 6;
    PluginRunOutput();
    EXPECT_EQ(PluginWantedScale(), 0);
    // 49 selects index 48, one past the last of the 48 slots, and must be turned away before the
    // table is read.
    CurrentRenderPlugin = 49;
    PluginRunOutput();
    EXPECT_TRUE(calls.empty());
}

TEST_F(PluginOutput, DirectDrawPresentGoesThroughThePluginForProgressiveFrames) {
    Select(0, V1 | Both);
    SysMachine = MachineMegaDrive;
    CurrentRenderMode = VidRenderModePlugin;
    // Starts at the unscaled size, so that the 640 x 480 checked below can only come from the
    // draw.
    VidSourceRect = {0, 0, 320, 240};
    VidDrawDirectDrawFrame(target.data(), 1280, 480);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].source, VidScratchFrame);
    EXPECT_EQ(calls[0].destination, target.data());
    EXPECT_EQ(VidSourceRect.right, 640);
    EXPECT_EQ(VidSourceRect.bottom, 480);
    EXPECT_EQ(CurrentRenderMode, VidRenderModePlugin);
    EXPECT_EQ(reinterpret_cast<u16*>(target.data())[0], 0xBEEF);
    // Interlaced frames and the no-machine screen bypass it.
    calls.clear();
    VdpInterlace = 1;
    EXPECT_FALSE(VidDirectDrawPluginPath());
    VidDrawDirectDrawFrame(target.data(), 1280, 480);
    VdpInterlace = 0;
    SysMachine = MachineNone;
    EXPECT_FALSE(VidDirectDrawPluginPath());
    EXPECT_TRUE(calls.empty());
}

// ---- Loading: a fake loader over named libraries

struct FakeLibrary {
    std::string path;
    bool getInfo, output;
    u32 flags;
    bool nullInfo;
    u8 info[PluginInfoSize];
    bool loaded;
};
// The fakes hand out pointers to these elements as module handles, so the vector must not
// reallocate while a library is loaded.
std::vector<FakeLibrary> libs;
std::vector<std::string> folderFiles[2];  // program folder, "\Plugins"
// The info function takes no argument, so FakeSymbol notes here whose info it should return. The
// host therefore has to call it before looking up the same symbol in another library.
const FakeLibrary* infoOf = nullptr;
int unloads = 0;

const void* PLUGIN_CDECL FakeGetInfo() { return infoOf->nullInfo ? nullptr : infoOf->info; }
void PLUGIN_CDECL FakeOutput(PluginOutputArgs*) {}

void* FakeLoad(const char* path) {
    for (FakeLibrary& l : libs)
        if (l.path == path) {
            l.loaded = true;
            return &l;
        }
    return nullptr;
}
void* FakeSymbol(void* module, const char* name) {
    FakeLibrary* l = static_cast<FakeLibrary*>(module);
    if (!strcmp(name, "RenderPluginGetInfo") && l->getInfo) {
        infoOf = l;
        return reinterpret_cast<void*>(FakeGetInfo);
    }
    if (!strcmp(name, "RenderPluginOutput") && l->output) return reinterpret_cast<void*>(FakeOutput);
    return nullptr;
}
void FakeUnload(void* module) {
    static_cast<FakeLibrary*>(module)->loaded = false;
    unloads++;
}
// Visits the files in the order they were added and stops as soon as the visitor returns false.
// The folder must match exactly, without a trailing backslash; another path lists nothing.
void FakeList(const char* folder, bool (*visit)(const char*, void*), void* context) {
    const std::string f = folder;
    const std::vector<std::string>& files = f == "C:\\Dravik" ? folderFiles[0] : folderFiles[1];
    if (f != "C:\\Dravik" && f != "C:\\Dravik\\Plugins") return;
    for (const std::string& n : files)
        if (!visit(n.c_str(), context)) return;
}

// Adds a library that can be loaded and also lists its file in the folder. A name put into
// folderFiles alone is found by the scan but fails to load.
void AddLibrary(int folder, const std::string& file, u32 flags, bool getInfo = true, bool output = true,
                bool nullInfo = false) {
    FakeLibrary l{};
    l.path = std::string("C:\\Dravik") + (folder ? "\\Plugins" : "") + "\\" + file;
    l.getInfo = getInfo;
    l.output = output;
    l.flags = flags;
    l.nullInfo = nullInfo;
    snprintf(reinterpret_cast<char*>(l.info), PluginNameSize, "%s", file.c_str());
    l.info[60] = u8(flags);
    l.info[61] = u8(flags >> 8);
    l.info[62] = u8(flags >> 16);
    l.info[63] = u8(flags >> 24);
    libs.push_back(l);
    folderFiles[folder].push_back(file);
}

class PluginLoad : public testing::Test {
  protected:
    void SetUp() override {
        libs.clear();
        libs.reserve(200);
        folderFiles[0].clear();
        folderFiles[1].clear();
        unloads = 0;
        CfgSetProgramFolder("C:\\Dravik");
        PluginLoader = {FakeLoad, FakeSymbol, FakeUnload, FakeList};
        VidPixelFormat = VidPixelFormatRgb565;
        D3dActive = 0;
    }
    void TearDown() override {
        // Must come before the loader is cleared, because unloading goes through its unload
        // function.
        PluginUnloadAll();
        PluginLoader = {nullptr, nullptr, nullptr, nullptr};
        D3dPresentHook = {nullptr, nullptr, nullptr};
    }
};

TEST_F(PluginLoad, AcceptedLibrariesTakeSlotsInOrderAndTheRestAreUnloaded) {
    AddLibrary(0, "a.rpi", V1 | Both);
    AddLibrary(0, "noinfo.rpi", V1 | Both, false);
    AddLibrary(0, "nullinfo.rpi", V1 | Both, true, true, true);
    AddLibrary(0, "nooutput.rpi", V1 | Both, true, false);
    AddLibrary(0, "only555.rpi", V1 | PluginFlagRgb555);
    AddLibrary(0, "scale3.rpi", V2 | Both | Scale(3));
    AddLibrary(1, "b.rpi", V2 | Both | Scale(2));
    folderFiles[1].push_back("missing.rpi");  // does not load
    PluginInit();
    // Bits 0 and 1: the refused libraries between a.rpi and b.rpi leave no gap in the slots.
    EXPECT_EQ(PluginLoadedSlots(), 0x3u);
    EXPECT_STREQ(PluginTable[0].name, "a.rpi");
    EXPECT_STREQ(PluginTable[1].name, "b.rpi");
    EXPECT_EQ(PluginTable[1].flags, V2 | Both | Scale(2));
    EXPECT_EQ(PluginTable[0].output, FakeOutput);
    int loaded = 0;
    for (const FakeLibrary& l : libs) loaded += l.loaded;
    EXPECT_EQ(loaded, 2);
    // Seven libraries load and two are kept, so five are unloaded at once; unloading everything
    // later brings the count to seven.
    EXPECT_EQ(unloads, 5);
    // The present reaches the host through its hooks.
    EXPECT_EQ(D3dPresentHook.pluginScale, PluginWantedScale);
    EXPECT_EQ(D3dPresentHook.pluginOutput, PluginRunOutput);

    PluginUnloadAll();
    EXPECT_EQ(PluginLoadedSlots(), 0u);
    EXPECT_EQ(PluginTable[0].name[0], 0);
    EXPECT_EQ(unloads, 7);
    for (const FakeLibrary& l : libs) EXPECT_FALSE(l.loaded) << l.path;
}

TEST_F(PluginLoad, TheDirect3dDisplayAcceptsOtherScales) {
    D3dActive = 1;
    AddLibrary(0, "scale3.rpi", V2 | Both | Scale(3));
    PluginInit();
    EXPECT_EQ(PluginLoadedSlots(), 0x1u);
    CurrentRenderPlugin = 1;
    EXPECT_EQ(PluginWantedScale(), 3);
    CurrentRenderPlugin = 0;
}

TEST_F(PluginLoad, TheProgramFolderFillsTheSlotsFirst) {
    for (int i = 0; i < 50; i++) AddLibrary(0, "p" + std::to_string(i) + ".rpi", V1 | Both);
    AddLibrary(1, "late.rpi", V1 | Both);
    PluginInit();
    // Fifty files compete for 48 slots: p0 to p47 fill them, leaving bits 0 to 47 set. p48, p49
    // and late.rpi get none.
    EXPECT_EQ(PluginLoadedSlots(), (u64(1) << 48) - 1);
    EXPECT_STREQ(PluginTable[47].name, "p47.rpi");
    for (const FakeLibrary& l : libs)
        if (l.path.find("p48") != std::string::npos || l.path.find("late") != std::string::npos)
            EXPECT_FALSE(l.loaded) << l.path;
    // The scan takes the next free slot and returns the one after the last it filled, so a full
    // table gives 48 back.
    EXPECT_EQ(PluginScanFolder(48, "\\Plugins"), 48);
}

TEST_F(PluginLoad, SlotsLeftByTheProgramFolderGoToPlugins) {
    // Files p0 to p46 take slots 0 to 46, which leaves slot 47 for x.rpi and nothing for y.rpi.
    for (int i = 0; i < 47; i++) AddLibrary(0, "p" + std::to_string(i) + ".rpi", V1 | Both);
    AddLibrary(1, "x.rpi", V1 | Both);
    AddLibrary(1, "y.rpi", V1 | Both);
    PluginInit();
    EXPECT_EQ(PluginLoadedSlots(), (u64(1) << 48) - 1);
    EXPECT_STREQ(PluginTable[47].name, "x.rpi");
}

}  // namespace
