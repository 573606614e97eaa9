// The cartridge loaders of the Mega Drive and the Master System families.
#include "shell/cart_load.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/crc32.h"
#include "common/endian.h"
#include "common/strfmt.h"
#include "mcd/mcd.h"
#include "md/md.h"
#include "shell/config.h"
#include "shell/machine.h"
#include "shell/sram_files.h"
#include "shell/zip.h"
#include "video/video.h"

char RomFilePath[RomPathSize];
char RomLoadedPath[RomPathSize];
char RomGameName[RomGameNameSize];
// Zero until an image is in memory. For a Mega Drive game it is taken before the checksum repair,
// so it identifies the bytes as loaded.
u32 RomCrc32;
// Says why a loader returned 0; both loaders reset it on entry.
u8 RomLoadError;

static constexpr u32 GenesisMaxFile = RomGenesisMaxFile;
static constexpr u32 SmsMaxImage = RomSmsMaxImage;
static constexpr u32 SmdHeader = RomSmdHeader;
static constexpr u32 SmdBlock = 16384;
static constexpr u32 McdCartCrc = 0x2A1DA08Cu;

// ---- Names and extensions

static const char* BaseStart(const char* path) {
    // A colon counts as a separator too, so "C:game.bin" yields "game.bin"; a path ending in a
    // separator yields an empty name.
    const char* start = path;
    for (const char* p = path; *p; p++)
        if (*p == '\\' || *p == '/' || *p == ':') start = p + 1;
    return start;
}

// Copies the name without its folder and last extension: "a.b.bin" gives "a.b". A name that does
// not fit is cut to size - 1 characters, still terminated, and the result is false.
bool RomBaseName(const char* path, char* dst, size_t size) {
    if (!size) return false;
    const char* start = BaseStart(path);
    const char* dot = strrchr(start, '.');
    size_t n = dot ? (size_t)(dot - start) : strlen(start);
    bool fits = n < size;
    if (!fits) n = size - 1;
    memcpy(dst, start, n);
    dst[n] = 0;
    return fits;
}

bool RomHasExtension(const char* path, const char* ext) {
    // The dot is sought only behind the last separator, so a dot in a folder name does not count.
    // ext carries its own dot.
    const char* dot = strrchr(BaseStart(path), '.');
    return dot && StrCaseCompare(dot, ext) == 0;
}

// Zero bytes become blanks as well, which is how a short name in a zero-filled buffer ends up
// space-padded.
void RomSanitizeGameName() {
    for (char& c : RomGameName) {
        u8 b = (u8)c;
        if (b < 0x20 || b > 0x7F) c = ' ';
    }
}

static void SetNoName() {
    memset(RomGameName, 0, sizeof RomGameName);
    memcpy(RomGameName, "NO NAME", 7);
    RomSanitizeGameName();
}

// Returns 0 so that a loader can record the reason and leave in one statement.
static int Fail(u8 error) {
    RomLoadError = error;
    return 0;
}

