// YM2612 timers and status, counted in 68000 cycles from the start of the frame.
#include <gtest/gtest.h>
#include "sound_test_util.h"

namespace {

void at_time(u32 t) {
    MdLine = t / 487;
    Ym2612LinePos = 486 - t % 487;
}

// Cycles from the start until the status read first shows the flag, over frames.
u32 cycles_to_flag(u8 mask) {
    u32 frame = 487 * MdLinesPerFrame;
    for (u32 f = 0; f < 8; f++) {
        for (u32 t = 0; t < frame; t++) {
            at_time(t);
            if (Ym2612ReadStatus() & mask) return f * frame + t;
        }
        Ym2612RebaseTimers();
    }
    return 0;
}

}  // namespace

TEST(Ym2612Timers, PeriodsInCycles) {
    struct Case {
        bool timerB;
        u32 value;
        u32 period;
    };
    const Case cases[] = {{false, 1023, 144}, {false, 512, 144 * 512}, {false, 0, 144 * 1024},
                          {true, 255, 2304},  {true, 200, 2304 * 56},  {true, 0, 2304 * 256}};
    for (const Case& c : cases) {
        SoundTestSetupMd(44100, 60, true);
        at_time(0);
        SoundTestYm(0, 0x27, 0x30);  // the flags outlive a reset
        if (c.timerB) {
            SoundTestYm(0, 0x26, (u8)c.value);
            SoundTestYm(0, 0x27, 0x0A);
        } else {
            SoundTestYm(0, 0x24, (u8)(c.value >> 2));
            SoundTestYm(0, 0x25, (u8)(c.value & 3));
            SoundTestYm(0, 0x27, 0x05);
        }
        EXPECT_EQ(cycles_to_flag(c.timerB ? 2 : 1), c.period + 1) << c.timerB << " " << c.value;
    }
}

TEST(Ym2612Timers, RestartAndReload) {
    SoundTestSetupMd(44100, 60, true);
    SoundTestYm(0, 0x24, 0xFF);
    SoundTestYm(0, 0x25, 0x00);  // value 1020: 576 cycles
    at_time(1000);
    SoundTestYm(0, 0x27, 0x05);
    EXPECT_EQ(Ym2612State.timerAExpiry, 1000 + 576);
    // Writing the load bit again while it runs keeps the expiry.
    at_time(1200);
    SoundTestYm(0, 0x27, 0x05);
    EXPECT_EQ(Ym2612State.timerAExpiry, 1576);
    // Stopped and started again: a new expiry from the current time.
    SoundTestYm(0, 0x27, 0x04);
    at_time(1300);
    SoundTestYm(0, 0x27, 0x05);
    EXPECT_EQ(Ym2612State.timerAExpiry, 1300 + 576);
    // Flag cleared by the reset bit.
    at_time(2000);
    EXPECT_EQ(Ym2612ReadStatus() & 1, 1);
    SoundTestYm(0, 0x27, 0x15);
    EXPECT_EQ(Ym2612State.status & 1, 0);
    // A timer without its flag enable runs but never sets the flag.
    SoundTestYm(0, 0x27, 0x01);
    at_time(100000);
    EXPECT_EQ(Ym2612ReadStatus() & 1, 0);
}

TEST(Ym2612Timers, ExpiryLeftInAnEarlierFrame) {
    SoundTestSetupMd(44100, 60, true);
    SoundTestYm(0, 0x24, 0xFF);
    SoundTestYm(0, 0x25, 0x03);  // value 1023: 144 cycles
    at_time(0);
    SoundTestYm(0, 0x27, 0x05);
    for (int f = 0; f < 3; f++) Ym2612RebaseTimers();
    at_time(10);
    EXPECT_EQ(Ym2612ReadStatus() & 1, 1);
    EXPECT_GE(Ym2612State.timerAExpiry, 0);
    EXPECT_LE(Ym2612State.timerAExpiry, 144);
}

TEST(Ym2612Timers, HeldInResetReadsZero) {
    SoundTestSetupMd(44100, 60, true);
    SoundTestYm(0, 0x24, 0xFF);
    SoundTestYm(0, 0x25, 0x03);
    at_time(0);
    SoundTestYm(0, 0x27, 0x05);
    at_time(1000);
    MdZ80BusState.reset = 0;
    s32 expiry = Ym2612State.timerAExpiry;
    EXPECT_EQ(Ym2612ReadStatus(), 0);
    EXPECT_EQ(Ym2612State.timerAExpiry, expiry);
    // Writes are lost while held.
    SoundTestYm(0, 0x30, 0x7F);
    EXPECT_EQ(Ym2612State.regsPart1[0x30], 0);
    MdZ80BusState.reset = 1;
    EXPECT_EQ(Ym2612ReadStatus() & 1, 1);
}

