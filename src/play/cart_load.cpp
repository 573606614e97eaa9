// The cartridge loaders of the Mega Drive and the Master System families.
#include "play/cart_load.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/file_open.h"
#include "common/crc32.h"
#include "common/strfmt.h"
#include "common/zip/zip.h"
#include "mcd/mcd.h"
#include "md/md.h"
#include "play/config.h"
#include "play/machine.h"
#include "play/sram_files.h"
#include "sms/sms.h"
#include "video/video.h"

// Loads a cartridge, from a plain file or a ZIP, into MdRomImage and sets up what depends on it.
// RomLoadGenesis and RomLoadSms both start from RomFilePath: they reset the previous game's state,
// let LoadGenesisBytes or LoadSmsBytes fetch the image, then prepare the save memory, choose a
// region and, with CountryAutoDetect, select the machine. A Genesis image above MdRomImageSize is
// also kept whole in RomFullImage, with its beginning in MdRomImage. The loaders return 1, or 0
// with the reason in RomLoadError, which RomLoadErrorBox can turn into text.
u8 RomLoadError;

static constexpr u32 GenesisMaxFile = RomGenesisMaxFile;
static constexpr u32 SmsMaxImage = RomSmsMaxImage;
// RomLoadGenesis copies RomGameNameSize bytes straight out of the header, so the two sizes must
// agree.
static_assert(RomGameNameSize == CartHeaderNameSize, "the game's name is the header's");
static constexpr u32 McdCartCrc = 0x2A1DA08Cu;

void RomSanitizeGameName() { CartSanitizeName(RomGameName, sizeof RomGameName); }

// Clears the game's identity and its save state; the image buffers and RomSize are left as they
// are.
void RomForgetGame() {
    RomFilePath[0] = 0;
    RomLoadedPath[0] = 0;
    memset(RomGameName, ' ', sizeof RomGameName);  // no name, as at start-up
    RomCrc32 = 0;
    SramForget();
}

// The name a refused file leaves behind: both loaders set it first and replace it once they have a
// better one.
static void SetNoName() {
    memset(RomGameName, 0, sizeof RomGameName);
    memcpy(RomGameName, "NO NAME", 7);
    RomSanitizeGameName();
}

static int Fail(u8 error) {
    RomLoadError = error;
    return 0;
}

// Returns 1 with both pointers set to static strings, which the caller must not free. For a code
// without a case, such as RomLoadErrorCannotOpen or RomLoadErrorNoMemory, it returns 0 and leaves
// both pointers untouched. Family 0 gives the Genesis wording, any other value the SMS one.
int RomLoadErrorBox(u8 error, int family, const char** text, const char** caption) {
    static const char tooLargeCaption[] = "\xC1\xEE\xEB\xFC\xF8\xEE\xE9 \xF4\xE0\xE9\xEB!";
    static const char notFoundCaption[] = "ROM \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED.";
    // Each caption says what is wrong: "Пустой файл!", "Архив повреждён!", "Ошибка распаковки!".
    static const char emptyCaption[] = "\xCF\xF3\xF1\xF2\xEE\xE9 \xF4\xE0\xE9\xEB!";
    static const char damagedCaption[] = "\xC0\xF0\xF5\xE8\xE2 \xEF\xEE\xE2\xF0\xE5\xE6\xE4\xB8\xED!";
    static const char extractCaption[] = "\xCE\xF8\xE8\xE1\xEA\xE0 \xF0\xE0\xF1\xEF\xE0\xEA\xEE\xE2\xEA\xE8!";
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
        case RomLoadErrorEmpty:
            // "Файл пуст: в нём нет игры."
            *text = "\xD4\xE0\xE9\xEB \xEF\xF3\xF1\xF2: \xE2 \xED\xB8\xEC \xED\xE5\xF2 \xE8\xE3\xF0\xFB.";
            *caption = emptyCaption;
            return 1;
        case RomLoadErrorZipDamaged:
            // "ZIP-архив повреждён или неполон."
            *text =
                "ZIP-\xE0\xF0\xF5\xE8\xE2 \xEF\xEE\xE2\xF0\xE5\xE6\xE4\xB8\xED \xE8\xEB\xE8 "
                "\xED\xE5\xEF\xEE\xEB\xEE\xED.";
            *caption = damagedCaption;
            return 1;
        case RomLoadErrorZipExtract:
            // "Файл игры в ZIP-архиве повреждён и не распаковывается."
            *text =
                "\xD4\xE0\xE9\xEB \xE8\xE3\xF0\xFB \xE2 ZIP-\xE0\xF0\xF5\xE8\xE2\xE5 "
                "\xEF\xEE\xE2\xF0\xE5\xE6\xE4\xB8\xED \xE8 \xED\xE5 "
                "\xF0\xE0\xF1\xEF\xE0\xEA\xEE\xE2\xFB\xE2\xE0\xE5\xF2\xF1\xFF.";
            *caption = extractCaption;
            return 1;
        default: return 0;
    }
}