// Picks the message for a load error; family 0 selects the Genesis/32X wording, any other value
// the SMS/GG one. For the remaining codes it returns 0 and leaves text and caption untouched. The
// strings are static and must not be freed.
int RomLoadErrorBox(u8 error, int family, const char** text, const char** caption) {
    static const char tooLargeCaption[] = "\xC1\xEE\xEB\xFC\xF8\xEE\xE9 \xF4\xE0\xE9\xEB!";
    static const char notFoundCaption[] = "ROM \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED.";
    switch (error) {
        case RomLoadErrorTooLarge:
            *text = family == 0 ? "\xC2\xE5\xF0\xEE\xFF\xF2\xED\xEE, \xFD\xF2\xEE \xED\xE5 ROM Genesis/32X!"
                                : "\xC2\xE5\xF0\xEE\xFF\xF2\xED\xEE, \xFD\xF2\xEE \xED\xE5 ROM SMS/GG!";
            *caption = tooLargeCaption;
            return 1;
        case RomLoadErrorZipNoMember:
            *text = family == 0 ? "ZIP-\xE0\xF0\xF5\xE8\xE2 \xED\xE5 \xF1\xEE\xE4\xE5\xF0\xE6\xE8\xF2 "
                                  "\xF4\xE0\xE9\xEB BIN, GEN, MD, SMD \xE8\xEB\xE8 32X."
                                : "ZIP-\xE0\xF0\xF5\xE8\xE2 \xED\xE5 \xF1\xEE\xE4\xE5\xF0\xE6\xE8\xF2 "
                                  "\xF4\xE0\xE9\xEB SMS \xE8\xEB\xE8 GG.";
            *caption = notFoundCaption;
            return 1;
        case RomLoadErrorNotSms:
            *text = "\xDD\xF2\xEE \xED\xE5 \xF4\xE0\xE9\xEB SMS/GG!";
            *caption = notFoundCaption;
            return 1;
        default: return 0;
    }
}

// ---- Regions

u8 RomGenesisRegionFlags(const u8* image) {
    // Two notations are read at 0x1F0: up to three region letters, then a single hex digit, which
    // replaces the letters' result when present.
    u8 flags = 0;
    for (int i = 0; i < 3; i++) {
        u8 c = image[0x1F0 + i];
        if (c == 'U') flags |= RomRegionUsa;
        if (c == 'J') flags |= RomRegionJapan;
        if (c == 'E') flags |= RomRegionEurope;
    }
    // The U in "EUR" would otherwise count as USA.
    if (image[0x1F2] == 'R') flags = RomRegionEurope;
    u8 c = image[0x1F0];
    // E is kept out of the hex digits because it already means Europe. As digits, 4 gives USA, A
    // (binary 1010) gives Europe, F gives all three and 0 clears every flag.
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'A' && c <= 'F' && c != 'E')
        v = c - 'A' + 10;
    if (v >= 0) {
        flags = 0;
        if (v & 1) flags |= RomRegionJapan;
        if (v & 0xA) flags |= RomRegionEurope;
        if (v & 4) flags |= RomRegionUsa;
    }
    return flags;
}

// Returns the first region in the chosen order that the game supports. With order 0 (USA, Europe,
// Japan) and flags for Japan and Europe the result is 2. An order above 5, or no flags, gives 0.
u8 RomChooseRegion(u8 flags, u8 order) {
    // Regions as CurrentCountry numbers: 0 USA, 1 Japan, 2 Europe.
    static const u8 orders[6][3] = {{0, 2, 1}, {0, 1, 2}, {2, 0, 1}, {2, 1, 0}, {1, 0, 2}, {1, 2, 0}};
    static const u8 flagOf[3] = {RomRegionUsa, RomRegionJapan, RomRegionEurope};
    if (order > 5) return 0;
    for (u8 region : orders[order])
        if (flags & flagOf[region]) return region;
    return 0;
}

// Only the high four bits count: 0x4C gives 4, an export game.
u8 RomSmsRegionFlags(u8 byte7fff) {
    switch (byte7fff >> 4) {
        case 3:
        case 5: return RomRegionSmsJapan;
        case 4:
        case 7: return RomRegionSmsExport;
        case 6: return RomRegionSmsJapan | RomRegionSmsExport;
        default: return 0;
    }
}

// The flags know only Japan and export, so an export game becomes USA or Europe, whichever comes
// first in the same row of RomChooseRegion's orders. Orders 0 to 3 try export before Japan, 4 and
// 5 Japan first.
u8 RomSmsChooseRegion(u8 flags, u8 order) {
    bool j = flags & RomRegionSmsJapan, x = flags & RomRegionSmsExport;
    switch (order) {
        case 0:
        case 1: return x ? 0 : j ? 1 : 0;
        case 2:
        case 3: return x ? 2 : j ? 1 : 0;
        case 4: return j ? 1 : x ? 0 : 0;
        case 5: return j ? 1 : x ? 2 : 0;
        default: return 0;
    }
}

