// A run without a sound device is muted and paced by the timer, and the menus say so; but
// Dravik.ini keeps what the player chose, so the next start with a device has sound again.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/test_files.h"
#include "play/config.h"
#include "play/machine.h"
#include "shell/commands.h"
#include "shell/links.h"
#include "shell/menu_checks.h"
#include "shell/pacing.h"
#include "shell/sound_ring.h"
#include "shell/sound_ring_internal.h"
#include "shell/sys.h"

namespace {

u64 counter = 0;
u64 ReadCounter() { return counter; }
void Nothing() {}
void Sleep(u32) {}
const PacingHooks hooks = {ReadCounter, Sleep,   nullptr, nullptr, Nothing, SysRunFrame, Nothing,
                           nullptr,     nullptr, nullptr, nullptr, nullptr, nullptr,     nullptr};

struct NoDevice : ::testing::Test {
    ScratchFolder scratch{"no_device"};
    void SetUp() override {
        ASSERT_FALSE(scratch.path.empty());
        ASSERT_TRUE(CfgSetProgramFolder(scratch.path.c_str()));
        ShellBindLinks();
        WinPerfFrequency = 60000;
        AllowSleeping = 0;
        NetActive = 0;
    }
    void TearDown() override {
        SysPowerOff();
        SndRelease();
        SndFakeAvailable = false;
        SoundDisabled = 0;
        AlternateTiming = 0;
    }
    // The start's steps that concern the sound: the settings, the no-machine state with its
    // ring, then the main loop's passes.
    static void Start(const char* settings) {
        unsigned mute = 9, timing = 9;
        ASSERT_EQ(sscanf(settings, "%u,%u", &mute, &timing), 2);
        FILE* f = fopen(CfgFilePath, "wb");
        ASSERT_TRUE(f);
        fprintf(f, "SoundDisabled=%u\r\nAlternateTiming=%u\r\n", mute, timing);
        fclose(f);
        ASSERT_EQ(CfgLoad(), 1);
        SysPowerOff();
        SysSelectMachine(MachineNone, CurrentCountry, CurrentWaveFormat, 1);
        WinFrameStamp = WinFpsStamp = WinElapsed = 0;
        for (u32 i = 0; i < 3; i++) {
            counter += 1000;
            PacingPass(&hooks);
        }
    }
};

TEST_F(NoDevice, TheRunIsMutedAndTheFileKeepsThePlayersChoice) {
    // A command, then the message it shows and the timing item's tick: the player's choice,
    // whatever paces the run.
    struct Press {
        u16 command;
        const char* message;
        bool timing;
    };
    struct Case {
        const char* what;
        const char* settings;  // SoundDisabled and AlternateTiming in Dravik.ini at the start
        bool device;           // a device is there: the ring is off by the player's mute alone
        bool timing;           // the timing item's tick after the start
        std::vector<Press> presses;
        bool back;          // the device is back before the last command
        bool off;           // muted and timer-paced after them, as the mute item ticks
        const char* saved;  // the two values in the file written at exit
    };
    const char *sound = "0,0", *timer = "0,3", *muted = "1,0";
    const Press timerOn = {CmdAlternateTiming, CmdTextTimerOn, true};
    const Press timerOff = {CmdAlternateTiming, CmdTextTimerOff, false};
    const Case cases[] = {
        {"the start alone", sound, false, false, {}, false, true, "0,0"},
        {"the start, timer pacing chosen", timer, false, true, {}, false, true, "0,3"},
        {"the start, muted by the player", muted, false, false, {}, false, true, "1,0"},
        {"the mute unticked: sound asked for",
         sound,
         false,
         false,
         {{CmdMute, CmdTextSoundOff, false}},
         false,
         true,
         "0,0"},
        {"the player's own mute lifted",
         muted,
         false,
         false,
         {{CmdMute, CmdTextSoundOff, false}},
         false,
         true,
         "0,0"},
        // An earlier version's muted file held the timing choice in bit 1, bit 0 forced on.
        {"an earlier version's mute lifted",
         "1,1",
         false,
         true,
         {{CmdMute, CmdTextSoundOff, false}},
         false,
         true,
         "0,0"},
        // Each press says and ticks what it chose, as the file keeps it.
        {"no ring: the timing pressed three times",
         sound,
         false,
         false,
         {timerOn, timerOff, timerOn},
         false,
         true,
         "0,3"},
        {"no ring, timer pacing chosen: pressed twice",
         timer,
         false,
         true,
         {timerOff, timerOn},
         false,
         true,
         "0,3"},
        {"no ring, muted: pressed twice", muted, false, false, {timerOn, timerOff}, false, true, "1,0"},
        {"the player's mute: the timing pressed three times",
         muted,
         true,
         false,
         {timerOn, timerOff, timerOn},
         false,
         true,
         "1,3"},
        {"the player's mute, timer pacing chosen: pressed twice",
         "1,3",
         true,
         true,
         {timerOff, timerOn},
         false,
         true,
         "1,3"},
        {"the device back: the mute",
         sound,
         false,
         false,
         {{CmdMute, CmdTextSoundOn, false}},
         true,
         false,
         "0,0"},
        {"the device back: the timing", timer, false, true, {timerOff}, true, false, "0,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SndFakeAvailable = c.device;
        Start(c.settings);
        EXPECT_FALSE(SndRingPresent());
        EXPECT_TRUE(PacingByTimer());
        MenuMark marks[MenuMarksMax];
        EXPECT_EQ(MenuMarkFinal(marks, MenuMarksMisc(marks), CmdAlternateTiming), c.timing ? 1 : 0);
        CmdLastMessage = nullptr;
        for (size_t i = 0; i < c.presses.size(); i++) {
            SCOPED_TRACE(i);
            const Press& p = c.presses[i];
            const bool last = i + 1 == c.presses.size();
            if (c.back && last) SndFakeAvailable = true;
            ASSERT_TRUE(CmdRun(p.command));
            EXPECT_STREQ(CmdLastMessage, p.message);
            EXPECT_EQ(MenuMarkFinal(marks, MenuMarksMisc(marks), CmdAlternateTiming), p.timing ? 1 : 0);
            // Without sound the timer paces, whatever the press chose.
            if (!(c.back && last)) EXPECT_TRUE(PacingByTimer());
        }
        counter += 1000;
        PacingPass(&hooks);
        EXPECT_EQ(SndRingPresent(), !c.off);
        EXPECT_EQ(PacingByTimer(), c.off || (AlternateTiming & 1));
        EXPECT_EQ(MenuMarkFinal(marks, MenuMarksSound(marks), CmdMute), c.off ? 1 : 0);

        ASSERT_TRUE(CfgSave());  // at exit
        const std::vector<u8> bytes = ReadWholeFile(CfgFilePath);
        const std::string file(bytes.begin(), bytes.end());
        EXPECT_EQ(IniValueIn(file, "SoundDisabled") + "," + IniValueIn(file, "AlternateTiming"), c.saved);
        SndRelease();
    }
}

}  // namespace
