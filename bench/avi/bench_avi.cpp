// Frames per second of the whole machine on the shared cartridge as mdrun runs it, with
// and without an AVI recording, the recorder's own time per frame on the main thread, and
// the encoder alone.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/strfmt.h"
#include "mars/mars.h"
#include "md/md.h"
#include "md/vdp/vdp.h"
#include "media/avi.h"
#include "play/config.h"
#include "session/input.h"
#include "shell/sys.h"
#include "sound/mixer.h"
#include "video/present.h"
#include "video/video.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int EncoderPasses = 15;
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

bool load(const char* path) {
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    memset(MdRomImage, 0, MdRomImageSize);
    RomSize = (u32)fread(MdRomImage, 1, MdRomImageSize, f);
    fclose(f);
    return RomSize > 0;
}

// What presenting does to the colour state, as mdrun does it between frames.
void consume_line_colors() {
    for (u32 i = 0; i < VdpLineColorRecords; i++) {
        if (!(VdpLineColors[i][0] & 0x03000000)) continue;
        VdpLineColorPtr = VdpLineColors[i];
        VidApplyLineColors(VidPixelFormat);
    }
    VdpLineColorPtr = VdpLineColors[0];
}

// The main thread's own processor time: what its waits and the other programs on the
// machine leave out of the wall clock.
double thread_seconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double)ts.tv_sec + ts.tv_nsec * 1e-9;
}

struct Times {
    double fps, recorder;  // recorder: microseconds per frame on the main thread
    double recorderCpu;    // of which its own processor time
};

Times run(int frames, const char* avi) {
    MdHardReset();
    for (int i = 0; i < 60; i++) {
        MdRunFrame();
        consume_line_colors();
    }
    if (avi) {
        if (!StrCopy(AVIFilesPath, sizeof AVIFilesPath, avi) || !AviOpen()) {
            fprintf(stderr, "bench_avi: cannot write %s\n", avi);
            exit(1);
        }
    }
    double render = 0, cpu = 0;
    auto t = Clock::now();
    for (int i = 0; i < frames; i++) {
        SysSkipRender = 0;
        MdRunFrame();
        for (s32& s : MdIoLineStamps) s -= (s32)MdLinesPerFrame;
        if (AviFile) {
            auto r = Clock::now();
            const double c = thread_seconds();
            AviAddAudio(SndFrameSamples, SndSamplesPerFrame * 4);
            AviRecordFrame();
            cpu += thread_seconds() - c;
            render += since(r);
        }
        consume_line_colors();
    }
    Times out = {frames / since(t), render * 1e6 / frames, cpu * 1e6 / frames};
    AviClose();
    return out;
}

// The encoder alone over frames recorded beforehand, each with its predictors: the best
// time per frame of several passes.
double encode_only(int frames) {
    MdHardReset();
    for (int i = 0; i < 60; i++) {
        MdRunFrame();
        consume_line_colors();
    }
    AviCodec* c = AviCodecInit();
    if (!c) return 0;
    AviCodec* saved = AviRecorder;
    AviRecorder = c;
    std::vector<std::vector<u16>> pictures;
    std::vector<std::array<u32, 8>> predictors;
    std::vector<u32> widths, heights;
    for (int i = 0; i < frames; i++) {
        MdRunFrame();
        s32 w = 0, h = 0;
        VidRenderFrameRgb555(AviGetFrameBuffer(), &w, &h);
        AviSetMotionPredictors((u32)w, (u32)h);
        const u16* px = AviGetFrameBuffer();
        pictures.emplace_back(px, px + AviFramePixels + 1);
        std::array<u32, 8> p;
        memcpy(p.data(), c->predictors, sizeof c->predictors);
        predictors.push_back(p);
        widths.push_back((u32)w);
        heights.push_back((u32)h);
        AviCodecEncodeFrame(c, c->output, (u32)w, (u32)h, i == 0);
        c->indexCount = 1;
        consume_line_colors();
    }
    // Each frame's best time over the passes: on a shared machine a pass is seldom left
    // alone from end to end, a single frame often is.
    std::vector<double> best((size_t)frames, 1e9);
    for (int pass = 0; pass < EncoderPasses; pass++) {
        for (int i = 0; i < frames; i++) {
            memcpy(AviCodecFrame(c), pictures[i].data(), pictures[i].size() * 2);
            memcpy(c->predictors, predictors[i].data(), sizeof c->predictors);
            auto t = Clock::now();
            AviCodecEncodeFrame(c, c->output, widths[i], heights[i], i == 0);
            best[(size_t)i] = std::min(best[(size_t)i], since(t));
            c->indexCount = 1;
        }
    }
    AviRecorder = saved;
    AviCodecFree(c);
    double sum = 0;
    for (double b : best) sum += b;
    return sum * 1e6 / frames;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? atoi(argv[1]) : 3000;
    CfgSetDefaults();
    Joystick1Type = Joystick2Type = 1;
    InpResetState();
    VidPixelFormat = VidPixelFormatRgb555;
    SysMachine = MachineMegaDrive;
    MdDeterministicReset = 1;
    CurrentWaveFormat = 2;
    MarsInstallMdLinks();
    if (!MdPowerOn(0, CurrentWaveFormat, 0)) return 1;
    const char* rom = DRAVIK_SHARED_DIR "/roms/mdtest.md";
    if (!load(rom)) {
        printf("%s: missing\n", rom);
        return 1;
    }
    if (argc > 2 && !strcmp(argv[2], "encoder")) {
        printf("encoder alone: %.1f us per frame (each of %d recorded frames at its best of %d passes)\n",
               encode_only(frames), frames, EncoderPasses);
        return 0;
    }
    if (argc > 2) AviEncodeWorkers = (u32)atoi(argv[2]);
    const char* tmp = getenv("TMPDIR");
    const std::string avi =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_avi_" + std::to_string((long)getpid()) + ".avi";
    // The best of three alternating runs each: the machine is shared.
    Times plain = {}, recorded = {};
    for (int k = 0; k < 3; k++) {
        Times a = run(frames, nullptr), b = run(frames, avi.c_str());
        if (a.fps > plain.fps) plain = a;
        if (b.fps > recorded.fps) recorded = b;
    }
    remove(avi.c_str());
    printf("%s, %d frames: %.0f fps without recording, %.0f fps recording AVI (%.0f %%)\n", rom, frames,
           plain.fps, recorded.fps, 100.0 * recorded.fps / plain.fps);
    printf(
        "per recorded frame: %.1f us on the main thread (render, predictors, hand-over, writes, waits), "
        "%.1f us of it its own processor time\n",
        recorded.recorder, recorded.recorderCpu);
    printf("encoder alone: %.1f us per frame (each of 300 recorded frames at its best of %d passes)\n",
           encode_only(300), EncoderPasses);
    MdFreeBuffers();
    return 0;
}
