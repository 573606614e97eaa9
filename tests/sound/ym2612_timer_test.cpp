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
