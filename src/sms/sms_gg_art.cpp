// The Game Gear's border picture from the archive built into the program, its colours
// converted for the display's pixel format.
#include <cstring>

#include "common/zip/zip.h"
#include "md/vdp/vdp.h"
#include "session/session.h"
#include "sms/sms.h"
#include "sms/sms_internal.h"

u8* SmsGgArtBuffer;

namespace {
// What the border shows when the picture cannot be extracted: colour 32 everywhere.
u8 blank_art[SmsGgArtSize];
}  // namespace

u8* SmsGgArtRow(u32 row) {
    u8* art = SmsGgArtBuffer ? SmsGgArtBuffer : blank_art;
    return art + SmsGgArtHeader + (row < 240 ? row : 239) * 320;
}

void SmsLoadGgArt() {
    SmsFreeGgArt();
    if (SysMachine != MachineMasterSystem || SmsModel != SmsModelGameGear) return;
    u32 size = 0;
    u8* art = ZipExtractAlloc("gg_nor.all", nullptr, &size);
    if (art && size < SmsGgArtSize) {
        ZipFree(art);
        art = nullptr;
    }
    u32* normal = VdpColorTables[0];
    if (!art) {
        // No picture: a black border.
        for (u32 i = 32; i < 64; i++) normal[i] = 0;
        memset(blank_art, 0x20, sizeof blank_art);
        return;
    }
    const u8 format = VidPixelFormat;
    u32 colours[32];
    for (u32 i = 0; i < 32; i++) {
        const u8* rgb = art + 128 + 3 * i;
        const u32 c = SmsRgbToHost(rgb[0], rgb[1], rgb[2], format);
        colours[i] = c | (c << 16);
    }
    memcpy(art, colours, sizeof colours);
    for (u32 i = SmsGgArtHeader; i < SmsGgArtSize; i++) art[i] |= 0x20;
    for (u32 i = 0; i < 32; i++) normal[32 + i] = colours[i];
    SmsGgArtBuffer = art;
}

void SmsFreeGgArt() {
    if (SmsGgArtBuffer) ZipFree(SmsGgArtBuffer);
    SmsGgArtBuffer = nullptr;
}
