// qgv1-decode FILE.avi OUTDIR: writes every video frame of a recording as OUTDIR/000001.png,
// 000002.png, ..., continuing through the numbered parts (FILE00.avi, FILE01.avi, ...) when
// given the first part. The file is checked as it is read: a lying size, an item that
// reaches outside its frame or a key frame that uses the previous frame is an error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/types.h"
#include "mdrun_files.h"

namespace {

u32 le16(const u8* p) { return (u32)p[0] | ((u32)p[1] << 8); }
u32 le32(const u8* p) { return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24); }
bool is(const u8* p, const char* tag) { return memcmp(p, tag, 4) == 0; }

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

struct Picture {
    u32 width = 0, height = 0;
    std::vector<u16> pixels;
};

// One encoded frame over the previous picture (empty when there is none). Returns an error
// text, or null.
const char* decode_frame(const u8* d, size_t n, const Picture& prev, Picture* out, bool* usedPrev) {
    *usedPrev = false;
    if (n < 2) return "frame shorter than its size bytes";
    const u32 w = (d[0] + 1u) * 8, h = (d[1] + 1u) * 8, count = w * h;
    out->width = w;
    out->height = h;
    out->pixels.assign(count, 0);
    u16* px = out->pixels.data();
    u32 offsets[8] = {};
    bool known[8] = {};
    size_t pos = 2;
    u32 o = 0;
    while (o < count) {
        if (pos + 2 > n) return "frame ends before its pixels";
        const u32 v = le16(d + pos);
        pos += 2;
        if (v < 0x8000) {
            px[o++] = (u16)v;
            continue;
        }
        if (v < 0xE000) {
            u32 len = v < 0xA000 ? 2 : v < 0xC000 ? 3 : 0;
            if (!len) {
                if (pos + 1 > n) return "frame ends inside a copy";
                len = d[pos++] + 4u;
            }
            const u32 dist = (v & 0x1FFF) + 1;
            if (dist > o) return "copy from before the frame";
            if (len > count - o) return "copy past the frame";
            for (u32 k = 0; k < len; k++, o++) px[o] = px[o - dist];
            continue;
        }
        const u32 slot = (v >> 10) & 7, len = (v & 0x3FF) + 3;
        if (!known[slot]) {
            if (pos + 3 > n) return "frame ends inside a motion offset";
            offsets[slot] = d[pos] | ((u32)d[pos + 1] << 8) | ((u32)d[pos + 2] << 16);
            known[slot] = true;
            pos += 3;
        }
        if (prev.pixels.size() != count) return "motion copy without a previous frame of this size";
        if (len > count - o) return "motion copy past the frame";
        *usedPrev = true;
        u32 src = (u32)(((u64)o + offsets[slot]) % count);
        for (u32 k = 0; k < len; k++, o++) {
            px[o] = prev.pixels[src];
            if (++src == count) src = 0;
        }
    }
    if (n - pos > 1) return "bytes left after the frame's pixels";
    return nullptr;
}

bool write_png(const std::string& path, const Picture& p) {
    std::vector<u8> rgb((size_t)p.width * p.height * 3);
    for (size_t i = 0; i < p.pixels.size(); i++) {
        const u16 c = p.pixels[i];
        const u8 r = (c >> 10) & 31, g = (c >> 5) & 31, b = c & 31;
        rgb[i * 3 + 0] = (u8)((r << 3) | (r >> 2));
        rgb[i * 3 + 1] = (u8)((g << 3) | (g >> 2));
        rgb[i * 3 + 2] = (u8)((b << 3) | (b >> 2));
    }
    return MdRunWritePng(path.c_str(), rgb.data(), p.width, p.height);
}

struct Decoder {
    std::string outDir;
    Picture prev;
    u32 written = 0;
};