// ---- Image formats

static void DropFullImage() {
    free(RomFullImage);
    // The null matters later: a non-null RomFullImage tells the loader that the image exceeds
    // MdRomImageSize.
    RomFullImage = nullptr;
}

// Each 16 KB block holds its odd bytes in the first half and its even bytes in the second. The old
// image is cleared before the size is checked, so a file without a whole block leaves RomSize at
// 0.
int RomDeinterleaveSmd(const u8* bytes, u32 size) {
    if (!MdRomImage) return 0;
    memset(MdRomImage, 0, MdRomImageSize);
    DropFullImage();
    RomSize = 0;
    // Rounds down to whole blocks and drops a partial last one: 524800 bytes are 512 of header and
    // 32 blocks, so n is 524288.
    u32 n = size < SmdHeader ? 0 : (size - SmdHeader) / SmdBlock * SmdBlock;
    if (n == 0) return 0;
    u8* target = MdRomImage;
    // A larger image is built in its own allocation, owned by RomFullImage; its first part is
    // copied to MdRomImage at the end.
    if (n > MdRomImageSize) {
        target = (u8*)malloc(n);
        if (!target) return 0;
        RomFullImage = target;
    }
    const u8* in = bytes + SmdHeader;
    for (u32 done = 0; done < n; done += SmdBlock, in += SmdBlock) {
        u8* out = target + done;
        for (u32 i = 0; i < SmdBlock / 2; i++) {
            // Output byte 0 comes from in[8192], byte 1 from in[0], byte 2 from in[8193].
            out[2 * i] = in[SmdBlock / 2 + i];
            out[2 * i + 1] = in[i];
        }
    }
    if (RomFullImage) memcpy(MdRomImage, RomFullImage, MdRomImageSize);
    RomSize = n;
    return 1;
}

void RomCheckChecksum() {
    if (!MdRomImage) return;
    // The header gives the last ROM address; its low three bytes plus one make an exclusive end,
    // so 07 FF FF becomes 0x80000. An end that is too small or beyond the buffer is replaced by
    // the whole buffer, whose zeroed tail adds nothing to the sum.
    u32 end = (((u32)MdRomImage[0x1A5] << 16) | ((u32)MdRomImage[0x1A6] << 8) | MdRomImage[0x1A7]) + 1;
    if (end < 0x200 || end > MdRomImageSize) end = MdRomImageSize;
    u16 sum = 0;
    // Adds big-endian 16-bit words from behind the header; the sum wraps at 65536.
    for (u32 a = 0x200; a < end; a += 2) sum = (u16)(sum + ((MdRomImage[a] << 8) | MdRomImage[a + 1]));
    u16 stored = (u16)((MdRomImage[0x18E] << 8) | MdRomImage[0x18F]);
    if (sum == stored) return;
    if (AutoChecksums) {
        MdRomImage[0x18E] = (u8)(sum >> 8);
        MdRomImage[0x18F] = (u8)sum;
        // The resets copy the first 4 MB back from the whole image: fix it there as well.
        if (RomFullImage) {
            RomFullImage[0x18E] = (u8)(sum >> 8);
            RomFullImage[0x18F] = (u8)sum;
        }
        OsdMessage("CHSUM \xC8\xF1\xEF\xF0\xE0^\xEB\xE5\xED");
    } else {
        OsdMessage("\xC2\xCD\xC8\xCC\xC0\xCD\xC8\xC5: \xCD\xE5^\xE5\xF0\xED\xE0\xFF CHECKSUM!");
    }
}

