// The YM2612 timer cartridge run through mdrun for tens of thousands of frames (rendering
// skipped): a timer left running and unread for longer than a 32-bit count of 68000 cycles
// holds still overflows when it is next looked at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/endian.h"
#include "common/test_files.h"
#include "common/types.h"

namespace {

TEST(FmTimerCartridge, TimerLeftUnreadStillOverflowsAfterTheCycleCountWraps) {
#ifndef DRAVIK_TIMER_ROM
    GTEST_SKIP() << "the 68000 cross assembler is not installed";
#else
    // 2^31 cycles are 16,831 frames of 127,594 cycles at 60 Hz and 14,089 of 152,431 at 50.
    struct Case {
        const char* region;
        u32 checkFrame;  // Start is pressed from this frame on
    };
    const Case cases[] = {
        {"usa", 16000},
        {"usa", 17000},
        {"usa", 30000},
        {"eur", 14500},
    };
    ScratchFolder scratch("fm_timer");
    ASSERT_FALSE(scratch.path.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.region) + " " + std::to_string(c.checkFrame));
        const std::string script = scratch.path + "/pads", ram = scratch.path + "/ram";
        FILE* f = fopen(script.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fprintf(f, "%u 1:S\n", c.checkFrame);
        fclose(f);
        remove(ram.c_str());
        const std::string cmd = std::string("\"") + DRAVIK_TIMER_MDRUN +
                                "\" \"" DRAVIK_TIMER_ROM "\" --skip-render" + " --region " + c.region +
                                " --frames " + std::to_string(c.checkFrame + 10) + " --input \"" + script +
                                "\" --dump-ram \"" + ram + "\" 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        const std::vector<u8> r = ReadWholeFile(ram);
        ASSERT_GE(r.size(), 0x10000u);
        EXPECT_EQ(ReadBe32(&r[0x0C]), 0x600DF00Du);  // the check ran to its end
        EXPECT_EQ(ReadBe32(&r[0x00]), c.checkFrame + 10);
        // The pad is read once a frame: the check starts in the frame after the press.
        EXPECT_LE(ReadBe32(&r[0x08]) - c.checkFrame, 2u);
        EXPECT_EQ(r[0x04], 1) << "timer A's flag";
    }
#endif
}

}  // namespace
