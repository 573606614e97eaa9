// The Mega Drive machine in its family's state file: the Z80's bus bytes of the layout, and
// this program's own fields, one byte stream laid over the base part's zero areas in file
// order, which every other reader skips. Byte 0 is the stream's version; a field is read only
// when the version that brought it is there.
#pragma once
#include "common/types.h"

struct StateCursor;

// IFF1, two bytes that older versions read as IM and IFF1, the bus request, two zero bytes
// and the window's bank. version: the layout's, which says how a load reads them.
void MdStateWalkZ80Bus(StateCursor& k, u8 version);

enum : u32 { StateMdExtSize = 222 };
enum : u8 {
    // 1: the Z80's flags and line, the VDP status, both CPUs' overshoot.
    // 2: the window wait, the YM2612's flags and timers, the access slots, the next H-interrupt line.
    // 3: the 68000's holds and delays and the top of its PC, the HV latch and the frame mode
    //    the display last started with, the sound chips' latches and phases, the controller
    //    ports (the Pico's own I/O on the Pico) and a 68000-to-VDP transfer still running.
    StateMdExtVersion = 3
};

// Stream offsets. Versions 1 and 2 used the first 39 bytes, at 0x08.
enum StateMdExtField : u32 {
    StateMdExtZ80Halted = 1,
    StateMdExtZ80Iff2 = 2,
    StateMdExtZ80R = 3,
    StateMdExtZ80Im = 4,
    StateMdExtZ80Reset = 5,
    StateMdExtWindowWait = 6,
    StateMdExtReadToggle = 7,
    StateMdExtVdpStatus = 8,
    StateMdExtM68kCycles = 10,
    StateMdExtZ80Cycles = 14,
    StateMdExtYmStatus = 18,
    StateMdExtZ80Irq = 19,
    StateMdExtTimerAExpiry = 20,
    StateMdExtTimerBExpiry = 24,
    StateMdExtSlotBudget = 28,
    StateMdExtSlotsPerLine = 32,
    StateMdExtDmaBusy = 34,
    StateMdExtHintCounter = 38,
    // Version 3.
    StateMdExtM68kHold = 39,
    StateMdExtHvLatch = 40,  // flag, V, H
    StateMdExtVintDelay = 43,
    StateMdExtExtIntDelay = 47,
    StateMdExtYmLatches = 51,  // the four port latches
    StateMdExtTimerAPeriod = 55,
    StateMdExtTimerBPeriod = 59,
    StateMdExtPsgLatch = 63,
    StateMdExtPsgNoise = 64,
    StateMdExtPsgCounters = 68,     // four
    StateMdExtIoRegs = 84,          // the I/O block's registers 0xA10003-0xA1001F, one a byte
    StateMdExtSixPhase = 99,        // five
    StateMdExtSixAge = 104,         // five: lines since the last TH change, 255 for any longer
    StateMdExtTaps = 109,           // output and step of each port's TeamPlayer
    StateMdExtTapSequence = 113,    // 2 x 20 nibbles
    StateMdExtMice = 133,           // output and step of each port's mouse
    StateMdExtMouseSequence = 137,  // 2 x 10 nibbles
    StateMdExtMenacer = 147,        // two
    StateMdExtGunKind = 149,
    StateMdExtJCart = 150,
    StateMdExtDmaRemaining = 151,
    StateMdExtDmaSource = 155,
    StateMdExtHeldWrite = 159,  // pending, data (2), offset
    StateMdExtPcHigh = 163,     // bits 24-31 of the 68000's PC, which the layout's reader drops
    StateMdExtVdpFrame = 164,   // bit 0 interlaced, bit 1 the next frame has 240 lines
    // On the Pico its speech FIFO and indices stand in place of the ports (84 to 150).
    StateMdExtPicoFifo = StateMdExtIoRegs,
    StateMdExtPico = 165,       // bit 0 a Pico's file, bit 1 past its signature
    StateMdExtPicoVoice = 166,  // the speech decoder, page, pen, last pad and signature letters
    StateMdExtEnd = 186,
};
static_assert((u32)StateMdExtEnd <= (u32)StateMdExtSize, "the fields fit the zero areas");

// The stream is walked in two steps over one cursor, saving and loading alike: a load takes
// the CPUs' fields before the VDP's command is decoded, and the rest after the YM2612's
// registers are replayed (which moves its latches). The first step gives the stream's version
// (a load's: the file's), which the second takes. busRequest: the bus-request byte as loaded.
u8 MdStateWalkOwnCpus(StateCursor& k, u8 busRequest);
void MdStateWalkOwnRest(StateCursor& k, u8 version);
