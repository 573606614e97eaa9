// Screenshots: capture, run-length TGA packing, TGA and BMP files, numbered names.
#include "media/screenshot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/endian.h"
#include "common/file_open.h"
#include "common/file_replace.h"
#include "common/rom_names.h"
#include "common/strfmt.h"
#include "session/session.h"
#include "session/messages.h"
#include "sound/mixer.h"
#include "video/video.h"
#include "media/media_settings.h"
#include "video/display_settings.h"

bool (*ShotCaptureDisplay)(ShotPicture* picture) = nullptr;
// The game picture as ShotRenderGame takes it from the video output.
static u16 game_frame[ShotFrameLines * ShotFrameWidth];

// "Неверная Папка Скринов"
const char ShotTextBadFolder[] =
    "\xCD\xE5\xE2\xE5\xF0\xED\xE0\xFF \xCF\xE0\xEF\xEA\xE0 \xD1\xEA\xF0\xE8\xED\xEE\xE2";
// "Скриншот BMP сделан"
const char ShotTextBmpDone[] = "\xD1\xEA\xF0\xE8\xED\xF8\xEE\xF2 BMP \xF1\xE4\xE5\xEB\xE0\xED";
// "Скриншот TGA сделан"
const char ShotTextTgaDone[] = "\xD1\xEA\xF0\xE8\xED\xF8\xEE\xF2 TGA \xF1\xE4\xE5\xEB\xE0\xED";
// "Скриншот RAW TGA сделан"
const char ShotTextRawTgaDone[] = "\xD1\xEA\xF0\xE8\xED\xF8\xEE\xF2 RAW TGA \xF1\xE4\xE5\xEB\xE0\xED";
const char ShotTextDiskFull[] = "ERROR: Disk Full?";

