// WAV recorder.
#include "media/wav.h"

#include "common/endian.h"
#include "common/strfmt.h"
#include "common/wav_header.h"
#include "media/recorder_dialog.h"
#include "session/session.h"
#include "session/settings.h"
#include "session/messages.h"
#include "sound/mixer.h"
#include "media/media_settings.h"

// "Запись WAV Окончена"
const char WavTextStopped[] = "\xC7\xE0\xEF\xE8\xF1\xFC WAV \xCE\xEA\xEE\xED\xF7\xE5\xED\xE0";
// "ОШИБКА Записи WAV!"
const char WavTextWriteError[] = "\xCE\xD8\xC8\xC1\xCA\xC0 \xC7\xE0\xEF\xE8\xF1\xE8 WAV!";

FILE* WavFile = nullptr;
u32 WavDataBytes = 0;

// A write of the running (or the last) recording failed.
static bool writeFailed = false;

// Writes both sizes and closes the file; false when a byte did not reach the file.
static bool Finish() {
    u8 size[4];
    bool ok = !ferror(WavFile);
    WriteLe32(size, 36 + WavDataBytes);
    ok = fseek(WavFile, 4, SEEK_SET) == 0 && fwrite(size, 1, 4, WavFile) == 4 && ok;
    WriteLe32(size, WavDataBytes);
    ok = fseek(WavFile, 40, SEEK_SET) == 0 && fwrite(size, 1, 4, WavFile) == 4 && ok;
    ok = fclose(WavFile) == 0 && ok;
    WavFile = nullptr;
    return ok;
}

bool WavStartFile(const char* path) {
    if (WavFile) WavStop();
    FILE* f = fopen(path, "wb");
    if (!f) return false;
    u8 header[WavHeaderSize];
    WavFillHeader(header, SndOutputRate(CurrentWaveFormat), 0);
    // The sizes stay 0 until the stop writes them.
    WriteLe32(header + 4, 0);
    if (fwrite(header, 1, sizeof header, f) != sizeof header) {
        fclose(f);
        return false;
    }
    WavFile = f;
    WavDataBytes = 0;
    writeFailed = false;
    return true;
}

bool WavStart() {
    static const RecorderDialog dialog = {"\xC7\xE0\xEF\xE8\xF1\xFC WAV",  // "Запись WAV"
                                          "WAV Files (*.WAV)\0*.wav\0", "wav"};
    char path[CfgPathSize];
    if (!RecorderSaveDialog(dialog, WAVFilesPath, path, sizeof path)) return false;
    StrCopy(WAVFilesPath, sizeof WAVFilesPath, path);
    return WavStartFile(path);
}

void WavWriteFrame() {
    if (!WavFile) return;
    const u32 n = SndSamplesPerFrame <= 2112 ? SndSamplesPerFrame : 2112;
    // The RIFF size (file length - 8) is the first to run out.
    if ((u64)WavDataBytes + 4 * n + 36 > 0xFFFFFFFFull) {
        CmdMessage(WavStop() ? WavTextStopped : WavTextWriteError);
        return;
    }
    u8 block[2112 * 4];
    for (u32 i = 0; i < n; i++) WriteLe32(block + 4 * i, SndFrameSamples[i]);
    const size_t written = fwrite(block, 4, n, WavFile);
    WavDataBytes += 4 * (u32)written;
    // A full disk stops the recording where the player sees it.
    if (written != n || ferror(WavFile)) {
        Finish();
        writeFailed = true;
        CmdMessage(WavTextWriteError);
    }
}

bool WavStop() {
    if (WavFile && !Finish()) writeFailed = true;
    return !writeFailed;
}
