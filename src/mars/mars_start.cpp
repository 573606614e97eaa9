// Bringing the 32X up when a game first reads its identification: buffers, the BIOS
// files or the built-in boot code, the per-game adjustments and the SH-2s' memory map.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "common/file_open.h"
#include "common/endian.h"
#include "cpu/m68k/m68k.h"
#include "mars/mars_internal.h"
#include "md/md.h"
#include "session/session.h"
#include "session/settings.h"
#include "session/messages.h"

#include "mars/mars_boot_code.inc"

u8* MarsFrameBuffer = nullptr;
u8* MarsSdram = nullptr;
u8* MarsBootArea = nullptr;
u8 MarsRomWritable = 0;
u8 MarsMissingBios = 0;
static void no_title() {}
MarsHostLinks MarsHost = {no_title};

namespace {

struct Patch {
    u32 offset;
    u16 value;
};
constexpr u32 kPatchEnd = 0xFFFFFFFF;
constexpr Patch kPatchRow4[] = {
    {0x029238, 0x4E71}, {0x029268, 0x4E71}, {0x029310, 0x4E71}, {0x35A722, 0x0009}, {0x35AE38, 0x0009},
    {0x39941A, 0x0009}, {0x399424, 0x0009}, {0x399412, 0xC208}, {kPatchEnd, 0},
};

enum : u32 { kRomWritable = 0x100, kCacheModel = 0x200 };
struct GameRow {
    u32 crc, biosFlags, builtInFlags;
    const Patch* patches;
};
constexpr GameRow kGameTable[12] = {
    {0x7A72C939, 24, 24, nullptr},
    {0xD0B0B842, 42, 42, nullptr},
    {0x41D63572, 42, 42, nullptr},
    {0x6B7994AA, 40, 40, kPatchRow4},
    {0x0BC7018D, 48, 48, nullptr},
    {0xE78A4D28, 64, 64, nullptr},
    {0x60C49E4D, 60, 60, nullptr},
    {0x8EB7CD2C, kRomWritable, kRomWritable, nullptr},
    {0x773C0A85, 50, 78, nullptr},
    {0x211085CE, 50, 78, nullptr},
    {0xD1A60A47, kCacheModel, kCacheModel, nullptr},
    {0x8F7260FB, kCacheModel, kCacheModel, nullptr},
};

void free_block(u8*& p) {
    free(p);
    p = nullptr;
}

// The BIOS file of one setting: `size` bytes into `to`. A file shorter than that (empty,
// cut) would boot zeros: it counts as missing, and the player is told which setting it is.
bool read_bios(const char* path, u8* to, u32 size, const char* label) {
    if (!path[0]) return false;
    FILE* f = FileOpenRegular(path, "rb");
    if (!f) return false;
    size_t n = fread(to, 1, size, f);
    fclose(f);
    if (n == size) return true;
    // "Install the <label> BIOS (<size> bytes) in Options=>Settings=>32X"
    OsdMessage(
        "\xD3\xF1\xF2\xE0\xED\xEE\xE2\xE8\xF2\xE5 BIOS %s (%u \xE1\xE0\xE9\xF2) \xE2 "
        "\xCE\xEF\xF6\xE8\xE8=>\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8=>32X",
        label, (unsigned)size);
    return false;
}

void copy_words(u8* to, const u16* words, u32 count) {
    for (u32 i = 0; i < count; i++) WriteBe16(to + 2 * i, words[i]);
}

}  // namespace

// The built-in boot code into MarsBootArea (also used when a BIOS file is missing).
static void MarsWriteBuiltInBoot(u8* area) {
    memset(area, 0, MarsBootAreaSize);
    for (u32 i = 1; i < 48; i++) WriteBe32(area + 4 * i, 0x880200 + 6 * (i - 1));
    copy_words(area + 0xC0, kMarsBootM68k, sizeof kMarsBootM68k / 2);
    copy_words(area + MarsBootMasterOffset, kMarsBootMaster, sizeof kMarsBootMaster / 2);
    copy_words(area + MarsBootSlaveOffset, kMarsBootSlave, sizeof kMarsBootSlave / 2);
}

