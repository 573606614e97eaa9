// Battery-RAM files of the cartridges and of the Mega-CD.
#include "play/sram_files.h"

#include <cstdio>
#include <cstring>

#include "common/crc32.h"
#include "common/file_open.h"
#include "common/file_replace.h"
#include "common/rom_names.h"
#include "common/strfmt.h"
#include "md/md.h"
#include "play/config.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/settings.h"
#include "video/video.h"

char SramFileName[SramFileNameSize];
char RamCartPath[SramFileNameSize];
u8 SramBrmLoadRequest;

static constexpr u32 RamCartMax = 0x20000;
static_assert(SramBufferSize >= SramBrmSize + RamCartMax, "backup RAM and RAM cartridge share SramBuffer");

static const char DiskFullText[] = "ERROR: Disk Full?";
// "Короткий файл RAM Cart: остаток пуст"
static const char RamCartShortText[] =
    "\xCA\xEE\xF0\xEE\xF2\xEA\xE8\xE9 \xF4\xE0\xE9\xEB RAM Cart: \xEE\xF1\xF2\xE0\xF2\xEE\xEA "
    "\xEF\xF3\xF1\xF2";
// "Сохр. копия BRM-файла (.bak)"
static const char BrmKeptText[] = "\xD1\xEE\xF5\xF0. \xEA\xEE\xEF\xE8\xFF BRM-\xF4\xE0\xE9\xEB\xE0 (.bak)";

// The running game's save name was too long for the path: there is nowhere to save it,
// which the save must say rather than skip unseen. Set by the Prepare calls.
static bool sramNameRefused;

// The ".brm" loaded was longer than the backup RAM and no combined file: the first save
// writes 8 KB over it, so the file as it was is copied beside it first.
static bool brmKeepOriginal;

// ---- Names

static bool JoinSaveName(char* dst, const char* folder, const char* path, const char* ext) {
    char base[SramFileNameSize];
    RomBaseName(path, base, sizeof base);
    StrSanitizeFileName(base);
    return PathJoin(dst, SramFileNameSize, folder, base, ext);
}

void SramPrepare(const char* path) {
    brmKeepOriginal = false;
    SramKind = SramKindCartridge;
    sramNameRefused = !JoinSaveName(SramFileName, SRMFiles, path, ".srm");
    const u8* image = RomFullImage ? RomFullImage : MdRomImage;
    RomCrc32 = image && RomSize ? Crc32(image, RomSize) : 0;
    SramUsedStart = 0;
    if (const SramEepromGame* game = SramFindEepromGame(RomCrc32)) {
        CartEepromLines = game->lines;
        CartEepromAddressing = game->addressing;
        CartEepromPageSize = game->pageSize;
        CartSramMapping = game->mapping;
        CartEepromMask = game->size - 1;
        SramUsedEnd = game->size - 1;
        CartEepromEnabled = 1;
    } else {
        CartEepromEnabled = 0;
        CartSramMapping = CartSramMapStandard;
        SramUsedEnd = 0;
    }
}

void SramPrepareSms(const char* path, u8 smsModel) {
    brmKeepOriginal = false;
    SramKind = SramKindMasterSystem;
    sramNameRefused = !JoinSaveName(SramFileName, SxMFiles, path, smsModel == 1 ? ".sgm" : ".ssm");
    SramUsedStart = 0;
    SramUsedEnd = 0;
}

void SramPrepareBrm(const char* headerName, size_t nameSize) {
    brmKeepOriginal = false;
    SramKind = SramKindMegaCd;
    char name[64];
    if (BRMPerGame) {
        size_t n = 0;
        while (n < nameSize && n < sizeof name - 1 && headerName[n]) n++;
        while (n && (headerName[n - 1] == ' ' || headerName[n - 1] == 0)) n--;
        memcpy(name, headerName, n);
        name[n] = 0;
        // The name comes from the disc: it must not lead out of the folder.
        StrSanitizeFileName(name);
        if (!name[0]) StrCopy(name, sizeof name, "Dravik_Unknown");
    } else {
        static const char letters[] = "uje";
        StrFormat(name, sizeof name, "internal_%c",
                  letters[CurrentCountry <= CountryEurope ? CurrentCountry : (u8)CountryUsa]);
    }
    sramNameRefused = !PathJoin(SramFileName, SramFileNameSize, BRMFiles, name, ".brm");
}

void SramForget() {
    SramFileName[0] = 0;
    sramNameRefused = false;
    brmKeepOriginal = false;
}

