// The reading side of qgv1-decode, written from the file format alone: it shares no code
// with the recorder, so its pictures prove what the recorder wrote. A lying size, an item
// that reaches outside its frame or a key frame that uses the previous frame is an error.
#include "qgv1_reader.h"

#include <cstdio>
#include <cstring>

const char Qgv1Stopped[] = "stopped by the caller";

namespace {

u32 le16(const u8* p) { return (u32)p[0] | ((u32)p[1] << 8); }
u32 le32(const u8* p) { return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24); }
bool is(const u8* p, const char* tag) { return memcmp(p, tag, 4) == 0; }

// One encoded frame over the previous picture (empty when there is none). Returns an error
// text, or null.
const char* decode_frame(const u8* d, size_t n, const Qgv1Picture& prev, Qgv1Picture* out, bool* usedPrev) {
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

}  // namespace

Qgv1Error Qgv1ReadFile(const u8* d, size_t size, Qgv1Reader* reader,
                       bool (*take)(const Qgv1Picture& picture, void* ctx), void* ctx) {
    auto fail = [](const char* why, u32 frame = 0) { return Qgv1Error{why, frame}; };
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
            Qgv1Picture pic;
            bool usedPrev = false;
            if (const char* why = decode_frame(d + pos + 8, len, reader->prev, &pic, &usedPrev))
                return fail(why, frame + 1);
            if (frame < key.size() && key[frame] && usedPrev)
                return fail("a key frame uses the previous frame");
            if (!take(pic, ctx)) return fail(Qgv1Stopped);
            reader->frames++;
            reader->prev = std::move(pic);
            frame++;
        }
        pos += 8 + len + (len & 1);
    }
    if (index && frame != key.size()) return fail("the index and the movi list hold different frame counts");
    return {nullptr, 0};
}
