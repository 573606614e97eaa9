// The disc side shared by the drive model, the shell and the state code: the choice of
// source, the image track list, the table of contents and the current sector.
#pragma once
#include <atomic>

#include "common/types.h"
#include "mcd/disc/mp3.h"  // MP3 audio tracks

enum CdSourceKind : u8 { CdSourceDrive = 0, CdSourceTrackList = 2 };
extern u8 CdSource;

constexpr u32 CdTocDataTrack = 0x08000000;  // bit 27 of a start LBA: a data track
constexpr u32 CdTrackMp3 = 1;               // CdTrack.flags: an MP3 file
enum { CdTrackPathSize = 260, CdMaxTracks = 99, CdSilentTrackSectors = 225 };

struct CdTrack {
    char path[CdTrackPathSize];
    u32 sectorSize;  // 2048, 2352 or 2448; 0 in the lead-out entry
    u32 fileOffset;
    u32 startLba;  // bits 0-23, CdTocDataTrack
    u32 flags;
};

struct CdTrackListRecord {
    u32 trackCount;  // 0 = nothing opened
    s32 openTrack;   // -1 = none
    u8 mp3Open;
    u32 totalSectors;                 // the lead-out LBA; 1 when nothing was opened
    s32 lastLba;                      // -1 = none
    CdTrack tracks[CdMaxTracks + 1];  // then one lead-out entry
};
extern CdTrackListRecord CdTrackList;
// The sectors read carry 96 bytes of sub-channel data (written by the worker).
extern std::atomic<u8> CdSubcodePresent;

// Why the last open or read gave no disc, for the shell's message; empty when it worked.
// The box's copy spells out the letter the screen's font draws at '^'.
enum { CdOpenErrorSize = 320 };
extern char CdOpenError[CdOpenErrorSize];
extern char CdOpenErrorBox[CdOpenErrorSize];

// Openers over RomFilePath, and the same over a given path. Both leave an empty track list
// (and CdDiscStatus 0x80) when the image cannot be used.
void CdParseCue();
void CdOpenIso();
void CdParseCueFile(const char* path);
void CdOpenIsoFile(const char* path);

// An image read beside the disc in the drive, which stays as it is until CdUseImage puts the
// new one in: its track list, its file, and what the player is told once it is in (the
// missing audio files of a CUE sheet).
enum { CdImageNotes = 4, CdImageNoteSize = 65 };
struct CdImageRecord {
    CdTrackListRecord list;
    char path[CdTrackPathSize];
    u32 noteCount;
    char notes[CdImageNotes][CdImageNoteSize];
};
// Reads the CUE sheet (".cue") or the ISO or BIN image at path into image; false, with
// CdOpenError, when it gives no disc. A read-ahead run under way ends first (the MP3 files
// are measured with the decoder's record, which is kept).
bool CdReadImage(const char* path, CdImageRecord* image);
// The image into the drive: the read-ahead run stopped, the old track file and decoder
// closed, CdSource := CdSourceTrackList, RomLoadedPath its file, its notes on the screen.
void CdUseImage(const CdImageRecord& image);
// LBA 0 of a track list as the insertion reads it for the disc's header (a data track's
// 2048 user bytes); zeros where no file holds it.
void CdImageHeader(const CdTrackListRecord& list, u8* sector /* 2048 bytes */);
// Writes one sector (2352 bytes, or 2448 for a 2448-byte track) into dst.
void CdTrackListReadSector(s32 lba, u8* dst);
void CdTrackListReadHeader(s32 lba);
void CdCloseImage();

// Table of contents: n, lead-out, n starts, lead-out, 0xFFFFFF. Null while no disc is known.
extern u32* CdCurrentToc;
void CdFreeToc();
// Builds CdCurrentToc from the track list; false (and no table) for an empty list.
bool CdTrackListBuildToc();
// A packed M:S:F time (binary, flags in bits 24-31) as an LBA, the flags kept.
u32 CdMsfToLba(u32 msf);

// The sector cache: 32 slots read ahead by the worker thread.
enum { CdSectorBytes = 2448, CdSlotBytes = 2560, CdCacheSlots = 32 };
struct CdReadAheadCacheRecord {
    // -1 free; LBA | 0x80000000 pending (being read); LBA ready.
    std::atomic<s32> tags[CdCacheSlots];
    alignas(256) u8 data[CdCacheSlots][CdSlotBytes];
};
extern CdReadAheadCacheRecord CdReadAheadCache;
// The worker's mailbox: each word has one writer at a time (the main thread while the worker
// is idle, the worker during a run).
enum CdWorkerCommand : u8 { CdWorkerIdle = 0, CdWorkerReadRun = 1, CdWorkerEnd = 2 };
struct CdReadAheadControlRecord {
    std::atomic<u32> abort;
    std::atomic<u32> count;
    std::atomic<u8> command;  // one of CdWorkerCommand
    std::atomic<u32> busy;    // from posting until the worker waits again
    std::atomic<u32> next;
};
extern CdReadAheadControlRecord CdReadAheadControl;
// The current sector handed to the drive model.
extern u8 CdSectorBuffer[CdSlotBytes];
extern u8 CdSectorReady;
// The worker: started once at start-up, ended at exit; an abort waits for the sector in hand.
void CdReadAheadStart();
void CdReadAheadAbort();
void CdReadAheadShutdown();
// Frees every slot; refused (false) while a run is under way.
bool CdReadAheadFreeAll();
void CdReadAheadRequest(s32 lba);
// The drive model's request: ASPI for a drive without the control calls, the worker otherwise.
void CdRequestSectorAt(s32 lba);
// The drive model's fetch: the cache's sector, waited for when the disc is an image.
void CdFetchSectorAt(s32 lba);
void CdCacheCopySector(s32 lba);
void CdReadAheadWaitIdle();
// Where the worker reads from instead of the disc source, when set (tests).
extern void (*CdReadAheadSource)(s32 lba, u8* dst);

// Messages for the screen from the disc side, from either thread (the read-ahead worker
// may not draw on the screen): they wait until the main thread shows them, once a frame.
void CdPostMessage(const char* text);
void CdShowMessages();  // main thread only

// The files of a folder (not its sub-folders), for the companion audio of an image.
// Calls visit(name) for each; stops when it returns false.
void CdListFolder(const char* folder, bool (*visit)(const char* name, void* user), void* user);
