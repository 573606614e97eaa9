// What the disc readers reach outside themselves, as plain variables and no-ops, and an MP3
// decoder that hands out the file's bytes as PCM, so the seek and resampling paths run
// natively (the platform's decoder is not there).
#include <cstdio>
#include <cstring>

#include "common/types.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/disc/mp3.h"
#include "mcd/mcd_cdd.h"
#include "play/cart_load.h"
#include "play/config.h"

u8 CdDiscStatus;
u8 CDGMode;
decltype(DefaultDrive) DefaultDrive;
u8 CddReading;
CddStateRecord CddState;
decltype(RomFilePath) RomFilePath;
decltype(RomLoadedPath) RomLoadedPath;
alignas(256) decltype(CdSectorBuffer) CdSectorBuffer;
u8 CdSectorReady;
std::atomic<u8> CdSubcodePresent{0};

void CdReadAheadAbort() {}
void CdReadAheadWaitIdle() {}
void CdPostMessage(const char*) {}

static bool decoderOpen;

int Mp3OpenDecoder() {
    decoderOpen = Mp3TrackInfo.layer != 0;
    Mp3ResetResampler();
    return decoderOpen;
}
void Mp3CloseDecoder() { decoderOpen = false; }
void Mp3DecodeBytes(u8* destination, FILE* file, u32 n) {
    size_t got = decoderOpen && file ? fread(destination, 1, n, file) : 0;
    memset(destination + got, 0, n - got);
}