// One file of a recording. Returns false after printing why.
bool decode_file(const std::string& path, Decoder* dec) {
    std::vector<u8> data;
    if (!read_file(path, &data)) {
        fprintf(stderr, "qgv1-decode: cannot read %s\n", path.c_str());
        return false;
    }
    auto fail = [&](const char* why) {
        fprintf(stderr, "qgv1-decode: %s: %s\n", path.c_str(), why);
        return false;
    };
    const size_t size = data.size();
    const u8* d = data.data();
    if (size < 12 || !is(d, "RIFF") || !is(d + 8, "AVI ")) return fail("not an AVI file");
    // Top-level chunks: the header list, the movi list and the index.
    int videoStream = -1;
    size_t moviStart = 0, moviEnd = 0;
    const u8* index = nullptr;
    size_t indexSize = 0;
    for (size_t pos = 12; pos + 8 <= size;) {
        u32 len = le32(d + pos + 4);
        // An unfinished file has no movi size yet: its chunks run to the end.
        if (len < 4 && pos + 12 <= size && is(d + pos, "LIST") && is(d + pos + 8, "movi"))
            len = (u32)(size - pos - 8);
        const size_t end = len > size - pos - 8 ? size : pos + 8 + len;  // a cut file ends early
        if (is(d + pos, "LIST") && pos + 12 <= end && is(d + pos + 8, "hdrl")) {
            int stream = 0;
            for (size_t q = pos + 12; q + 8 <= end;) {
                const u32 l = le32(d + q + 4);
                if (l > end - q - 8) return fail("header list entry past its list");
                if (is(d + q, "LIST") && l >= 4 && is(d + q + 8, "strl")) {
                    const size_t s = q + 12;
                    if (l >= 4 + 8 + 8 && is(d + s, "strh") && is(d + s + 8, "vids") &&
                        is(d + s + 12, "QGV1") && videoStream < 0)
                        videoStream = stream;
                    stream++;
                }
                q += 8 + l + (l & 1);
            }
        } else if (is(d + pos, "LIST") && pos + 12 <= end && is(d + pos + 8, "movi")) {
            moviStart = pos + 12;
            moviEnd = end;
        } else if (is(d + pos, "idx1")) {
            index = d + pos + 8;
            indexSize = end - pos - 8;
        }
        pos = end + (len & 1);
    }
    if (videoStream < 0) return fail("no QGV1 video stream");
    if (!moviStart) return fail("no movi list");
    char id[16];
    snprintf(id, sizeof id, "%02ddc", videoStream);
    // Key frames as the index marks them, in chunk order.
    std::vector<bool> key;
    for (size_t k = 0; index && k + 16 <= indexSize; k += 16)
        if (is(index + k, id)) key.push_back((le32(index + k + 4) & 0x10) != 0);
    u32 frame = 0;
    for (size_t pos = moviStart; pos + 8 <= moviEnd;) {
        const u32 len = le32(d + pos + 4);
        if (len > moviEnd - pos - 8) return fail("chunk past the movi list");
        if (is(d + pos, id)) {
            Picture pic;
            bool usedPrev = false;
            const char* why = decode_frame(d + pos + 8, len, dec->prev, &pic, &usedPrev);
            if (why) {
                fprintf(stderr, "qgv1-decode: %s: frame %u: %s\n", path.c_str(), frame + 1, why);
                return false;
            }
            if (frame < key.size() && key[frame] && usedPrev)
                return fail("a key frame uses the previous frame");
            char name[32];
            snprintf(name, sizeof name, "/%06u.png", dec->written + 1);
            if (!write_png(dec->outDir + name, pic)) {
                fprintf(stderr, "qgv1-decode: cannot write %s%s\n", dec->outDir.c_str(), name);
                return false;
            }
            dec->written++;
            dec->prev = std::move(pic);
            frame++;
        }
        pos += 8 + len + (len & 1);
    }
    if (index && frame != key.size()) return fail("the index and the movi list hold different frame counts");
    return true;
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
        const std::string base = first.substr(0, first.size() - 4);
        for (int part = 0; part < 100; part++) {
            char suffix[16];
            snprintf(suffix, sizeof suffix, "%02d.avi", part);
            const std::string path = base + suffix;
            FILE* f = fopen(path.c_str(), "rb");
            if (!f) break;
            fclose(f);
            if (!decode_file(path, &dec)) return 1;
        }
    }
    if (dec.written == 0) {
        fprintf(stderr, "qgv1-decode: %s holds no frame\n", first.c_str());
        return 1;
    }
    printf("%u frames\n", dec.written);
    return 0;
}
