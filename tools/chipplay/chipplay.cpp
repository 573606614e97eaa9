// chipplay: plays a VGM file through the sound chips and writes a WAV file.
//   chipplay IN.vgm OUT.wav [--rate 11025|22050|44100] [--hq 0|1] [--filter 0|1]
//                           [--overdrive 0|1] [--pal] [--max-frames N]
//   chipplay --table-crc     prints a checksum of every table the chips build, per rate, so
//                            that the native and the Windows builds can be compared
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "common/crc32.h"
#include "common/endian.h"
#include "common/file_replace.h"
#include "common/wav_header.h"
#include "md/md.h"
#include "sound/sound.h"
#include "sound/ym2413_internal.h"
#include "sound/ym2612_internal.h"
#include "vgm_player.h"

namespace {

// Turns a VGM file into a stereo WAV, or prints checksums of the chips' tables with --table-crc.
// main reads the whole input into memory, has VgmParseHeader check it, and only then begins the
// output file. VgmPlay calls write_frame after each frame, and the WavSink passed as its context
// carries the open file, the byte count and the failure flag between them. The WAV header is
// written twice: first as a placeholder, then with the final byte count, after which the file is
// committed or aborted.
struct WavSink {
    SafeWriteFile out;
    u32 dataBytes;
    bool failed;
};

bool write_frame(void* context) {
    WavSink* w = (WavSink*)context;
    u8 block[2112 * 4];
    u32 n = SndSamplesPerFrame;
    // Each entry is one stereo pair of four bytes. The largest frame is 44100 / 50 = 882 pairs, or
    // 3528 bytes, which fits the block; a higher output rate would need this bound checked again.
    for (u32 i = 0; i < n; i++) WriteLe32(block + 4 * i, SndFrameSamples[i]);
    if (fwrite(block, 4, n, w->out.file) != n) {
        // Returning false makes VgmPlay stop. The flag tells main that the stop was a failure,
        // since the frame limit ends playback too.
        w->failed = true;
        return false;
    }
    w->dataBytes += 4 * n;
    return true;
}

bool read_file(const char* path, std::vector<u8>& data) {
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    u8 buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
        data.insert(data.end(), buf, buf + n);
        if (data.size() > 0x10000000) break;  // 256 MB is no VGM
    }
    fclose(f);
    // The loop stops just past the limit, so this size test is what rejects an oversized file; one
    // of exactly 256 MB passes.
    return data.size() <= 0x10000000;
}

// Taking the table by reference keeps its array type, so sizeof covers the whole table. A pointer
// passed here would checksum only the pointer itself.
template <typename T>
u32 crc_of(u32 crc, const T& table) {
    return Crc32Update(crc, &table, sizeof table);
}

// Rebuilds the tables for 2 quality settings, 3 rates and 2 frame rates, giving 12 lines.
// SoundSuperHQ and SndSamplesPerFrame are set before the Init calls, the order VgmPlay uses too.
int print_table_crcs() {
    const u32 rates[3] = {11025, 22050, 44100};
    for (u32 hq = 0; hq < 2; hq++) {
        for (u32 r = 0; r < 3; r++) {
            for (u32 fps = 50; fps <= 60; fps += 10) {
                SoundSuperHQ = (u8)hq;
                SndSamplesPerFrame = rates[r] / fps;
                Ym2612Init(rates[r], fps == 50 ? 7600489 : 7670453, fps);
                u32 ym = crc_of(0, Ym2612LevelTable);
                ym = crc_of(ym, Ym2612SineTable);
                ym = crc_of(ym, Ym2612FreqTable);
                ym = crc_of(ym, Ym2612DetuneTable);
                ym = crc_of(ym, Ym2612LfoStepTable);
                ym = crc_of(ym, Ym2612PmTable);
                ym = crc_of(ym, Ym2612EgStepTable);
                ym = crc_of(ym, Ym2612LineTarget);
                ym = crc_of(ym, Ym2612LineOffset);
                ym = Crc32Update(ym, &Ym2612State.egTimerStep, 4);
                PsgInit(rates[r], fps == 50 ? 3546894 : 3579545, fps);
                u32 psg = crc_of(0, PsgVolumeTable);
                psg = crc_of(psg, PsgStepTable);
                psg = crc_of(psg, PsgLineTarget);
                Ym2413Init(rates[r], fps == 50 ? 3546894 : 3579545, fps);
                u32 opll = crc_of(0, Ym2413LevelTable);
                opll = crc_of(opll, Ym2413Waves);
                opll = crc_of(opll, Ym2413FreqTable);
                opll = crc_of(opll, Ym2413AttackCurve);
                opll = crc_of(opll, Ym2413KslTable);
                opll = crc_of(opll, Ym2413AttackSteps);
                opll = crc_of(opll, Ym2413DecaySteps);
                opll = crc_of(opll, Ym2413TremoloTable);
                opll = crc_of(opll, Ym2413LineTarget);
                opll = Crc32Update(opll, &Ym2413VibratoStep, 4);
                opll = Crc32Update(opll, &Ym2413TremoloStep, 4);
                SndSetFilterCoefficients(0, (float)(MixFmRate / 4), (float)MixFmRate);
                SndSetFilterCoefficients(1, (float)(MixFmRate / 3), (float)rates[r]);
                printf("hq %u rate %5u fps %u: ym2612 %08X psg %08X ym2413 %08X filters %d %d %d %d\n", hq,
                       rates[r], fps, ym, psg, opll, SndFmFilterCoefficients.k1, SndFmFilterCoefficients.k2,
                       SndOutputFilterCoefficients.k1, SndOutputFilterCoefficients.k2);
            }
        }
    }
    return 0;
}