// A plain image into the 4 MB image and, above 4 MB, the whole image.
static int StorePlain(const u8* data, u32 size) {
    // RomFullImage must already be null, as RomLoadGenesis arranges, because it is overwritten
    // below without a free. Clearing gives a short image a zero tail instead of the previous
    // game's bytes.
    memset(MdRomImage, 0, MdRomImageSize);
    if (size > MdRomImageSize) {
        u8* full = (u8*)malloc(size);
        if (!full) return Fail(RomLoadErrorNoMemory);
        memcpy(full, data, size);
        RomFullImage = full;
        memcpy(MdRomImage, full, MdRomImageSize);
    } else {
        memcpy(MdRomImage, data, size);
    }
    RomSize = size;
    return 1;
}

// A whole file read into memory: an SMD image (a 512-byte header before 16 KB blocks) is
// deinterleaved, anything else stored as it is.
static int StoreGenesisBlock(const u8* block, u32 size) {
    if (size % SmdBlock != SmdHeader) return StorePlain(block, size);
    int ok = RomDeinterleaveSmd(block, size);
    // RomDeinterleaveSmd gives no reason, so it is worked out here: with this remainder the only
    // size without a block is 512, the header alone. Otherwise the allocation failed.
    if (!ok) RomLoadError = size <= SmdHeader ? RomLoadErrorEmpty : RomLoadErrorNoMemory;
    return ok;
}

// Reads the whole file, at most maxSize bytes, into a new block.
static u8* ReadWholeFile(FILE* f, u32 maxSize, u32* size) {
    *size = 0;
    // A failed seek or ftell becomes -1 and is reported as a file that cannot be opened. The
    // caller closes f and frees the returned block.
    long length = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
    if (length < 0 || (unsigned long)length > maxSize) {
        RomLoadError = length < 0 ? RomLoadErrorCannotOpen : RomLoadErrorTooLarge;
        return nullptr;
    }
    if (length == 0) {
        RomLoadError = RomLoadErrorEmpty;
        return nullptr;
    }
    // The seek left the position at the end, where fread would find nothing.
    rewind(f);
    u8* block = (u8*)malloc((size_t)length);
    if (!block) {
        RomLoadError = RomLoadErrorNoMemory;
        return nullptr;
    }
    if (fread(block, 1, (size_t)length, f) != (size_t)length) {
        // Shorter than it said, or a read error: never run half an image.
        free(block);
        RomLoadError = RomLoadErrorCannotOpen;
        return nullptr;
    }
    *size = (u32)length;
    return block;
}

// The first member with one of the extensions, in the order given.
static bool FindMember(const char* const* exts, int count, char* member, size_t size, int* which) {
    // The order of exts decides which member wins: an archive with both .smd and .bin yields the
    // .smd.
    for (int i = 0; i < count; i++) {
        if (ZipFindByExtension(exts[i], RomFilePath, member, size)) {
            *which = i;
            return true;
        }
    }
    return false;
}