void MarsFreeBuffers() {
    free_block(MarsFrameBuffer);
    free_block(MarsSdram);
    free_block(MarsBootArea);
    for (u32 r : {0x02u, 0x06u, 0x22u, 0x26u}) Sh2SetDirect(r, nullptr, nullptr, 0);
    MarsMapFrameBuffer();
    MarsFetchMemory = {};
    Sh2FetchChanged();
    M68kMapChanged(M68kMapMegaDrive);  // the boot area and the ROM windows are gone
}

static void MarsApplyGameTable(u8 missing) {
    MarsRomWritable = 0;
    MarsSliceCycles = Fast32XTiming ? 32 : 78;
    Sh2CacheDisable();
    for (const GameRow& row : kGameTable) {
        if (row.crc != RomCrc32) continue;
        u32 flags = missing ? row.builtInFlags : row.biosFlags;
        if (flags & 0xFF) MarsSliceCycles = flags & 0xFF;
        if (flags & kRomWritable) MarsRomWritable = 1;
        if (flags & kCacheModel) Sh2CacheEnable();
        for (const Patch* p = row.patches; p && p->offset != kPatchEnd; p++)
            if (p->offset + 2 <= MdRomImageSize) WriteBe16(MdRomImage + p->offset, p->value);
        return;
    }
}

int MarsStart() {
    MarsFreeBuffers();
    MarsFrameBuffer = static_cast<u8*>(calloc(MarsFrameBufferSize, 1));
    MarsSdram = static_cast<u8*>(calloc(MarsSdramSize, 1));
    MarsBootArea = static_cast<u8*>(calloc(MarsBootAreaSize, 1));
    if (!MarsFrameBuffer || !MarsSdram || !MarsBootArea) {
        // Inside a 68000 read: the 32X stays off and the game sees no adapter.
        MarsFreeBuffers();
        MarsState = MarsStateOff;
        OsdMessage(
            "32X: \xED\xE5 \xF5^\xE0\xF2\xE0\xE5\xF2 \xEF\xE0\xEC\xFF\xF2\xE8");  // "32X: не х^атает памяти"
        return 0;
    }
    MarsMissingBios = 7;
    if (!NetActive) {
        // Named as the settings page labels them.
        if (read_bios(Mars32XM68KBIOS, MarsBootArea, 0x100, "M68K")) MarsMissingBios &= (u8)~1;
        if (read_bios(Mars32XMSH2BIOS, MarsBootArea + MarsBootMasterOffset, 0x800, "Master"))
            MarsMissingBios &= (u8)~2;
        if (read_bios(Mars32XSSH2BIOS, MarsBootArea + MarsBootSlaveOffset, 0x400, "Slave"))
            MarsMissingBios &= (u8)~4;
    }
    // One file missing: the built-in code for all three, which belong together.
    if (MarsMissingBios) MarsWriteBuiltInBoot(MarsBootArea);
    // The map first: the game table may switch the cache model into it.
    MarsInstallSh2Map();
    if (SysMachine == MachineMegaDrive) MarsApplyGameTable(MarsMissingBios);
    PwmCycle = 0;
    PwmSetup();
    MarsResetRegisters();
    MarsState = MarsStateStarted;
    MarsBuildColourTable();
    Sh2InstallIdleLoops();
    MarsFetchMemory = {MarsBootArea + MarsBootMasterOffset, MarsBootArea + MarsBootSlaveOffset, MdRomImage,
                       MarsSdram};
    Sh2FetchChanged();
    Sh2SliceEnd = Sh2WatchdogSliceEnd;
    if (MdRomImage) memcpy(MarsBootArea + 0x46C, MdRomImage + 0x400, 0x400);
    MarsHost.started();
    return 1;
}
