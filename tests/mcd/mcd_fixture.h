// A Mega-CD powered on and reset without a BIOS file (the box is recorded), for the
// machine's tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "cpu/m68k/m68k.h"
#include "mcd/mcd.h"
#include "md/md.h"
#include "play/config.h"
#include "shell/sys.h"

struct McdBox {
    int shown = 0;
    std::string text, caption;
};
inline McdBox McdLastBox;

inline void McdRecordBox(const char* text, const char* caption) {
    McdLastBox.shown++;
    McdLastBox.text = text;
    McdLastBox.caption = caption;
}

struct McdMachine : ::testing::Test {
    void SetUp() override {
        McdHost.biosMissing = McdRecordBox;
        McdLastBox = McdBox();
        SCDUSABIOS[0] = SCDJAPBIOS[0] = SCDEURBIOS[0] = 0;
        SysMachine = MachineMegaCd;
        ASSERT_EQ(McdInit(0, 2, 1), 1);
        McdLastBox = McdBox();
        // The sub CPU's budget and line position as a test wants them.
        M68kSubContext.cycles = 0;
        M68kSubContext.lineCyclesAfterSlice = 0;
    }
    void TearDown() override {
        McdFreeBuffers();
        MdFreeBuffers();
        free(McdCartRom);
        McdCartRom = nullptr;
        McdCartRomSize = 0;
        McdCartMode = 0;
        SysMachine = MachineNone;
    }
    // The sub CPU's writes of the memory-mode register, as a program would make them.
    static void SubMode(u8 value) { McdSubRegWrite(3, value); }
    static u8 Mode() { return McdMainRegs[3]; }
};
