// The no-machine state's initialisation (kept apart from the drawing, which needs nothing
// of the shell).
#include "common/zip/zip.h"
#include "session/session.h"
#include "session/settings.h"
#include "sound/mixer.h"
#include "video/noise.h"
#include "video/present.h"

static void LoadNoise() {
    u32 size = 0;
    u8* data = ZipExtractAlloc("STATIC_8.RAW", nullptr, &size);
    // Every line reads up to 640 levels from an offset below 16384.
    if (data && size < VidNoiseSize) {
        ZipFree(data);
        data = nullptr;
    }
    VidNoiseData = data;
    if (data) VidBuildGreyRamps(VidPixelFormat);
}

int VidStaticInit(u8 country, u8 waveFormat, int) {
    if (!VidNoiseData) LoadNoise();
    if (country == CountryUsa || country == CountryJapan)
        SysFrameRate = 60;
    else if (country == CountryEurope)
        SysFrameRate = 50;
    CurrentCountry = country;
    CurrentWaveFormat = waveFormat;
    SndOutputHost.release();
    SndOutputHost.init();
    return 1;
}