static int LoadGenesisBytes() {
    if (!RomHasExtension(RomFilePath, ".zip")) {
        FILE* f = fopen(RomFilePath, "rb");
        if (!f) return Fail(RomLoadErrorCannotOpen);
        // Set as soon as the file opens, so it also names a file that is refused further on.
        StrCopy(RomLoadedPath, sizeof RomLoadedPath, RomFilePath);
        u32 size;
        u8* block = ReadWholeFile(f, GenesisMaxFile, &size);
        fclose(f);
        if (!block) return 0;
        int ok = StoreGenesisBlock(block, size);
        free(block);
        return ok;
    }

    // Opened only to tell an archive that cannot be read from one without a usable member.
    FILE* f = fopen(RomFilePath, "rb");
    if (!f) return Fail(RomLoadErrorCannotOpen);
    fclose(f);
    StrCopy(RomLoadedPath, sizeof RomLoadedPath, RomFilePath);
    static const char* const exts[] = {".smd", ".bin", ".gen", ".md", ".32x"};
    char member[RomPathSize];
    int which;
    if (!FindMember(exts, 5, member, sizeof member, &which)) return Fail(RomLoadErrorZipNoMember);
    u32 size = ZipMemberSize(member, RomFilePath);
    if (size > GenesisMaxFile) return Fail(RomLoadErrorTooLarge);
    if (size == 0) return Fail(RomLoadErrorZipExtract);
    // Only a headerless image that fits MdRomImage can be extracted straight into it. An SMD image
    // must be rearranged and a larger one needs the full copy, so both go through a block.
    if (size % SmdBlock == SmdHeader || size > MdRomImageSize) {
        u32 got = 0;
        u8* block = ZipExtractAlloc(member, RomFilePath, &got);
        if (!block || got != size) {
            ZipFree(block);
            return Fail(RomLoadErrorZipExtract);
        }
        int ok = StoreGenesisBlock(block, size);
        ZipFree(block);
        return ok;
    }
    memset(MdRomImage, 0, MdRomImageSize);
    if (ZipExtractTo(member, RomFilePath, MdRomImage, MdRomImageSize) != size)
        return Fail(RomLoadErrorZipExtract);
    RomSize = size;
    return 1;
}

static void SetGunOffsets() {
    // Zeroed first so that the previous game's offsets do not carry over. RomCrc32 must be set by
    // now.
    RomGunOffsetX = 0;
    RomGunOffsetY = 0;
    static const u32 bothOffset[] = {0x3575A030u, 0x16B1A935u, 0xB95D425Eu, 0xD56C62EEu, 0x0E7420D1u};
    if (RomCrc32 == 0xA1264F17u) RomGunOffsetY = -8;
    for (u32 crc : bothOffset)
        if (RomCrc32 == crc) RomGunOffsetX = RomGunOffsetY = -32;
}

// Keeps a separate copy of the cartridge, at most MdRomImageSize bytes, for the CRC in McdCartCrc
// or, with CartBootEnabled, for any cartridge. McdCartMode becomes 1 only once the copy exists; an
// empty image or a failed allocation leaves it 0 with a null pointer.
static void PrepareMcdCartridge() {
    if (RomCrc32 != McdCartCrc && !CartBootEnabled) return;
    u32 n = RomSize < MdRomImageSize ? RomSize : MdRomImageSize;
    free(McdCartRom);
    McdCartRom = nullptr;
    McdCartRomSize = 0;
    McdCartMode = 0;
    if (!n) return;
    McdCartRom = (u8*)malloc(n);
    if (!McdCartRom) return;
    memcpy(McdCartRom, MdRomImage, n);
    McdCartRomSize = n;
    McdCartMode = 1;
}

// Loads RomFilePath and returns 1, or 0 with the reason in RomLoadError. The bytes must come
// first, then SramPrepare, which sets the RomCrc32 that PrepareMcdCartridge and SetGunOffsets
// compare.
int RomLoadGenesis() {
    RomLoadError = RomLoadErrorNone;
    SetNoName();
    if (!MdRomImage) return Fail(RomLoadErrorNoMachine);
    // Nothing of the previous game may survive a refused file.
    DropFullImage();
    RomSize = 0;
    RomCrc32 = 0;
    SramKind = 0;
    SramFileName[0] = 0;
    SvpPresence = 0;
    PicoPresence = 0;
    if (!LoadGenesisBytes()) {
        RomSize = 0;
        DropFullImage();
        return 0;
    }

    SramPrepare(RomFilePath);
    SramLoad();

    const u8* image = MdRomImage;
    // Has an effect only with CountryAutoDetect; otherwise no machine is selected here.
    u8 region = RomChooseRegion(RomGenesisRegionFlags(image), CountryOrder);
    SvpPresence =
        (image[0x1C8] == 'S' && image[0x1C9] == 'V' && image[0x1CA] == 0 && image[0x1CB] == 0) ? 1 : 0;
    // Matches the second word of "SEGA PICO" at 0x100.
    PicoPresence = memcmp(image + 0x105, "PICO", 4) == 0 ? 1 : 0;
    memcpy(RomGameName, image + 0x150, RomGameNameSize);
    RomSanitizeGameName();

    if (CountryAutoDetect) {
        // The same machine again keeps its buffers, so the loaded image stays.
        if (!SysSelectMachine(MachineMegaDrive, region, CurrentWaveFormat, 0) || !MdRomImage)
            return Fail(RomLoadErrorNoMemory);
    }
    // Comes after SramPrepare, whose CRC covers the unrepaired bytes, and before
    // PrepareMcdCartridge, whose copy then includes the repair.
    RomCheckChecksum();
    WinUpdateTitle();
    WinSendMessengerStatus(1);
    PrepareMcdCartridge();
    SetGunOffsets();
    return 1;
}