int usage() {
    fprintf(stderr,
            "usage: chipplay IN.vgm OUT.wav [--rate 11025|22050|44100] [--hq 0|1] [--filter 0|1]\n"
            "                [--overdrive 0|1] [--pal] [--max-frames N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && !strcmp(argv[1], "--table-crc")) return print_table_crcs();
    if (argc < 3) return usage();
    // The defaults are 44100 Hz, high quality on, filter, overdrive and PAL off, and 60 * 60 * 30
    // = 108000 frames: 30 minutes at 60 frames per second, 36 at 50.
    VgmPlayOptions opt = {44100, 1, 0, 0, 0, 60u * 60u * 30u};
    for (int i = 3; i < argc; i++) {
        const char* a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!strcmp(a, "--pal")) {
            opt.pal = 1;
            continue;
        }
        if (!v) return usage();
        // Text that is no number gives 0: --rate then fails the check below, while --max-frames 0
        // still plays one frame, because VgmPlay tests the limit after counting.
        u32 n = (u32)strtoul(v, nullptr, 10);
        if (!strcmp(a, "--rate"))
            opt.outputRate = n;
        else if (!strcmp(a, "--hq"))
            opt.superHq = n & 1;
        else if (!strcmp(a, "--filter"))
            opt.filter = n & 1;
        else if (!strcmp(a, "--overdrive"))
            opt.overdrive = n & 1;
        else if (!strcmp(a, "--max-frames"))
            opt.maxFrames = n;
        else
            return usage();
        i++;
    }
    if (opt.outputRate != 11025 && opt.outputRate != 22050 && opt.outputRate != 44100) {
        fprintf(stderr, "chipplay: the rate must be 11025, 22050 or 44100\n");
        return 2;
    }
    std::vector<u8> data;
    if (!read_file(argv[1], data)) {
        fprintf(stderr, "chipplay: cannot read %s\n", argv[1]);
        return 1;
    }
    VgmInfo info;
    char error[256];
    if (!VgmParseHeader(data.data(), (u32)data.size(), &info, error, sizeof error)) {
        fprintf(stderr, "chipplay: %s: %s\n", argv[1], error);
        return 1;
    }
    WavSink sink = {};
    if (!FileReplaceBegin(&sink.out, argv[2])) {
        fprintf(stderr, "chipplay: cannot create %s\n", argv[2]);
        return 1;
    }
    u8 header[WavHeaderSize];
    // The length is not known yet, so a header with 0 data bytes holds the first 44 bytes; the
    // samples follow it, and the later seek to 0 overwrites it in place.
    WavFillHeader(header, opt.outputRate, 0);
    if (fwrite(header, 1, 44, sink.out.file) != 44) sink.failed = true;
    u32 frames = sink.failed ? 0 : VgmPlay(data.data(), (u32)data.size(), info, opt, write_frame, &sink);
    WavFillHeader(header, opt.outputRate, sink.dataBytes);
    if (!sink.failed &&
        (fseek(sink.out.file, 0, SEEK_SET) != 0 || fwrite(header, 1, 44, sink.out.file) != 44))
        sink.failed = true;
    // Commit is not tried once a write has failed. Both failure routes share the abort, which runs
    // only if sink.out.file is still set.
    if (sink.failed || !FileReplaceCommit(&sink.out)) {
        if (sink.out.file) FileReplaceAbort(&sink.out);
        fprintf(stderr, "chipplay: writing %s failed\n", argv[2]);
        return 1;
    }
    printf("%u frames, %u samples at %u Hz (%s, %s)\n", frames, sink.dataBytes / 4, opt.outputRate,
           info.usesYm2612 || !info.usesYm2413 ? "YM2612 + PSG" : "YM2413 + PSG",
           opt.superHq ? "high quality" : "direct");
    return 0;
}
