// The Pico: a Mega Drive without the Z80 and the YM2612, with a tablet and pen,
// a storybook cartridge whose open page the machine senses, a few buttons and
// an ADPCM speech unit fed through a 64-byte FIFO. Its I/O area lies at
// 0x800000-0x83FFFF of the Mega Drive map.
#pragma once
#include "common/types.h"

struct StateCursor;

extern u8 PicoPage;      // page sensor: 0, 1, 3, 7, 0x0F, 0x1F, 0x3F
extern u8 PicoPenMode;   // bit 0 pen on the page rather than the tablet, bit 1 pen hidden
extern u8 PicoPenDelay;  // frames until bit 1 of PicoPenMode clears
extern u8 PicoLastPad;   // player 1's pad byte of the previous frame (active low)
// Which letters of "SEGA" a program has written at 0x800019-0x80001F
// (the shell's texts call them PicoSignatureMatch).
extern u8 PicoSignature[4];

enum : u8 {
    PicoAdpcmIdle = 0,
    PicoAdpcmPlaying = 1,
    PicoAdpcmStarting = 2,  // the first byte is skipped
};

struct PicoAdpcmRecord {
    u8 fifo[64];
    u8 writeIndex, readIndex;  // 6 bits each
    u8 count;                  // not limited to 64: wraps as a byte
    u8 state;
    u8 status;        // bit 7 set while idle
    s32 sample;       // -512..511
    u8 stepIndex;     // 0..15
    u32 period;       // decoder ticks each sample of the block is held
    u32 holdCounter;  // ticks left of the current sample
    u32 nibblesLeft;
    u8 pendingNibble;  // 0, or the second code of the last byte with 0xF0 as a marker
    u8 volume;         // 7 - control bits 2-0
    u32 rateStep;      // decoder ticks per output sample, 16.16
    u32 phase;
    u32 outputRate;  // stored by MdPowerOn
};
extern PicoAdpcmRecord PicoAdpcm;

// One Pico frame: the Mega Drive's line structure with the Pico's differences,
// then the page and pen-mode buttons.
void PicoRunFrame();
void PicoReset();
// Every speech field but status, period and the rate: the voice is silent until
// the control register is written.
void PicoAdpcmReset();
// Rate step from PicoAdpcm.outputRate, then PicoAdpcmReset.
void PicoAdpcmSetRate();

// The 68000's byte writes of 0x400000-0x83FFFF: the signature that switches a Mega
// Drive program into Pico mode (PicoPresence 3).
void PicoDetectWrite(u32 address, u8 value);
u8 PicoReadByte(u32 address);
u16 PicoReadWord(u32 address);
void PicoWriteWord(u32 address, u16 value);

void PicoAdpcmPush(u8 value);
void PicoAdpcmControl(u16 value);
// One decoder tick (320,000 per second of output).
void PicoAdpcmNextSample();
void PicoAdpcmDecode(u8 code);
// Writes the voice into SndFrameSamples up to the PSG's target of MdLine.
void PicoAdpcmRenderLine();

// The state file's fields of the Pico (the Mega Drive family file's own fields): the speech
// FIFO with its indices, in the place of the controller ports, and the decoder, page, pen,
// last pad and signature letters.
void PicoStateWalkFifo(StateCursor& k);
void PicoStateWalkVoice(StateCursor& k);