// ---- Master System family

static int LoadSmsBytes(u32* sizeOut) {
    *sizeOut = 0;
    if (!RomHasExtension(RomFilePath, ".zip")) {
        FILE* f = fopen(RomFilePath, "rb");
        if (!f) return Fail(RomLoadErrorCannotOpen);
        StrCopy(RomLoadedPath, sizeof RomLoadedPath, RomFilePath);
        static const char* const exts[] = {".sms", ".sg", ".sc", ".mv", ".gg"};
        int model = -1;
        // Only the last entry, .gg, gives model 1 (Game Gear).
        for (int i = 0; i < 5; i++)
            if (RomHasExtension(RomFilePath, exts[i])) model = i == 4 ? 1 : 0;
        if (model < 0) {
            fclose(f);
            return Fail(RomLoadErrorNotSms);
        }
        SmsModel = (u8)model;
        u32 size;
        // The extra 512 bytes admit a full-size image with a header; the test below refuses what
        // is still too large without it.
        u8* block = ReadWholeFile(f, SmsMaxImage + SmdHeader, &size);
        fclose(f);
        if (!block) return 0;
        // A remainder of 512 over whole kilobytes marks a header to skip: 33280 bytes leave 32768
        // of game.
        u32 skip = size % 1024 == SmdHeader ? SmdHeader : 0;
        if (size - skip > SmsMaxImage) {
            free(block);
            return Fail(RomLoadErrorTooLarge);
        }
        memcpy(MdRomImage, block + skip, size - skip);
        free(block);
        *sizeOut = size - skip;
        return 1;
    }

    FILE* f = fopen(RomFilePath, "rb");
    if (!f) return Fail(RomLoadErrorCannotOpen);
    fclose(f);
    StrCopy(RomLoadedPath, sizeof RomLoadedPath, RomFilePath);
    // Every extension that has a member overrides the earlier ones.
    static const char* const exts[] = {".sms", ".sg", ".sc", ".mv", ".gg"};
    char member[RomPathSize] = "";
    char found[RomPathSize];
    int model = -1;
    for (int i = 0; i < 5; i++) {
        // Unlike FindMember, the search goes on after a hit, so an archive with .sms and .gg loads
        // the .gg as a Game Gear game.
        if (ZipFindByExtension(exts[i], RomFilePath, found, sizeof found)) {
            StrCopy(member, sizeof member, found);
            model = i == 4 ? 1 : 0;
        }
    }
    if (model < 0) return Fail(RomLoadErrorZipNoMember);
    SmsModel = (u8)model;
    u32 size = ZipMemberSize(member, RomFilePath);
    if (size == 0) return Fail(RomLoadErrorZipExtract);
    u32 skip = size % 1024 == SmdHeader ? SmdHeader : 0;
    if (size - skip > SmsMaxImage) return Fail(RomLoadErrorTooLarge);
    // Extracting in place would put the header at the start of the image, so a block is used to
    // step over it.
    if (skip) {
        u32 got = 0;
        u8* block = ZipExtractAlloc(member, RomFilePath, &got);
        if (!block || got != size) {
            ZipFree(block);
            return Fail(RomLoadErrorZipExtract);
        }
        memcpy(MdRomImage, block + skip, size - skip);
        ZipFree(block);
    } else if (ZipExtractTo(member, RomFilePath, MdRomImage, SmsMaxImage) != size) {
        return Fail(RomLoadErrorZipExtract);
    }
    *sizeOut = size - skip;
    return 1;
}