// ---- Image formats

static void DropFullImage() {
    free(RomFullImage);
    // Null means that the image fits in MdRomImage; other code here tests the pointer for that.
    RomFullImage = nullptr;
}

// The previous image is wiped before the new one is decoded, so bytes must not point into
// MdRomImage or RomFullImage, and a failure past the first check leaves no game with RomSize 0. An
// image that fits is decoded in place; a larger one goes into its own block, whose beginning is
// then copied to MdRomImage.
int RomDeinterleaveSmd(const u8* bytes, u32 size) {
    if (!MdRomImage) return 0;
    memset(MdRomImage, 0, MdRomImageSize);
    DropFullImage();
    RomSize = 0;
    u32 n = CartSmdImageSize(size);
    if (n == 0) return 0;
    u8* target = MdRomImage;
    if (n > MdRomImageSize) {
        target = (u8*)malloc(n);
        if (!target) return 0;
        RomFullImage = target;
    }
    CartDeinterleaveSmd(bytes, n, target);
    if (RomFullImage) memcpy(MdRomImage, RomFullImage, MdRomImageSize);
    RomSize = n;
    return 1;
}

// Tests the header checksum of MdRomImage; fixes it when AutoChecksums is set.
static void RomCheckChecksum() {
    if (!MdRomImage) return;
    u16 sum = CartHeaderChecksum(MdRomImage, MdRomImageSize);
    if (sum == CartStoredChecksum(MdRomImage)) return;
    // The correction is made in memory and the file is not written. Without AutoChecksums a
    // mismatch gives a message and the game still loads.
    if (AutoChecksums) {
        CartStoreChecksum(MdRomImage, sum);
        // The resets copy the first 4 MB back from the whole image: fix it there as well.
        if (RomFullImage) CartStoreChecksum(RomFullImage, sum);
        OsdMessage("CHSUM \xC8\xF1\xEF\xF0\xE0^\xEB\xE5\xED");
    } else {
        OsdMessage("\xC2\xCD\xC8\xCC\xC0\xCD\xC8\xC5: \xCD\xE5^\xE5\xF0\xED\xE0\xFF CHECKSUM!");
    }
}

// A plain image into the 4 MB image and, above 4 MB, the whole image.
static int StorePlain(const u8* data, u32 size) {
    // RomFullImage is overwritten below without being freed, so the caller must have dropped the
    // old one, as RomLoadGenesis does. Clearing the buffer first leaves zeros after a short image.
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
    if (!CartIsSmdSize(size)) return StorePlain(block, size);
    int ok = RomDeinterleaveSmd(block, size);
    // RomDeinterleaveSmd gives no reason for a failure, so it is worked out from the size: a file
    // no longer than the copier header has no blocks and counts as empty, and anything else is put
    // down to memory.
    if (!ok) RomLoadError = size <= CartSmdHeaderSize ? RomLoadErrorEmpty : RomLoadErrorNoMemory;
    return ok;
}

