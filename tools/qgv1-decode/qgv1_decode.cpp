// qgv1-decode FILE.avi OUTDIR: writes every video frame of a recording as OUTDIR/000001.png,
// 000002.png, ..., continuing through the numbered parts (FILE00.avi, FILE01.avi, ...) when
// given the first part. The file is checked as it is read (qgv1_reader.cpp).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/types.h"
#include "mdrun_files.h"
#include "qgv1_reader.h"

namespace {

// The vector is emptied before reading, so the caller gets this file's bytes alone; when the file
// cannot be opened it is left as it was.
bool read_file(const std::string& path, std::vector<u8>* data) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    data->clear();
    u8 buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) data->insert(data->end(), buf, buf + n);
    fclose(f);
    return true;
}

bool write_png(const std::string& path, const Qgv1Picture& p) {
    std::vector<u8> rgb((size_t)p.width * p.height * 3);
    for (size_t i = 0; i < p.pixels.size(); i++) {
        const u16 c = p.pixels[i];
        // Each 5-bit channel is widened to 8 bits by repeating its top three bits below it, so the
        // full range is reached: 31 gives 248 | 7 = 255, 16 gives 128 | 4 = 132, and 0 stays 0.
        const u8 r = (c >> 10) & 31, g = (c >> 5) & 31, b = c & 31;
        rgb[i * 3 + 0] = (u8)((r << 3) | (r >> 2));
        rgb[i * 3 + 1] = (u8)((g << 3) | (g >> 2));
        rgb[i * 3 + 2] = (u8)((b << 3) | (b >> 2));
    }
    return MdRunWritePng(path.c_str(), rgb.data(), p.width, p.height);
}

// Handed to TakeFrame as ctx. One reader serves every part, so picture numbers and the previous
// picture run on from file to file.
struct Decoder {
    std::string outDir;
    Qgv1Reader reader;
};

bool TakeFrame(const Qgv1Picture& pic, void* ctx) {
    const Decoder* dec = (const Decoder*)ctx;
    char name[32];
    // Qgv1ReadFile raises frames only after this callback returns true, hence the + 1: the first
    // picture is 000001.png.
    snprintf(name, sizeof name, "/%06u.png", dec->reader.frames + 1);
    if (write_png(dec->outDir + name, pic)) return true;
    fprintf(stderr, "qgv1-decode: cannot write %s%s\n", dec->outDir.c_str(), name);
    return false;
}

// One file of a recording. Returns false after printing why.
bool decode_file(const std::string& path, Decoder* dec) {
    std::vector<u8> data;
    if (!read_file(path, &data)) {
        fprintf(stderr, "qgv1-decode: cannot read %s\n", path.c_str());
        return false;
    }
    const Qgv1Error e = Qgv1ReadFile(data.data(), data.size(), &dec->reader, TakeFrame, dec);
    if (!e.why) return true;
    // Compared by address, not by text: the reader hands back the Qgv1Stopped array itself.
    if (e.why == Qgv1Stopped) return false;  // TakeFrame said why
    // This number counts from the start of this part, so in later parts it differs from the PNG's
    // number.
    if (e.frame)
        fprintf(stderr, "qgv1-decode: %s: frame %u: %s\n", path.c_str(), e.frame, e.why);
    else
        fprintf(stderr, "qgv1-decode: %s: %s\n", path.c_str(), e.why);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: qgv1-decode FILE.avi OUTDIR\n");
        return 2;
    }
    Decoder dec;
    dec.outDir = argv[2];
    const std::string first = argv[1];
    if (!decode_file(first, &dec)) return 1;
    // A recording continues in FILE00.avi ... FILE99.avi.
    if (first.size() >= 4) {
        // Drops the last four characters whatever they are: rec.avi gives rec, then rec00.avi.
        const std::string base = first.substr(0, first.size() - 4);
        for (int part = 0; part < 100; part++) {
            char suffix[16];
            snprintf(suffix, sizeof suffix, "%02d.avi", part);
            const std::string path = base + suffix;
            FILE* f = fopen(path.c_str(), "rb");
            // The first missing number ends the recording; parts after a gap are not looked for.
            if (!f) break;
            fclose(f);
            if (!decode_file(path, &dec)) return 1;
        }
    }
    if (dec.reader.frames == 0) {
        fprintf(stderr, "qgv1-decode: %s holds no frame\n", first.c_str());
        return 1;
    }
    printf("%u frames\n", dec.reader.frames);
    return 0;
}