int RomLoadSms() {
    RomLoadError = RomLoadErrorNone;
    SetNoName();
    if (!MdRomImage) return Fail(RomLoadErrorNoMachine);
    RomSize = 0;
    RomCrc32 = 0;
    SramKind = 0;
    SramFileName[0] = 0;
    // Tried before the name is built, so a file that cannot be opened leaves "NO NAME".
    FILE* probe = fopen(RomFilePath, "rb");
    if (!probe) return Fail(RomLoadErrorCannotOpen);
    fclose(probe);
    // The extra byte is for the terminator: a long name is cut to 48 characters, which fill
    // RomGameName exactly.
    char base[RomGameNameSize + 1];
    RomBaseName(RomFilePath, base, sizeof base);
    memset(RomGameName, 0, sizeof RomGameName);
    memcpy(RomGameName, base, strlen(base));
    RomSanitizeGameName();

    u32 size;
    if (!LoadSmsBytes(&size)) return 0;
    // A 512-byte file arrives here as 0, all of it skipped as header. Without this test RomSize
    // would be 0 and the copy loop below would never advance.
    if (size == 0) return Fail(RomLoadErrorEmpty);
    // Rounds up to 16 KB units: 40000 bytes become 49152, and the 9152 bytes between are zeroed
    // because the buffer still holds the previous image.
    RomSize = (size + SmdBlock - 1) / SmdBlock * SmdBlock;
    memset(MdRomImage + size, 0, RomSize - size);
    // Repeats the game up to SmsMaxImage, cutting the last copy if needed, so offsets past its end
    // show its own bytes again and nothing of an earlier game.
    for (u32 at = RomSize; at < SmsMaxImage; at += RomSize) {
        u32 n = SmsMaxImage - at < RomSize ? SmsMaxImage - at : RomSize;
        memcpy(MdRomImage + at, MdRomImage, n);
    }

    SramPrepareSms(RomFilePath, SmsModel);
    SramLoad();

    // Read after the repetition: in a 16 KB game 0x7FFF shows the byte at 0x3FFF.
    u8 region = RomSmsChooseRegion(RomSmsRegionFlags(MdRomImage[0x7FFF]), CountryOrder);
    // The per-game table of the Master System machine computes the CRC when it is bound;
    // until then it is computed here so that the game's files find their names.
    RomCrc32 = Crc32(MdRomImage, RomSize);
    if (CountryAutoDetect) {
        if (!SysSelectMachine(MachineMasterSystem, region, CurrentWaveFormat, 0) || !MdRomImage)
            return Fail(RomLoadErrorNoMemory);
    }
    WinUpdateTitle();
    WinSendMessengerStatus(1);
    return 1;
}

// Splits a remembered path for a file dialog: "C:\games\a.bin" puts "a.bin" in RomFilePath and
// "C:\games\" in folder, separator included. A folder that does not fit becomes empty and gives
// false, with RomFilePath already replaced. remembered must not point into RomFilePath, which is
// written before the folder is copied.
bool RomDialogStart(const char* remembered, char* folder, size_t folderSize) {
    const char* name = BaseStart(remembered);
    StrCopy(RomFilePath, sizeof RomFilePath, name);
    size_t n = (size_t)(name - remembered);
    if (!folderSize) return false;
    if (n >= folderSize) {
        folder[0] = 0;
        return false;
    }
    memcpy(folder, remembered, n);
    folder[n] = 0;
    return true;
}
