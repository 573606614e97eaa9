// The Mega-CD as the shell sees it: its initialisation and frame, the disc state the
// on-screen display and the main loop touch, and the CD read-ahead worker's controls.
#pragma once
#include "common/types.h"

// Machine init (country, output-rate index, force). Returns 1, or 0 on failure.
int McdInit(u8 country, u8 waveFormat, int force);
void McdRunFrame();
// Starts a frame of the PCM chip for the output rate and frame rate.
void PcmBeginFrame(u32 outputRate, u32 frameRate);
// Frees the Mega-CD's buffers (PRG-RAM, Word RAM, PCM wave RAM) and clears the pointers.
void McdFreeBuffers();

// Bit 6: tray open (bits 0-5 count frames for the tray picture's blink); bit 4 shows the tray.
extern u8 CdDiscStatus;
// A cartridge image shown to the Mega-CD at address 0 (the cartridge loader sets it).
extern u8* McdCartRom;
extern u32 McdCartRomSize;
extern u8 McdCartMode;

// CD read-ahead worker.
void CdReadAheadStart();
void CdReadAheadAbort();
void CdReadAheadShutdown();
// MP3 track decoder.
void Mp3CloseDecoder();
// Drive access through the operating system's CD-ROM control calls or ASPI.
extern u8 CdUseIoctl;
int CdIoctlInit();
void CdIoctlShutdown();
int AspiInit();
void AspiShutdown();
