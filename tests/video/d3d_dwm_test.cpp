/*
 * Checks the code that tells the desktop window manager the frame rate, and the rule for when a
 * windowed picture waits for vertical blank. The four fake calls are put into VidDwmApi, so init,
 * update and shutdown all act on the shared dwm record: its flags script the answers, its counters
 * and rate list keep what was asked. A test calls VidDwmInit, then VidDwmUpdate once for each
 * simulated pass. The last test uses no fake and checks one predicate on plain globals.
 */
#include <gtest/gtest.h>

#include <vector>

#include "play/config.h"
#include "shell/sys.h"
#include "video/d3d.h"

namespace {

// A window manager that the test scripts.
struct FakeDwm {
    bool present = true, composition = true, queryFails = false, setFails = false;
    int opens = 0, closes = 0;
    std::vector<u32> rates;
} dwm;

int Open() {
    dwm.opens++;
    return dwm.present;
}
void Close() { dwm.closes++; }
int Composition(int* on) {
    if (dwm.queryFails) return 0;
    *on = dwm.composition;
    return 1;
}
int SetRate(u32 rate) {
    dwm.rates.push_back(rate);
    return !dwm.setFails;
}

class D3dDwm : public testing::Test {
  protected:
    void SetUp() override {
        // A fresh record also zeroes the counters and empties the rate list, which the looped test
        // needs when it calls SetUp itself.
        dwm = FakeDwm();
        VidDwmApi = {Open, Close, Composition, SetRate};
        VistaAeroIgnore = 0;
        SysFrameRate = 60;
    }
    void TearDown() override {
        // Shutdown comes first because it calls Close through the table that the next line
        // empties.
        VidDwmShutdown();
        VidDwmApi = {nullptr, nullptr, nullptr, nullptr};
        VidDwmActive = 0;
        SysFrameRate = 60;
    }
};

TEST_F(D3dDwm, RateIsSentOnceAndAgainWhenItChangesOrIsReset) {
    VidDwmInit();
    for (int i = 0; i < 3; i++) VidDwmUpdate();
    EXPECT_EQ(dwm.rates, (std::vector<u32>{60}));
    EXPECT_EQ(VidDwmActive, 1);
    SysFrameRate = 50;
    VidDwmUpdate();
    VidDwmUpdate();
    VidDwmResetRate();
    VidDwmUpdate();
    // The second update at 50 adds nothing; the second 50 comes from the reset.
    EXPECT_EQ(dwm.rates, (std::vector<u32>{60, 50, 50}));
    VidDwmShutdown();
    EXPECT_EQ(dwm.closes, 1);
    VidDwmShutdown();
    EXPECT_EQ(dwm.closes, 1);
}

TEST_F(D3dDwm, ARefusedCallIsTriedOnEveryPass) {
    dwm.setFails = true;
    VidDwmInit();
    VidDwmUpdate();
    VidDwmUpdate();
    EXPECT_EQ(dwm.rates.size(), 2u);
    EXPECT_EQ(VidDwmActive, 0);
    dwm.setFails = false;
    VidDwmUpdate();
    VidDwmUpdate();
    // Two refused tries plus the first accepted one make three; the fourth update sends nothing.
    EXPECT_EQ(dwm.rates.size(), 3u);
    EXPECT_EQ(VidDwmActive, 1);
}

TEST_F(D3dDwm, NoCompositionCountsAsDone) {
    struct Case {
        bool composition, queryFails;
    };
    // Composition is off in the first case; in the second it is on but the query fails. Both
    // settle the matter without sending a rate.
    const Case cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        SetUp();
        dwm.composition = c.composition;
        dwm.queryFails = c.queryFails;
        VidDwmInit();
        VidDwmUpdate();
        dwm.composition = true;
        dwm.queryFails = false;
        VidDwmUpdate();  // not asked again until the rate changes or is reset
        EXPECT_TRUE(dwm.rates.empty());
        EXPECT_EQ(VidDwmActive, 0);
        VidDwmResetRate();
        VidDwmUpdate();
        EXPECT_EQ(dwm.rates.size(), 1u);
        TearDown();
    }
}

TEST_F(D3dDwm, IgnoredOrMissingWindowManagerIsNeverTold) {
    VistaAeroIgnore = 1;
    VidDwmInit();
    VidDwmUpdate();
    EXPECT_EQ(dwm.opens, 0);
    EXPECT_TRUE(dwm.rates.empty());
    VistaAeroIgnore = 0;
    dwm.present = false;
    VidDwmInit();
    VidDwmUpdate();
    // The single open belongs to the second init, as the ignored one never reached Open.
    EXPECT_EQ(dwm.opens, 1);
    EXPECT_TRUE(dwm.rates.empty());
    EXPECT_FALSE(VidDwmLoaded);
}

TEST(DdrawWindowedVsync, WaitsUnlessFastForwardOrTheComposedDesktopPaces) {
    struct Case {
        u8 vsync, fastForward, noFrameSkip, dwmActive, noWndVsync;
        bool waits;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 1, true},  {0, 0, 0, 0, 0, false}, {1, 1, 0, 0, 0, false}, {1, 1, 1, 0, 0, true},
        {1, 1, 3, 0, 0, false}, {1, 0, 0, 1, 1, false}, {1, 0, 0, 1, 0, true},  {1, 0, 0, 0, 1, true},
    };
    for (const Case& k : cases) {
        VSyncEnabled = k.vsync;
        WinFastForward = k.fastForward;
        WinNoFrameSkip = k.noFrameSkip;
        VidDwmActive = k.dwmActive;
        VistaNoWndVSync = k.noWndVsync;
        EXPECT_EQ(VidWindowedWaitsForVblank(), k.waits)
            << (int)k.vsync << (int)k.fastForward << (int)k.noFrameSkip << (int)k.dwmActive
            << (int)k.noWndVsync;
    }
    // There is no fixture here to put these globals back.
    VSyncEnabled = 0;
    WinFastForward = 0;
    WinNoFrameSkip = 0;
    VidDwmActive = 0;
    VistaNoWndVSync = 1;
}

}  // namespace