// The same path with another extension (the last one replaced).
static bool WithExtension(char* dst, size_t size, const char* path, const char* ext) {
    const char* start = path;
    for (const char* p = path; *p; p++)
        if (*p == '\\' || *p == '/') start = p + 1;
    const char* dot = strrchr(start, '.');
    size_t n = dot ? (size_t)(dot - path) : strlen(path);
    if (n + strlen(ext) + 1 > size) {
        if (size) dst[0] = 0;
        return false;
    }
    memcpy(dst, path, n);
    strcpy(dst + n, ext);
    return true;
}

// ---- Load

static size_t ReadUpTo(const char* path, u8* dst, size_t max, bool* opened) {
    FILE* f = FileOpenRegular(path, "rb");
    *opened = f != nullptr;
    if (!f) return 0;
    size_t got = fread(dst, 1, max, f);
    fclose(f);
    return got;
}

static u32 UsedEndFor(size_t got) { return got ? (u32)(got - 1) : 0; }

static u8 RamCartCodeFor(size_t bytes, bool upTo128) {
    u8 code = 0;
    if (bytes > 0x2000) code++;
    if (bytes > 0x4000) code++;
    if (bytes > 0x8000) code++;
    if (upTo128 && bytes > 0x10000) code++;
    return code;
}

static void LoadBrm() {
    SramBrmLoadRequest = 0;
    brmKeepOriginal = false;
    bool us = CurrentCountry == CountryUsa;
    bool converted = false;
    FILE* f = FileOpenRegular(SramFileName, "rb");
    if (f) {
        size_t got = fread(SramBuffer, 1, SramBrmSize, f);
        long length = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
        long rest = length - (long)SramBrmSize;
        if (got == SramBrmSize && (rest == 0x2000 || rest == 0x4000 || rest == 0x8000 || rest == 0x10000)) {
            // A Gens combined file: backup RAM followed by the RAM cartridge.
            fseek(f, SramBrmSize, SEEK_SET);
            size_t cart = fread(RamCartBuffer(), 1, (size_t)rest, f);
            fclose(f);
            RamCartSizeCode = RamCartCodeFor((size_t)rest, false);
            char bak[SramFileNameSize];
            if (cart == (size_t)rest && WithExtension(bak, sizeof bak, SramFileName, ".bak")) {
                SafeWriteFile rf;
                if (FileReplaceBegin(&rf, bak)) {
                    bool ok = fwrite(SramBuffer, 1, SramBrmSize, rf.file) == SramBrmSize &&
                              fwrite(RamCartBuffer(), 1, (size_t)rest, rf.file) == (size_t)rest;
                    if (!ok) FileReplaceAbort(&rf);
                    if (!ok || !FileReplaceCommit(&rf)) OsdMessage("%s", DiskFullText);
                }
            }
            WithExtension(RamCartPath, sizeof RamCartPath, SramFileName, ".crm");
            converted = true;
            OsdMessage(us ? "\xC7\xE0\xE3\xF0. Gens SegaCD BRM+CRM File"
                          : "\xC7\xE0\xE3\xF0. Gens MegaCD BRM+CRM File");
        } else {
            fclose(f);
            brmKeepOriginal = length > (long)SramBrmSize;
            OsdMessage(us ? "\xC7\xE0\xE3\xF0. SegaCD Built-In RAM"
                          : "\xC7\xE0\xE3\xF0. MegaCD Built-In RAM");
        }
    }
    if (!converted && RamCartPath[0]) {
        // A cartridge not yet saved has no file and keeps its blank format.
        if (FILE* cart = FileOpenRegular(RamCartPath, "rb")) {
            // What a short file does not hold is blank, not the previous cartridge's bytes.
            memset(RamCartBuffer(), 0, RamCartMax);
            size_t got = fread(RamCartBuffer(), 1, RamCartMax, cart);
            fclose(cart);
            OsdMessage(us ? "\xC7\xE0\xE3\xF0. SegaCD CARTRIDGE RAM"
                          : "\xC7\xE0\xE3\xF0. MEGACD CARTRIDGE RAM");
            RamCartSizeCode = RamCartCodeFor(got, true);
            if (got < (0x2000u << RamCartSizeCode)) OsdMessage("%s", RamCartShortText);
        }
    }
}

