// The MP3 header scan over small made-up files, and over files made by lame at test time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/told_messages.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/disc/mp3.h"

namespace {

// MPEG-1 layer III, 128 kbit/s, 44.1 kHz, stereo.
const u8 kHeader[4] = {0xFF, 0xFB, 0x90, 0x00};

// Xing and VBRI fields are stored most significant byte first, so the tests build them with this.
// It writes four bytes at p, and the caller must have sized the buffer for them.
void Be32(u8* p, u32 v) {
    p[0] = (u8)(v >> 24);
    p[1] = (u8)(v >> 16);
    p[2] = (u8)(v >> 8);
    p[3] = (u8)v;
}

// The size goes into four bytes of seven bits each, highest first, and leaves out the ten-byte
// header: 4096 becomes 0, 0, 32, 0 and the returned vector holds 4106 bytes. A footer announced in
// the flags is not appended; the caller adds it.
std::vector<u8> Id3(u8 version, u32 size, u8 flags = 0) {
    std::vector<u8> t = {'I', 'D', '3', version, 0, flags};
    for (int s = 21; s >= 0; s -= 7) t.push_back((u8)((size >> s) & 0x7F));
    t.resize(10 + size, 0);
    return t;
}

// Writes bits of the header starting bit offset `shift` into byte `at`.
void PutShifted(std::vector<u8>& b, size_t at, int shift, const u8* header) {
    u32 h = (u32)header[0] << 24 | header[1] << 16 | header[2] << 8 | header[3];
    for (int i = 0; i < 32; i++) {
        size_t bit = at * 8 + shift + i;
        // Bits are only ever set, so the target bytes must be zero beforehand. With at 10 and
        // shift 3 the first bit is bit 83, mask 0x10 of byte 10, and the header ends in byte 14.
        if (h >> (31 - i) & 1) b[bit / 8] |= (u8)(0x80 >> (bit % 8));
    }
}

TEST(Mp3Info, MeasuresMadeUpFiles) {
    struct Case {
        const char* name;
        std::vector<u8> file;
        int found;
        u32 dataOffset, sectorCount;
        u8 version, layer, channels;
        u16 bitrate;
        u32 rate;
    };
    std::vector<Case> cases;
    {
        // 128 kbit/s is 16000 bytes a second and a second is 75 sectors, so 1600000 bytes give 100
        // seconds, or 7500 sectors.
        std::vector<u8> f(1600000, 0);
        memcpy(f.data(), kHeader, 4);
        cases.push_back({"constant rate", f, 1, 0, 7500, 1, 3, 2, 128, 44100});
    }
    {
        std::vector<u8> f(5000, 0);
        memcpy(f.data(), kHeader, 4);
        // In MPEG-1 stereo the Xing mark follows the 4 header bytes and 32 bytes of side
        // information. Its flags come next, where bit 0 announces a frame count, and then the
        // count itself.
        memcpy(&f[36], "Xing", 4);
        Be32(&f[40], 1);
        Be32(&f[44], 3000);
        // A frame holds 1152 samples and a sector 588 sample pairs: 3000 * 1152 / 588 is 5877 once
        // rounded down. The size of the file plays no part here.
        cases.push_back({"Xing", f, 1, 0, 5877, 1, 3, 2, 128, 44100});
        f[43] = 0;  // no frame count in the flags: the bitrate decides
        cases.push_back({"Xing without frames", f, 1, 0, 5000 * 75 / 16000, 1, 3, 2, 128, 44100});
    }
    {
        std::vector<u8> f(5000, 0);
        memcpy(f.data(), kHeader, 4);
        memcpy(&f[37], "VBRI", 4);
        // The VBRI frame count lies 14 bytes after the mark, and 300 frames round down to 587
        // sectors.
        Be32(&f[37 + 14], 300);
        cases.push_back({"VBRI one byte later", f, 1, 0, 300 * 1152 / 588, 1, 3, 2, 128, 44100});
    }
    {
        // MPEG-2 layer III 64 kbit/s 22050 Hz mono, Xing 9 + 4 bytes in.
        const u8 h[4] = {0xFF, 0xF3, 0x80, 0xC0};
        std::vector<u8> f(4000, 0);
        memcpy(f.data(), h, 4);
        memcpy(&f[13], "Xing", 4);
        Be32(&f[17], 1);
        Be32(&f[21], 1000);
        // An MPEG-2 layer III frame holds 576 samples, and at 22050 Hz a sector lasts 294 of them,
        // hence 1959 sectors.
        cases.push_back({"MPEG-2 mono Xing", f, 1, 0, 1000 * 576 / 294, 2, 3, 1, 64, 22050});
    }
    {
        std::vector<u8> f = Id3(3, 4096);
        f.resize(f.size() + 20000, 0);
        memcpy(&f[4106], kHeader, 4);
        // The expected length is taken from the whole file with its tag: 24106 * 75 / 16000 gives
        // 112 sectors, where the 20000 bytes after the tag alone would give 93.
        cases.push_back({"ID3v2.3 tag", f, 1, 4106, (u32)f.size() * 75 / 16000, 1, 3, 2, 128, 44100});
    }
    {
        std::vector<u8> f = Id3(4, 100, 0x10);  // footer: 10 more
        f.resize(f.size() + 10 + 3000, 0);
        memcpy(&f[120], kHeader, 4);
        cases.push_back(
            {"ID3v2.4 tag with footer", f, 1, 120, (u32)f.size() * 75 / 16000, 1, 3, 2, 128, 44100});
    }
    {
        std::vector<u8> f(3000, 0);
        PutShifted(f, 10, 3, kHeader);
        // The offset expected for a frame that starts inside a byte is the byte holding its first
        // bit, here 10.
        cases.push_back({"frame off the byte grid", f, 1, 10, 3000 * 75 / 16000, 1, 3, 2, 128, 44100});
    }
    {
        std::vector<u8> f(3000, 0);
        // Chosen so that no sync one bit later makes a valid frame either.
        const u8 bad[][4] = {{0xFF, 0xEB, 0x90, 0x00},   // version 01
                             {0xFF, 0xE1, 0x90, 0x00},   // layer 00
                             {0xFF, 0xE3, 0xF0, 0x00},   // bitrate 15
                             {0xFF, 0xE3, 0x0C, 0x00}};  // free bitrate, rate index 3
        for (int i = 0; i < 4; i++) memcpy(&f[100 * i], bad[i], 4);
        memcpy(&f[2000], kHeader, 4);
        cases.push_back({"invalid frames skipped", f, 1, 2000, 3000 * 75 / 16000, 1, 3, 2, 128, 44100});
    }
    // With every bit set the sync pattern matches everywhere, but the bitrate index reads 15, so
    // each candidate has to be refused.
    cases.push_back({"no valid frame", std::vector<u8>(3000, 0xFF), 0, 0, 0, 0, 0, 0, 0, 0});
    {
        std::vector<u8> f(6000, 0);
        // The file goes on well beyond this frame, so it is the limit of the search and not the
        // end of the data that hides it. The frame at 2000 in the earlier case is still within
        // reach.
        memcpy(&f[2941], kHeader, 4);
        cases.push_back({"frame past the search", f, 0, 0, 0, 0, 0, 0, 0, 0});
    }
    {
        std::vector<u8> f = Id3(3, 0);
        f[6] = f[7] = f[8] = f[9] = 0x7F;  // a tag of 256 MB in a file of 3000 bytes
        f.resize(3000, 0);
        // A valid frame inside the claimed tag: finding it would mean the tag's size had been
        // ignored.
        memcpy(&f[20], kHeader, 4);
        cases.push_back({"tag past the end", f, 0, 0, 0, 0, 0, 0, 0, 0});
    }
    {
        std::vector<u8> f(5000, 0);
        memcpy(f.data(), kHeader, 4);
        memcpy(&f[36], "Xing", 4);
        Be32(&f[40], 1);
        // 4000000 * 1152 is 4608000000, over the 4294967296 that 32 bits can count. The true
        // quotient is 7836734 sectors, and the result expected is the cap.
        Be32(&f[44], 4000000);  // x 1152 passes 32 bits
        cases.push_back({"frame count past 32 bits", f, 1, 0, Mp3MaxSectors, 1, 3, 2, 128, 44100});
    }
    for (const Case& k : cases) {
        // The fill makes leftovers visible. Refused files are compared field by field too, so a
        // refusal must leave these fields zero rather than untouched.
        memset(&Mp3TrackInfo, 0x55, sizeof Mp3TrackInfo);
        ASSERT_EQ(Mp3ReadInfoBytes(k.file.data(), (u32)k.file.size()), k.found) << k.name;
        const Mp3TrackInfoRecord& i = Mp3TrackInfo;
        EXPECT_EQ(i.dataOffset, k.dataOffset) << k.name;
        EXPECT_EQ(i.sectorCount, k.sectorCount) << k.name;
        EXPECT_EQ(i.version, k.version) << k.name;
        EXPECT_EQ(i.layer, k.layer) << k.name;
        EXPECT_EQ(i.channels, k.channels) << k.name;
        EXPECT_EQ(i.bitrate, k.bitrate) << k.name;
        EXPECT_EQ(i.sampleRate, k.rate) << k.name;
    }
}

TEST(Mp3Info, UnknownTagVersionSearchesInsideTheTag) {
    // The file ends where its tag does, at byte 2010. If the tag were skipped by its size there
    // would be nothing left to search, so a hit at 100 shows that the search began inside it.
    std::vector<u8> f = Id3(5, 2000);
    memcpy(&f[100], kHeader, 4);
    CdShowMessages();  // what was said before
    ToldMessages told;
    ASSERT_EQ(Mp3ReadInfoBytes(f.data(), (u32)f.size()), 1);
    EXPECT_EQ(Mp3TrackInfo.dataOffset, 100u);
    EXPECT_TRUE(told.texts().empty());  // the message waits for the main thread's frame
    CdShowMessages();
    EXPECT_EQ(told.texts(), std::vector<std::string>{"Unknown ID3 Tag"});
}

TEST(Mp3Info, SeekOffsetsUseTheFirstFrameRate) {
    std::vector<u8> f(1600000, 0);
    memcpy(f.data() + 0, kHeader, 4);
    ASSERT_EQ(Mp3ReadInfoBytes(f.data(), (u32)f.size()), 1);
    struct Case {
        u32 start, lba, offset;
    };
    // 75 sectors past the start are one second, 16000 bytes. A position before the start gives 0,
    // and one far past the end gives the file's size; on the way there 0xFFFFFF * 16000 no longer
    // fits 32 bits.
    const Case cases[] = {{1000, 1000, 0}, {1000, 1075, 16000}, {1000, 900, 0}, {0, 0xFFFFFF, 1600000}};
    for (const Case& k : cases) EXPECT_EQ(Mp3SectorOffset(k.start, k.lba), k.offset) << k.lba;
}

// The process id keeps test programs running side by side apart. Within one process each call
// returns the same folder, and mkdir -p accepts that it exists.
std::string Dir() {
    std::string d = std::string(DRAVIK_BINARY_DIR) + "/mp3_info_test." + std::to_string(getpid());
    std::system(("mkdir -p '" + d + "'").c_str());
    return d;
}

TEST(Mp3Info, LongFileIsMeasuredIn64Bits) {
    std::string path = Dir() + "/long.mp3";
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    fwrite(kHeader, 1, 4, f);
    fclose(f);
    // The size times 75 is about 322 thousand million, so the product needs 64 bits. The quotient,
    // 20132658 sectors, is then held to the cap.
    ASSERT_EQ(truncate(path.c_str(), 0xFFFFFF00ll), 0);  // sparse: no room taken
    ASSERT_EQ(Mp3ReadInfo(path.c_str()), 1);
    EXPECT_EQ(Mp3TrackInfo.fileSize, 0xFFFFFF00u);
    EXPECT_EQ(Mp3TrackInfo.sectorCount, (u32)Mp3MaxSectors);
    remove(path.c_str());
}

// Files lame makes: constant rate, variable rate with its Xing header, a tag in front,
// and MPEG-2 mono.
TEST(Mp3Info, MeasuresFilesMadeByLame) {
    std::string d = Dir();
    std::string wav = d + "/tone.wav";
    ASSERT_EQ(std::system(("sox -n -r 44100 -c 2 -b 16 '" + wav + "' synth 4 sine 440 2>/dev/null").c_str()),
              0)
        << "sox is needed";
    struct Case {
        const char* name;
        const char* options;
        u8 version, channels;
        u32 rate;
        bool tag;
    };
    const Case cases[] = {
        {"cbr", "-b 128", 1, 2, 44100, false},
        {"vbr", "-V 4", 1, 2, 44100, false},
        {"tagged", "-b 96 --resample 44.1 --id3v2-only --tt DravikTitle --ta Artist", 1, 2, 44100, true},
        {"mpeg-2 mono", "-b 32 -m m --resample 22.05", 2, 1, 22050, false},
    };
    for (const Case& k : cases) {
        std::string mp3 = d + "/" + k.name + ".mp3";
        // The paths are quoted because a case name, and so its file name, can contain a space.
        std::string cmd = std::string("lame --quiet ") + k.options + " '" + wav + "' '" + mp3 + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << "lame is needed: " << cmd;
        ASSERT_EQ(Mp3ReadInfo(mp3.c_str()), 1) << k.name;
        const Mp3TrackInfoRecord& i = Mp3TrackInfo;
        EXPECT_EQ(i.layer, 3) << k.name;
        EXPECT_EQ(i.version, k.version) << k.name;
        EXPECT_EQ(i.channels, k.channels) << k.name;
        EXPECT_EQ(i.sampleRate, k.rate) << k.name;
        // Four seconds: 300 sectors, give or take the encoder's padding frames.
        EXPECT_GE(i.sectorCount, 295u) << k.name;
        EXPECT_LE(i.sectorCount, 320u) << k.name;
        // An ID3v2 header alone takes 10 bytes, so an offset above 10 means the scan went past the
        // tag's contents as well.
        if (k.tag)
            EXPECT_GT(i.dataOffset, 10u) << k.name;
        else
            EXPECT_EQ(i.dataOffset, 0u) << k.name;
    }
    std::system(("rm -rf '" + d + "'").c_str());
}

// The resampling, fed by a ramp in place of the codec.
struct Ramp {
    // Starting at 100 keeps the first decoded sample distinct from the silence the resampler
    // carries in.
    s16 next = 100;
    u32 bytes = 0;
};
// Stands in for the decoder: fills n bytes with little-endian 16-bit samples, each 100 above the
// last, and adds n to the total so that tests can check how much was asked for. The ramp runs on
// across calls and wraps at 16 bits.
void RampDecode(u8* to, u32 n, void* ctx) {
    Ramp* r = (Ramp*)ctx;
    r->bytes += n;
    for (u32 i = 0; i + 1 < n; i += 2) {
        to[i] = (u8)r->next;
        to[i + 1] = (u8)(r->next >> 8);
        r->next += 100;
    }
}
s16 At(const u8* p, u32 frame, u32 ch) {
    return (s16)(p[4 * frame + 2 * ch] | p[4 * frame + 2 * ch + 1] << 8);
}

TEST(Mp3Resample, HalfRateMonoRepeatsEachSampleInterpolated) {
    Mp3TrackInfo = {};
    // Channel count and rate reach the resampler through this global record, not as arguments, so
    // each test fills it before the reset.
    Mp3TrackInfo.channels = 1;
    Mp3TrackInfo.sampleRate = 22050;
    Mp3ResetResampler();
    Ramp r;
    u8 out[2352];
    Mp3ResampleSector(out, RampDecode, &r);
    EXPECT_EQ(r.bytes, 294u * 2);
    // Two carried (silent) samples, then the ramp: s[k] at even frames, halfway at odd.
    const s16 s[] = {0, 0, 100, 200, 300};
    for (u32 f = 0; f < 8; f++) {
        // Two output frames cover one source sample: frame 3 is halfway between 0 and 100, so 50,
        // and frame 7 is 250. Both output channels must carry the mono value.
        s16 want = f % 2 ? (s16)((s[f / 2] + s[f / 2 + 1]) / 2) : s[f / 2];
        EXPECT_EQ(At(out, f, 0), want) << f;
        EXPECT_EQ(At(out, f, 1), want) << f;
    }
    // The next sector goes on where this one stopped.
    Mp3ResampleSector(out, RampDecode, &r);
    EXPECT_EQ(r.bytes, 2u * 294 * 2);
    EXPECT_EQ(At(out, 0, 0), 29300);  // s[294], the 293rd ramp value, carried
    EXPECT_EQ(At(out, 2, 0), 29400);
}

TEST(Mp3Resample, NativeRatePassesThrough) {
    struct Case {
        u8 channels;
        u32 bytes;
    };
    for (const Case& k : {Case{2, 2352}, Case{1, 1176}}) {
        Mp3TrackInfo = {};
        Mp3TrackInfo.channels = k.channels;
        Mp3TrackInfo.sampleRate = 44100;
        Mp3ResetResampler();
        Ramp r;
        u8 out[2352];
        Mp3ResampleSector(out, RampDecode, &r);
        EXPECT_EQ(r.bytes, k.bytes);
        EXPECT_EQ(At(out, 0, 0), 100);
        EXPECT_EQ(At(out, 0, 1), k.channels == 2 ? 200 : 100);
        // Stereo frame 587 ends on sample 1176 of the ramp, 117600, which wraps to -13472 in 16
        // bits; mono ends on 58800, which wraps to -6736. The cast gives the expected value the
        // same wrap.
        EXPECT_EQ(At(out, 587, 1), (s16)(k.channels == 2 ? 117600 : 58800));
    }
}

TEST(Mp3Resample, FasterSourcesStayInsideTheScratchArea) {
    for (u32 rate : {48000u, 32000u, 24000u, 8000u}) {
        Mp3TrackInfo = {};
        Mp3TrackInfo.channels = 2;
        Mp3TrackInfo.sampleRate = rate;
        Mp3ResetResampler();
        Ramp r;
        u8 out[2352];
        // Source frames per output frame, as a 16.16 fixed-point number; for 48000 Hz it is 71331.
        u32 step = (u32)((u64)rate * 65536 / 44100);
        u64 phase = 0, frames = 0;
        for (int s = 0; s < 50; s++) {
            // The fraction left by one sector counts towards the next. At 48000 Hz the first
            // sector takes 639 source frames and the second 640, so the total over 50 sectors
            // would show a fraction that was dropped.
            frames += (phase + 588ull * step) >> 16;
            phase = (phase + 588ull * step) & 0xFFFF;
            Mp3ResampleSector(out, RampDecode, &r);
        }
        EXPECT_EQ(r.bytes, frames * 4) << rate;
    }
}

}  // namespace