// The frame's real length is subtracted, whatever the region says.
TEST(Ym2612Timers, RebaseByTheFramesLines) {
    struct Case {
        u8 country;
        u32 lines;
    };
    const Case cases[] = {{0, 262}, {0, 313}, {2, 262}, {2, 313}};
    for (const Case& c : cases) {
        SoundTestSetupMd(44100, 60, true);
        CurrentCountry = c.country;
        MdLinesPerFrame = c.lines;
        Ym2612State.timerAExpiry = 200000;
        Ym2612State.timerBExpiry = 0;
        Ym2612RebaseTimers();
        EXPECT_EQ(Ym2612State.timerAExpiry, 200000 - (s32)(487 * c.lines));
        EXPECT_EQ(Ym2612State.timerBExpiry, -(s32)(487 * c.lines));
    }
    CurrentCountry = 0;
}

// A timer stopped, or running but never read, falls a frame behind each frame. Over more
// frames than a signed 32-bit count of cycles holds, its time stays in the chip's range, a running
// one reads as overflowed at once (and moves on as one left a few frames behind would), and
// a reset leaves nothing behind.
TEST(Ym2612Timers, TimersLeftAloneStayInRangeForHours) {
    struct Case {
        u32 fps;
        bool timerB;
        u8 value;  // timer A: the high byte; timer B: the value
        s32 period;
    };
    const Case cases[] = {
        {60, false, 0xFF, 144 * 4},
        {50, false, 0x00, 144 * 1024},
        {60, true, 0x00, 2304 * 256},  // the longest period: four of it reach the floor
        {50, true, 0xF0, 2304 * 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fps) + (c.timerB ? " B " : " A ") + std::to_string(c.value));
        SoundTestSetupMd(44100, c.fps, true);
        at_time(0);
        if (c.timerB) {
            SoundTestYm(0, 0x26, c.value);
            SoundTestYm(0, 0x27, 0x3A);  // B running with its flag, A stopped
        } else {
            SoundTestYm(0, 0x24, c.value);
            SoundTestYm(0, 0x25, 0x00);
            SoundTestYm(0, 0x27, 0x35);  // A running with its flag, B stopped
        }
        // 20,000 frames, 5.6 or 6.7 minutes: past 2^31 cycles (frame 16,831 at 60 Hz, 14,089
        // at 50 Hz), short of 2^32.
        bool inRange = true;
        for (u32 f = 0; f < 20000; f++) {
            Ym2612RebaseTimers();
            for (s32 e : {Ym2612State.timerAExpiry, Ym2612State.timerBExpiry})
                inRange = inRange && e >= Ym2612ExpiryFloor && e <= Ym2612ExpiryCeiling;
        }
        EXPECT_TRUE(inRange);
        at_time(100);
        EXPECT_EQ(Ym2612ReadStatus(), c.timerB ? 2 : 1);
        EXPECT_EQ(c.timerB ? Ym2612State.timerBExpiry : Ym2612State.timerAExpiry, c.period);
        Ym2612Reset();
        EXPECT_EQ(Ym2612State.timerAExpiry, 0);
        EXPECT_EQ(Ym2612State.timerBExpiry, 0);
    }
}

// The floor is the last expiry that a read with the longest period treats as more than four
// periods behind; one cycle later four periods catch it up.
TEST(Ym2612Timers, FloorIsJustBelowFourLongestPeriods) {
    struct Case {
        s32 expiry;
        s32 after;
    };
    const Case cases[] = {{Ym2612ExpiryFloor, 2304 * 256}, {Ym2612ExpiryFloor + 1, 0}};
    for (const Case& c : cases) {
        SoundTestSetupMd(44100, 60, true);
        at_time(0);
        SoundTestYm(0, 0x26, 0x00);
        SoundTestYm(0, 0x27, 0x0A);
        Ym2612State.timerBExpiry = c.expiry;
        EXPECT_EQ(Ym2612ReadStatus(), 2) << c.expiry;
        EXPECT_EQ(Ym2612State.timerBExpiry, c.after) << c.expiry;
    }
}