// Reads the whole file, at most maxSize bytes, into a new block.
static u8* ReadWholeFile(FILE* f, u32 maxSize, u32* size) {
    *size = 0;
    // A failed seek and a failed ftell both end as -1. The sign is tested before the cast below,
    // since a negative length would turn into a huge unsigned one. The caller closes the file and
    // frees the block; on failure *size stays 0.
    long length = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
    if (length < 0 || (unsigned long)length > maxSize) {
        RomLoadError = length < 0 ? RomLoadErrorCannotOpen : RomLoadErrorTooLarge;
        return nullptr;
    }
    if (length == 0) {
        RomLoadError = RomLoadErrorEmpty;
        return nullptr;
    }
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

// The families' extensions in the order the loaders search a ZIP for them.
static const char* const GenesisExts[] = {".smd", ".bin", ".gen", ".md", ".32x"};
// Index 4 is what marks a Game Gear game in RomSmsFileModel and RomZipMember, and both loop over
// exactly five entries. A new extension means changing those numbers too.
static const char* const SmsExts[] = {".sms", ".sg", ".sc", ".mv", ".gg"};  // .gg last

// The model follows from the extension alone: .gg is Game Gear, the other four are Master System,
// and -1 means the file is not of this family.
int RomSmsFileModel(const char* path) {
    for (int i = 0; i < 5; i++)
        if (RomHasExtension(path, SmsExts[i])) return i == 4 ? SmsModelGameGear : SmsModelMasterSystem;
    return -1;
}

bool RomZipMember(const char* path, bool megaDrive, char* member, size_t size, bool* gameGear) {
    bool found = false;
    char name[RomPathSize];
    for (int i = 0; i < 5; i++) {
        if (!ZipFindByExtension(megaDrive ? GenesisExts[i] : SmsExts[i], path, name, sizeof name)) continue;
        StrCopy(member, size, name);
        found = true;
        if (gameGear) *gameGear = !megaDrive && i == 4;
        // The Mega Drive family takes the first extension that has a member; in the Master
        // System one every later extension overrides the earlier ones.
        if (megaDrive) break;
    }
    return found;
}

// No member of the family: an archive that is not whole says so rather than "no game".
static int FailNoMember() {
    return Fail(ZipIsDamaged(RomFilePath) ? RomLoadErrorZipDamaged : RomLoadErrorZipNoMember);
}

static int LoadGenesisBytes() {
    if (!RomHasExtension(RomFilePath, ".zip")) {
        FILE* f = FileOpenRegular(RomFilePath, "rb");
        if (!f) return Fail(RomLoadErrorCannotOpen);
        StrCopy(RomLoadedPath, sizeof RomLoadedPath, RomFilePath);
        u32 size;
        u8* block = ReadWholeFile(f, GenesisMaxFile, &size);
        fclose(f);
        if (!block) return 0;
        int ok = StoreGenesisBlock(block, size);
        free(block);
        return ok;
    }

    // Opened just to see that it can be, so that a missing archive is reported as such and not as
    // one without a game.
    FILE* f = FileOpenRegular(RomFilePath, "rb");
    if (!f) return Fail(RomLoadErrorCannotOpen);
    fclose(f);
    StrCopy(RomLoadedPath, sizeof RomLoadedPath, RomFilePath);
    char member[RomPathSize];
    if (!RomZipMember(RomFilePath, true, member, sizeof member, nullptr)) return FailNoMember();
    u32 size = ZipMemberSize(member, RomFilePath);
    if (size > GenesisMaxFile) return Fail(RomLoadErrorTooLarge);
    // A member was found, so a size of 0 is treated as a failed extraction, not as an empty game.
    if (size == 0) return Fail(RomLoadErrorZipExtract);
    // SMD members must be deinterleaved and large ones need the whole-image block, so both go
    // through a temporary block. Other members are unpacked straight into MdRomImage.
    if (CartIsSmdSize(size) || size > MdRomImageSize) {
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
    // A short extraction may leave part of the game in the buffer, but RomSize is set only after
    // the full count has arrived.
    if (ZipExtractTo(member, RomFilePath, MdRomImage, MdRomImageSize) != size)
        return Fail(RomLoadErrorZipExtract);
    RomSize = size;
    return 1;
}

static void PrepareMcdCartridge() {
    // For other games an earlier McdCartRom stays as it was.
    if (RomCrc32 != McdCartCrc && !CartBootEnabled) return;
    u32 n = RomSize < MdRomImageSize ? RomSize : MdRomImageSize;
    // The old copy is freed and its fields are reset before the new one is made, so an empty image
    // or a failed allocation leaves no cartridge and mode 0. The load itself still succeeds.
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

int RomLoadGenesis() {
    RomLoadError = RomLoadErrorNone;
    SetNoName();
    if (!MdRomImage) return Fail(RomLoadErrorNoMachine);
    // Nothing of the previous game may survive a refused file.
    DropFullImage();
    RomSize = 0;
    RomCrc32 = 0;
    SramKind = SramKindNone;
    SramFileName[0] = 0;
    SvpPresence = 0;
    PicoPresence = 0;
    if (!LoadGenesisBytes()) {
        // RomDeinterleaveSmd and StorePlain may have stopped halfway, so the size and the whole
        // image are cleared again.
        RomSize = 0;
        DropFullImage();
        return 0;
    }

    SramPrepare(RomFilePath);
    SramLoad();

    // This pointer is used only before the machine is selected. SysSelectMachine may change
    // MdRomImage, which is why it is tested again afterwards and read afresh from there on.
    const u8* image = MdRomImage;
    u8 region = RomChooseRegion(RomGenesisRegionFlags(image), CountryOrder);
    SvpPresence = CartHasSvpMark(image) ? 1 : 0;
    PicoPresence = CartHasPicoMark(image) ? 1 : 0;
    memcpy(RomGameName, image + CartHeaderNameOffset, RomGameNameSize);
    RomSanitizeGameName();

    if (CountryAutoDetect) {
        // The same machine again keeps its buffers, so the loaded image stays.
        if (!SysSelectMachine(MachineMegaDrive, region, CurrentWaveFormat, 0) || !MdRomImage)
            return Fail(RomLoadErrorNoMemory);
    }
    RomCheckChecksum();
    SysHost.updateTitle();
    SysHost.sendMessengerStatus(1);
    PrepareMcdCartridge();
    CartGunOffsets(RomCrc32, &RomGunOffsetX, &RomGunOffsetY);
    return 1;
}

// ---- Master System family

static int LoadSmsBytes(u32* sizeOut) {
    *sizeOut = 0;
    if (!RomHasExtension(RomFilePath, ".zip")) {
        FILE* f = FileOpenRegular(RomFilePath, "rb");
        if (!f) return Fail(RomLoadErrorCannotOpen);
        StrCopy(RomLoadedPath, sizeof RomLoadedPath, RomFilePath);
        const int model = RomSmsFileModel(RomFilePath);
        if (model < 0) {
            fclose(f);
            return Fail(RomLoadErrorNotSms);
        }
        SmsModel = (u8)model;
        u32 size;
        // The limit leaves room for a copier header in front of a full-size image. The exact test
        // follows once the skip is known: SmsMaxImage + 512 bytes pass if 512 are skipped, while
        // SmsMaxImage + 100 with nothing skipped are refused.
        u8* block = ReadWholeFile(f, SmsMaxImage + CartSmdHeaderSize, &size);
        fclose(f);
        if (!block) return 0;
        u32 skip = CartSmsCopierSkip(size);
        if (size - skip > SmsMaxImage) {
            free(block);
            return Fail(RomLoadErrorTooLarge);
        }
        memcpy(MdRomImage, block + skip, size - skip);
        free(block);
        *sizeOut = size - skip;
        return 1;
    }

    FILE* f = FileOpenRegular(RomFilePath, "rb");
    if (!f) return Fail(RomLoadErrorCannotOpen);
    fclose(f);
    StrCopy(RomLoadedPath, sizeof RomLoadedPath, RomFilePath);
    char member[RomPathSize];
    bool gameGear;
    if (!RomZipMember(RomFilePath, false, member, sizeof member, &gameGear)) return FailNoMember();
    SmsModel = gameGear ? SmsModelGameGear : SmsModelMasterSystem;
    u32 size = ZipMemberSize(member, RomFilePath);
    if (size == 0) return Fail(RomLoadErrorZipExtract);
    u32 skip = CartSmsCopierSkip(size);
    if (size - skip > SmsMaxImage) return Fail(RomLoadErrorTooLarge);
    // Bytes to skip mean the member cannot be unpacked in place, so it goes through a block and is
    // copied without them.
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
    SramKind = SramKindNone;
    SramFileName[0] = 0;
    // Tested before the name is taken from the path, so a file that cannot be opened keeps the "NO
    // NAME" set above.
    FILE* probe = FileOpenRegular(RomFilePath, "rb");
    if (!probe) return Fail(RomLoadErrorCannotOpen);
    fclose(probe);
    // One byte more than the name, for the terminator, which is not copied: the memset below fills
    // the rest of RomGameName with zeros.
    char base[RomGameNameSize + 1];
    RomBaseName(RomFilePath, base, sizeof base);
    memset(RomGameName, 0, sizeof RomGameName);
    memcpy(RomGameName, base, strlen(base));
    RomSanitizeGameName();

    u32 size;
    if (!LoadSmsBytes(&size)) return 0;
    // LoadSmsBytes can succeed with 0 bytes when the skipped header was the whole file.
    if (size == 0) return Fail(RomLoadErrorEmpty);
    // From here RomSize is the size the mirroring returns, which need not be the file's.
    RomSize = CartSmsMirror(MdRomImage, size, SmsMaxImage);

    SramPrepareSms(RomFilePath, SmsModel);
    SramLoad();

    // The last byte of the Master System header, which ends the first 32 KB, holds the region
    // code. It is read after the mirroring, so MdRomImage is already in its final layout.
    u8 region = RomSmsChooseRegion(RomSmsRegionFlags(MdRomImage[0x7FFF]), CountryOrder);
    SmsApplyGameFlags(region);
    if (CountryAutoDetect) {
        if (!SysSelectMachine(MachineMasterSystem, region, CurrentWaveFormat, 0) || !MdRomImage)
            return Fail(RomLoadErrorNoMemory);
    }
    SysHost.updateTitle();
    SysHost.sendMessengerStatus(1);
    return 1;
}

// Splits a remembered path into a folder and a file name, and returns true only when both fit. The
// name is filled in even when the folder is refused.
bool RomDialogStart(const char* remembered, char* name, size_t nameSize, char* folder, size_t folderSize) {
    const char* file = RomNameStart(remembered);
    bool fits = StrCopy(name, nameSize, file);
    size_t n = (size_t)(file - remembered);
    if (!folderSize) return false;
    // The folder needs n characters and a terminator: if the name starts at offset 8, a folderSize
    // of 9 is enough, while 8 gives an empty folder and false. An overlong folder is emptied, not
    // cut, since a cut path would name another place.
    if (n >= folderSize) {
        folder[0] = 0;
        return false;
    }
    memcpy(folder, remembered, n);
    folder[n] = 0;
    return fits;
}