void SramLoad() {
    // A game without its own file starts from blank RAM, never from the previous game's.
    if (SramKind == SramKindCartridge || SramKind == SramKindMasterSystem)
        memset(SramBuffer, 0xFF, SramCartSize);
    if (!SramFileName[0]) return;
    bool opened;
    switch (SramKind) {
        case SramKindCartridge: {
            size_t got = ReadUpTo(SramFileName, SramBuffer, SramCartSize, &opened);
            if (!opened) return;
            OsdMessage(CurrentCountry == CountryUsa ? "\xC7\xE0\xE3\xF0. GENESIS SRAM"
                                                    : "\xC7\xE0\xE3\xF0. MEGADRIVE SRAM");
            if (!CartEepromEnabled) {
                // An empty file means nothing used: the range must not wrap.
                SramUsedEnd = UsedEndFor(got);
                SramUsedStart = 0;
            }
            break;
        }
        case SramKindMasterSystem: {
            size_t got = ReadUpTo(SramFileName, SramBuffer, SramCartSize, &opened);
            if (!opened) return;
            OsdMessage(SmsModel == SmsModelGameGear ? "\xC7\xE0\xE3\xF0. GameGear SRAM"
                                                    : "\xC7\xE0\xE3\xF0. Master System SRAM");
            SramUsedEnd = UsedEndFor(got);
            SramUsedStart = 0;
            break;
        }
        case SramKindMegaCd: LoadBrm(); break;
        default: break;
    }
}

// ---- Save

enum WriteResult { WriteSkipped, WriteDone, WriteFailed };

// Through a temporary file: a full disk, a read-only or missing folder keep the old save,
// and the battery RAM stays in memory for a later save.
static WriteResult WriteBlock(const char* path, const void* data, size_t size) {
    if (!path[0]) return WriteFailed;  // the name was refused
    SafeWriteFile rf;
    if (!FileReplaceBegin(&rf, path)) return WriteFailed;
    if (fwrite(data, 1, size, rf.file) != size) {
        FileReplaceAbort(&rf);
        return WriteFailed;
    }
    return FileReplaceCommit(&rf) ? WriteDone : WriteFailed;
}

// The ".brm" as it is now, copied to the same name with ".bak". A file that is gone has
// nothing to keep; false only when the copy could not be written.
static bool KeepBrmOriginal() {
    char bak[SramFileNameSize];
    if (!WithExtension(bak, sizeof bak, SramFileName, ".bak")) return false;
    FILE* in = FileOpenRegular(SramFileName, "rb");
    if (!in) return true;
    SafeWriteFile rf;
    bool ok = FileReplaceBegin(&rf, bak);
    u8 chunk[4096];
    size_t n;
    while (ok && (n = fread(chunk, 1, sizeof chunk, in)) > 0) ok = fwrite(chunk, 1, n, rf.file) == n;
    ok = ok && !ferror(in);
    fclose(in);
    if (!ok) {
        FileReplaceAbort(&rf);
        return false;
    }
    return FileReplaceCommit(&rf);
}

bool SramSave() {
    if (!SramFileName[0] && !sramNameRefused) return true;
    bool us = CurrentCountry == CountryUsa;
    WriteResult r = WriteSkipped;
    switch (SramKind) {
        case SramKindCartridge:
        case SramKindMasterSystem: {
            u32 end = SramUsedEnd < SramCartSize ? SramUsedEnd : SramCartSize - 1;
            if (SramUsedStart > end) return true;
            u32 n = end - SramUsedStart + 1;
            if (n == 1) return true;  // nothing beyond byte 0 was ever used
            r = WriteBlock(SramFileName, SramBuffer + SramUsedStart, n);
            if (r == WriteDone) {
                if (SramKind == SramKindCartridge)
                    OsdMessage(us ? "\xD1\xEE\xF5\xF0. Genesis SRAM" : "\xD1\xEE\xF5\xF0. MegaDrive SRAM");
                else
                    OsdMessage(SmsModel == SmsModelGameGear ? "\xD1\xEE\xF5\xF0. GameGear SRAM"
                                                            : "\xD1\xEE\xF5\xF0. Master System SRAM");
            }
            break;
        }
        case SramKindMegaCd: {
            // A load still pending means the buffer holds only the blank format.
            if (SramBrmLoadRequest) return true;
            if (brmKeepOriginal && !KeepBrmOriginal()) {
                r = WriteFailed;
            } else {
                if (brmKeepOriginal) OsdMessage("%s", BrmKeptText);
                brmKeepOriginal = false;
                r = WriteBlock(SramFileName, SramBuffer, SramBrmSize);
                if (r == WriteDone)
                    OsdMessage(us ? "\xD1\xEE\xF5\xF0. SegaCD Built-In RAM"
                                  : "\xD1\xEE\xF5\xF0. MegaCD Built-In RAM");
            }
            // The cartridge is a file of its own: a backup RAM that could not be written does
            // not cost it its save, nor does its save make the failed one a success.
            if (RamCartPath[0]) {
                u32 size = 0x2000u << (RamCartSizeCode <= 4 ? RamCartSizeCode : 4);
                const WriteResult cart = WriteBlock(RamCartPath, RamCartBuffer(), size);
                if (cart == WriteDone)
                    OsdMessage(us ? "\xD1\xEE\xF5\xF0. SegaCD Cartridge RAM"
                                  : "\xD1\xEE\xF5\xF0. MegaCD Cartridge RAM");
                if (r != WriteFailed) r = cart;
            }
            break;
        }
        default: return true;
    }
    if (r == WriteFailed) {
        OsdMessage("%s", DiskFullText);
        return false;
    }
    return true;
}

