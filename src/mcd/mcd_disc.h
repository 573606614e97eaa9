// What the machine calls of its disc side (drive, data controller, PCM chip, backup RAM and
// RAM cartridge, disc insertion).
#pragma once
#include "common/types.h"
#include "md/md.h"

// CD drive
void CddReset();
void CddTick();         // one line of drive time
void CddCommand();      // the command in sub registers 0x42-0x4B
void CddMixAudio();     // the frame's CD audio into SndFrameSamples
extern u8 CddReading;   // a read run is under way
extern u8 CdAudioStep;  // output samples per CD audio sample: 1, 2 or 4 by the output rate
extern u8 McdSubcodeIndex;
extern u8 McdSubcodeRing[128];

// The data controller's buffer, the CD audio ring, the subcode, the read-ahead cache with its
// tags and the sector being decoded, as the state file holds them, in either direction. The
// read-ahead runs must have ended; a load frees a slot that was being read.
struct StateCursor;
void McdStateWalkDiscBuffers(StateCursor& k);

// CD data controller (mcd_cdc.h): gate-array registers 0x04, 0x05, 0x07, 0x0A, 0x0B
#include "mcd/mcd_cdc.h"

// PCM chip (sub CPU 0xFF0000-0xFF7FFF)
void PcmReset();
u8 PcmRead(u32 address);
void PcmWrite(u32 address, u8 value);
void PcmRender();  // up to the current line
void PcmMix();

// Disc insertion at reset (table of contents, name, backup RAM)
void CdInsertDisc();
// The program's part in an insertion (play/disc_insert.cpp), bound at start-up (play/play_links.h);
// the defaults do nothing: the disc keeps no name and no backup-RAM file.
struct CdHostLinks {
    void (*insertBegin)();  // before the table of contents: the backup RAM's file of a new disc
    void (*unknownName)();  // a new disc, before its header is read: the name of no game
    void (*header)(const u8* sector, int messengerKind);  // its header sector, user bytes first
    void (*insertEnd)();                                  // after it: the backup RAM's pending load
};
extern CdHostLinks CdHost;
extern u8 CdNewDisc;

// Backup RAM (8 KB) and the RAM cartridge (up to 128 KB after it) share the battery-RAM
// buffer; the shell's battery-RAM files load and save both.
constexpr u32 McdBackupRamSize = 0x2000;
inline u8* const McdBackupRam = SramBuffer;
inline u8* RamCartBuffer() { return SramBuffer + McdBackupRamSize; }
extern u8 RamCartSizeCode;     // 0..4: 8..128 KB
extern u8 RamCartWriteEnable;  // bit 0: the main CPU may write the cartridge