namespace {

// "Неизв. CD"
const char unknown_cd[] = "\xCD\xE5\xE8\xE7\xE2. CD";

bool same(const u8* a, const u8* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// Anything at the name keeps its number, a folder or a FIFO as well (looked at, not opened).
bool name_taken(const char* path) { return FileAtName(path) != FileAtNothing; }

// One 24-bit pixel of an RGB555 one, at most 0xF8 per channel before the brightening.
void from_rgb555(u16 p, u8* out) {
    out[0] = (u8)((p & 31) * 8);
    out[1] = (u8)(((p >> 5) & 31) * 8);
    out[2] = (u8)(((p >> 10) & 31) * 8);
    ShotApplyBrightness(out);
}

bool write_all(FILE* f, const void* data, size_t n) { return fwrite(data, 1, n, f) == n; }

}  // namespace

void ShotApplyBrightness(u8* pixel) {
    if (Brighten != 1) return;
    for (u32 i = 0; i < 3; i++) pixel[i] = (u8)(pixel[i] + pixel[i] / 32);
}

u32 ShotPackTgaRle(const u8* pixels, u8* output, s32 width, s32 height) {
    if (width <= 0 || height <= 0) return 0;
    const u64 raw = (u64)width * (u64)height * 3;
    if (raw <= 400) return 0;
    const u64 limit = raw - 400;
    u64 size = 0;
    for (s32 y = 0; y < height; y++) {
        const u8* row = pixels + (size_t)y * (size_t)width * 3;
        s32 x = 0;
        while (x < width) {
            const u8* p = row + (size_t)x * 3;
            s32 run = 1;
            while (x + run < width && run < 128 && same(p, p + (size_t)run * 3)) run++;
            if (run >= 2) {
                output[size++] = (u8)(0x80 + run - 1);
                memcpy(output + size, p, 3);
                size += 3;
                x += run;
            } else {
                // A raw packet ends before the first pixel equal to its predecessor: that
                // pixel starts the next packet.
                s32 count = 1;
                while (x + count < width && count < 128 &&
                       !same(p + (size_t)(count - 1) * 3, p + (size_t)count * 3))
                    count++;
                output[size++] = (u8)(count - 1);
                memcpy(output + size, p, (size_t)count * 3);
                size += (u64)count * 3;
                x += count;
            }
            // A packet is at most 385 bytes: the output can never overflow.
            if (size > limit) return 0;
        }
    }
    return (u32)size;
}

void ShotDisplaySize(s32* width, s32* height) {
    if (D3dActive) {
        const u8* size = FullScreen ? DResolution : DWindowSize;
        *height = (s32)(size[0] | (size[1] << 8));
        *width = (s32)(size[2] | (size[3] << 8));
    } else if (CurrentRenderMode == 0) {
        *width = 320;
        *height = 240;
    } else {
        *width = 640;
        *height = 480;
    }
}

void ShotCompactRows(u8* pixels, s32 width, s32 height, size_t stride) {
    const size_t row = (size_t)width * 3;
    if (stride == row) return;
    for (s32 y = 1; y < height; y++) memmove(pixels + (size_t)y * row, pixels + (size_t)y * stride, row);
}

void ShotScaleRow640(const u8* row, s32 width, u8* out) {
    if (width == 256) {
        // P, Q -> P, P, the average, Q, Q: 256 pixels become 640.
        for (s32 x = 0; x < 256; x += 2) {
            const u8* p = row + x * 3;
            const u8* q = p + 3;
            u8* o = out + (size_t)(x / 2 * 5) * 3;
            memcpy(o, p, 3);
            memcpy(o + 3, p, 3);
            for (u32 c = 0; c < 3; c++) o[6 + c] = (u8)((p[c] + q[c]) / 2);
            memcpy(o + 9, q, 3);
            memcpy(o + 12, q, 3);
        }
        return;
    }
    // Each pixel twice; a narrower picture leaves the rest black.
    memset(out, 0, 640 * 3);
    for (s32 x = 0; x < width && x < 320; x++) {
        memcpy(out + (size_t)x * 6, row + x * 3, 3);
        memcpy(out + (size_t)x * 6 + 3, row + x * 3, 3);
    }
}

bool ShotRenderGame(u8 mode, ShotPicture* picture) {
    picture->pixels = nullptr;
    picture->width = picture->height = 0;
    s32 w = 0, h = 0;
    VidRenderFrameRgb555(game_frame, &w, &h);
    if (w <= 0 || w > ShotFrameWidth || h <= 0 || h > ShotFrameLines) return false;
    const bool scaled = mode == 1;
    const s32 ow = scaled ? 640 : w, oh = scaled ? 480 : h;
    u8* out = (u8*)malloc((size_t)ow * (size_t)oh * 3);
    if (!out) return false;
    u8 line[ShotFrameWidth * 3];
    for (s32 oy = 0; oy < oh; oy++) {
        // 240 lines fill 480 by repeating each row.
        const s32 sy = scaled && h == 240 ? oy / 2 : oy < h ? oy : h - 1;
        const u16* src = game_frame + (size_t)sy * (size_t)w;
        for (s32 x = 0; x < w; x++) from_rgb555(src[x], line + x * 3);
        u8* dst = out + (size_t)(oh - 1 - oy) * (size_t)ow * 3;  // bottom-up
        if (scaled)
            ShotScaleRow640(line, w, dst);
        else
            memcpy(dst, line, (size_t)w * 3);
    }
    picture->pixels = out;
    picture->width = ow;
    picture->height = oh;
    return true;
}

void ShotGameName(char* name, size_t size) {
    if (!size) return;
    name[0] = 0;
    if (SysMachine == MachineMegaCd) {
        size_t n = 0;
        while (n < RomGameNameSize && RomGameName[n]) n++;
        while (n > 0 && RomGameName[n - 1] == ' ') n--;
        if (n <= 1) {
            StrCopy(name, size, unknown_cd);
        } else {
            if (n >= size) n = size - 1;
            memcpy(name, RomGameName, n);
            name[n] = 0;
        }
    } else {
        RomBaseName(RomLoadedPath, name, size);
        // No game of its own (the Master System over an empty cartridge space): the machine.
        if (!name[0] && SysMachine == MachineMasterSystem)
            StrCopy(name, size, SmsModel == SmsModelGameGear ? "GameGear" : "Master System");
    }
    StrSanitizeFileName(name);
}

bool ShotFileName(char* path, size_t size, const char* folder, const char* game, const char* ext,
                  bool (*exists)(const char* path)) {
    for (int n = 0; n < 1000; n++) {
        if (!StrFormat(path, size, "%s\\%s%3.3d.%s", folder, game, n, ext)) return false;
        if (!exists(path)) return true;
    }
    return true;  // all taken: number 999 is overwritten
}

bool ShotWriteFile(const char* path, u8 type, const ShotPicture& picture, const char** message) {
    const s32 w = picture.width, h = picture.height;
    const size_t raw = (size_t)w * (size_t)h * 3;
    // Through a temporary file: a failed write leaves no cut picture, and the last number
    // (overwritten when all are taken) keeps its old one.
    SafeWriteFile rf;
    if (!FileReplaceBegin(&rf, path)) {
        *message = ShotTextBadFolder;
        return false;
    }
    FILE* f = rf.file;
    bool ok = true;
    if (type >= 2) {
        // Rows are padded to 4 bytes, as the format wants for every width.
        const size_t row = (size_t)w * 3, stride = (row + 3) & ~(size_t)3;
        u8 header[54] = {};
        header[0] = 'B';
        header[1] = 'M';
        WriteLe32(header + 2, (u32)(stride * (size_t)h + 54));
        WriteLe32(header + 10, 54);
        WriteLe32(header + 14, 40);
        WriteLe32(header + 18, (u32)w);
        WriteLe32(header + 22, (u32)h);
        WriteLe16(header + 26, 1);
        WriteLe16(header + 28, 24);
        ok = write_all(f, header, sizeof header);
        static const u8 pad[3] = {};
        for (s32 y = 0; y < h && ok; y++)
            ok = write_all(f, picture.pixels + (size_t)y * row, row) && write_all(f, pad, stride - row);
        *message = ShotTextBmpDone;
    } else {
        u8* packed = type == 0 ? (u8*)malloc(raw) : nullptr;
        const u32 packedSize = packed ? ShotPackTgaRle(picture.pixels, packed, w, h) : 0;
        u8 header[18] = {};
        header[2] = packedSize ? 10 : 2;
        WriteLe16(header + 12, (u16)w);
        WriteLe16(header + 14, (u16)h);
        header[16] = 24;
        ok = write_all(f, header, sizeof header);
        if (packedSize)
            ok = ok && write_all(f, packed, packedSize);
        else
            ok = ok && write_all(f, picture.pixels, raw);
        free(packed);
        static const u8 footer[26] = {0,   0,   0,   0,   0,   0,   0,   0,   'T', 'R', 'U', 'E', 'V',
                                      'I', 'S', 'I', 'O', 'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0};
        ok = ok && write_all(f, footer, sizeof footer);
        *message = type == 0 ? ShotTextTgaDone : ShotTextRawTgaDone;
    }
    if (ok)
        ok = FileReplaceCommit(&rf);
    else
        FileReplaceAbort(&rf);
    if (!ok) *message = ShotTextDiskFull;
    return ok;
}

namespace {
// The game picture rendered at the start of the present that ends the countdown.
ShotPicture held = {};
}  // namespace

void ShotPrepare() {
    if (ShotRequest != 1 || ScreenshotMode == 0 || SysMachine == MachineNone) return;
    free(held.pixels);
    if (!ShotRenderGame(ScreenshotMode, &held)) held = {};
}

void ShotTake() {
    if (!ShotRequest) return;
    if (--ShotRequest != 0 || SysMachine == MachineNone) return;
    char game[RomPathSize];
    ShotGameName(game, sizeof game);
    // The capture can take long enough to underrun the sound.
    SndOutputHost.silence();
    ShotPicture picture = {};
    bool captured;
    if (ScreenshotMode == 0) {
        captured = ShotCaptureDisplay && ShotCaptureDisplay(&picture);
    } else if (held.pixels) {
        picture = held;
        held = {};
        captured = true;
    } else {
        captured = ShotRenderGame(ScreenshotMode, &picture);
    }
    if (!captured) {
        free(picture.pixels);
        return;
    }
    char path[CfgPathSize];
    const char* message = ShotTextBadFolder;
    if (ShotFileName(path, sizeof path, ScreenshotPath, game, ScreenshotType <= 1 ? "tga" : "bmp",
                     name_taken))
        ShotWriteFile(path, ScreenshotType, picture, &message);
    CmdMessage(message);
    free(picture.pixels);
}