// ---- Serial EEPROM cartridges

const SramEepromGame SramEepromGameTable[SramEepromGameCount] = {
    // wiring 1, addressing 1, page 4, map 1, 256 bytes
    {0x4385E366u, 1, 1, 4, 1, 256},
    {0x6B7994AAu, 1, 1, 4, 1, 256},
    {0xE9FFCB37u, 1, 1, 4, 1, 256},
    {0x6E25EBF0u, 1, 1, 4, 1, 256},
    {0x9E1A328Bu, 1, 1, 4, 1, 256},
    {0x0BC7018Du, 1, 1, 4, 1, 256},
    {0x94542EAFu, 1, 1, 4, 1, 256},
    {0x3D8EAD7Du, 1, 1, 4, 1, 256},
    {0x70587FF4u, 1, 1, 4, 1, 256},
    {0x4E8515FBu, 1, 1, 4, 1, 256},
    {0xC182C0A6u, 1, 1, 4, 1, 256},
    {0x0660834Bu, 1, 1, 4, 1, 256},
    {0x233C4957u, 1, 1, 4, 1, 256},
    {0x507269C0u, 1, 1, 4, 1, 256},
    {0x45EA3FE4u, 1, 1, 4, 1, 256},
    {0x97BE4A00u, 1, 1, 4, 1, 256},
    {0xDF773232u, 1, 1, 4, 1, 256},
    // wiring 1, addressing 2, page 64, map 1, 8192 bytes
    {0x96A42431u, 1, 2, 64, 1, 8192},
    {0x90DAFF4Cu, 1, 2, 64, 1, 8192},
    {0x3C6388D6u, 1, 2, 64, 1, 8192},
    // wiring 3, addressing 0, page 4, map 0, 128 bytes
    {0x808445ECu, 3, 0, 4, 0, 128},
    {0x68CE8F2Cu, 3, 0, 4, 0, 128},
    {0x630F07C6u, 3, 0, 4, 0, 128},
    {0x4FEF37C8u, 3, 0, 4, 0, 128},
    {0xD4D8FECDu, 3, 0, 4, 0, 128},
    {0x6A598FF0u, 3, 0, 4, 0, 128},
    {0xDAFBBA95u, 3, 0, 4, 0, 128},
    {0x7EF8B162u, 3, 0, 4, 0, 128},
    {0xE7F13253u, 3, 0, 4, 0, 128},
    {0x6E3621D5u, 3, 0, 4, 0, 128},
    {0x7B9B919Bu, 3, 0, 4, 0, 128},
    {0xF8167468u, 3, 0, 4, 0, 128},
    {0x5D243959u, 3, 0, 4, 0, 128},
    {0x9778C181u, 3, 0, 4, 0, 128},
    {0x66DB8C2Fu, 3, 0, 4, 0, 128},
    {0xDCF6E8B2u, 3, 0, 4, 0, 128},
    {0xA8D828A0u, 3, 0, 4, 0, 128},
    {0x54E059C8u, 3, 0, 4, 0, 128},
    {0x4325BFE2u, 3, 0, 4, 0, 128},
    {0x85C956EFu, 3, 0, 4, 0, 128},
    {0x1479E9D6u, 3, 0, 4, 0, 128},
    {0xF8288DE1u, 3, 0, 4, 0, 128},
    {0x45A50F96u, 3, 0, 4, 0, 128},
    {0xBF75D5F8u, 3, 0, 4, 0, 128},
    {0xE07C56F6u, 3, 0, 4, 0, 128},
    {0xFFF72A7Du, 3, 0, 4, 0, 128},
    {0xF661ED3Cu, 3, 0, 4, 0, 128},
    {0x1C2DFD3Bu, 3, 0, 4, 0, 128},
    {0x1592F5B0u, 3, 0, 4, 0, 128},
    {0xEE72AB30u, 3, 0, 4, 0, 128},
    {0x601C1174u, 3, 0, 4, 0, 128},
    {0x0D901482u, 3, 0, 4, 0, 128},
    {0xE3F9E75Fu, 3, 0, 4, 0, 128},
    {0xC185C819u, 3, 0, 4, 0, 128},
    {0xC439E9E4u, 3, 0, 4, 0, 128},
    {0x0DEB79C2u, 3, 0, 4, 0, 128},
    {0x858ED22Cu, 3, 0, 4, 0, 128},
    {0x38F6E99Du, 3, 0, 4, 0, 128},
    {0x1333275Au, 3, 0, 4, 0, 128},
    {0x0AFCCDD5u, 3, 0, 4, 0, 128},
    {0xDA5ED8BBu, 3, 0, 4, 0, 128},
    {0x944B4CB6u, 3, 0, 4, 0, 128},
    {0x151C5D08u, 3, 0, 4, 0, 128},
    {0x29AC7F65u, 3, 0, 4, 0, 128},
    {0x413BF484u, 3, 0, 4, 0, 128},
    {0xE24D9381u, 3, 0, 4, 0, 128},
    {0x8FB95B71u, 3, 0, 4, 0, 128},
    {0xF7724D70u, 3, 0, 4, 0, 128},
    {0x7CB2093Cu, 3, 0, 4, 0, 128},
    {0x4C2EF3AAu, 3, 0, 4, 0, 128},
    {0xEE4E3699u, 3, 0, 4, 0, 128},
    {0xB45DFF0Du, 3, 0, 4, 0, 128},
    // wiring 1, addressing 2, page 32, map 1, 8192 bytes
    {0x863E0950u, 1, 2, 32, 1, 8192},
    {0x907BE46Du, 1, 2, 32, 1, 8192},
    {0x0817145Cu, 1, 2, 32, 1, 8192},
    {0x1DB13821u, 1, 2, 32, 1, 8192},
    {0x1B67CAD0u, 1, 2, 32, 1, 8192},
    {0x228871AAu, 1, 2, 32, 1, 8192},
    // wiring 0, addressing 1, page 4, map 0, 256 bytes
    {0x10FA248Fu, 0, 1, 4, 0, 256},
    {0xEB8360E6u, 0, 1, 4, 0, 256},
    {0xA6C6305Au, 0, 1, 4, 0, 256},
    // wiring 1, addressing 1, page 16, map 1, 2048 bytes
    {0xD5A37CABu, 1, 1, 16, 1, 2048},
    {0x6AD741B5u, 1, 1, 16, 1, 2048},
    {0xB95115B0u, 1, 1, 16, 1, 2048},
    {0xB26B7865u, 1, 1, 16, 1, 2048},
    // wiring 2, addressing 0, page 4, map 0, 128 bytes
    {0x41FCC497u, 2, 0, 4, 0, 128},
    {0xDC582FA4u, 2, 0, 4, 0, 128},
    {0xDD1C36C6u, 2, 0, 4, 0, 128},
    {0xCBBF4262u, 2, 0, 4, 0, 128},
    {0xF361D0BFu, 2, 0, 4, 0, 128},
    {0xD6C34CBEu, 2, 0, 4, 0, 128},
    {0x866F7223u, 2, 0, 4, 0, 128},
    {0xB9A70878u, 2, 0, 4, 0, 128},
    // wiring 4, addressing 2, page 128, map 2, 8192 bytes
    {0xFA3024AFu, 4, 2, 128, 2, 8192},
    {0x61957DF2u, 4, 2, 128, 2, 8192},
    {0xD49B7C1Cu, 4, 2, 128, 2, 8192},
    {0x6620B235u, 4, 2, 128, 2, 8192},
    {0x7E2A359Au, 4, 2, 128, 2, 8192},
    {0xFE52F7E1u, 4, 2, 128, 2, 8192},
    {0x68865F6Fu, 4, 2, 128, 2, 8192},
    {0x273DA63Fu, 4, 2, 128, 2, 8192},
    // wiring 4, addressing 1, page 16, map 2, 1024 bytes
    {0x42BFB7EBu, 4, 1, 16, 2, 1024},
    {0xB3ABB15Eu, 4, 1, 16, 2, 1024},
    // wiring 4, addressing 1, page 16, map 2, 2048 bytes
    {0x23319D0Du, 4, 1, 16, 2, 2048},
    {0x74FF1139u, 4, 1, 16, 2, 2048},
    {0x9E5840A5u, 4, 1, 16, 2, 2048},
};

const SramEepromGame* SramFindEepromGame(u32 crc) {
    for (const SramEepromGame& game : SramEepromGameTable)
        if (game.crc == crc) return &game;
    return nullptr;
}
