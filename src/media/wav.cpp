// WAV recorder.
#include "media/wav.h"

#include "common/endian.h"
#include "common/strfmt.h"
#include "common/wav_header.h"
#include "media/recorder_dialog.h"
#include "shell/commands.h"
#include "shell/config.h"
#include "shell/sound_ring.h"
#include "sound/mixer.h"

FILE* WavFile = nullptr;
u32 WavDataBytes = 0;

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
        WavStop();
        CmdMessage(CmdTextWavStopped);
        return;
    }
    u8 block[2112 * 4];
    for (u32 i = 0; i < n; i++) WriteLe32(block + 4 * i, SndFrameSamples[i]);
    // Write errors are not reported: a full disk gives a short file, whose sizes say so.
    WavDataBytes += 4 * (u32)fwrite(block, 4, n, WavFile);
}

void WavStop() {
    if (!WavFile) return;
    u8 size[4];
    if (fseek(WavFile, 4, SEEK_SET) == 0) {
        WriteLe32(size, 36 + WavDataBytes);
        fwrite(size, 1, 4, WavFile);
    }
    if (fseek(WavFile, 40, SEEK_SET) == 0) {
        WriteLe32(size, WavDataBytes);
        fwrite(size, 1, 4, WavFile);
    }
    fclose(WavFile);
    WavFile = nullptr;
}
