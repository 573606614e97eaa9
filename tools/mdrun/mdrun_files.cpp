/*
 * Turns a text script of controller input into a list of timed events, and writes an RGB picture
 * as a PNG without a compression library. The script reader goes line by line: a frame number
 * first, then tokens, each of which becomes one event stamped with that frame. The picture writer
 * builds the whole file in memory, rows into a zlib stream and that into chunks, before it opens
 * the output. The two halves share no state.
 */
#include "mdrun_files.h"

#include <cstdlib>
#include <cstring>

#include "common/crc32.h"
#include "common/endian.h"
#include "common/file_open.h"
#include "common/strfmt.h"

// ---- Pad scripts

static bool apply_button(char c, u8 state[2]) {
    // A letter's place in the string is its bit number, so the order must not change. Pressed
    // means cleared: "UA" takes 0xFF through 0xFE to 0xBE.
    static const char byte0[] = "UDLRBCAS";
    static const char byte1[] = "ZYXM";
    if (const char* p = strchr(byte0, c)) {
        state[0] &= (u8) ~(1 << (p - byte0));
        return true;
    }
    if (const char* p = strchr(byte1, c)) {
        state[1] &= (u8) ~(1 << (p - byte1));
        return true;
    }
    // These change no bit, so "1:-" releases the whole pad: the caller starts from 0xFF.
    return c == '-' || c == '+';
}

static bool token_end(const char* p) {
    return *p == 0 || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r';
}

// "pen:X,Y[,down]" or "page:N"; *next is left after the token.
static bool parse_pico(const char* p, MdRunPadEvent* e, char** next) {
    char* end;
    if (!strncmp(p, "page:", 5)) {
        p += 5;
        unsigned long n = strtoul(p, &end, 10);
        if (end == p || n > 6 || !token_end(end)) return false;
        e->kind = MdRunEventPage;
        e->page = (u8)n;
        *next = end;
        return true;
    }
    // The caller has matched one of the two prefixes, so this one is "pen:".
    p += 4;
    unsigned long x = strtoul(p, &end, 10);
    // A negative number fails the range test too: strtoul wraps it to a huge value.
    if (end == p || *end != ',' || x > 319) return false;
    p = end + 1;
    unsigned long y = strtoul(p, &end, 10);
    if (end == p || y > 239) return false;
    e->kind = MdRunEventPen;
    e->x = (s16)x;
    e->y = (s16)y;
    if (!strncmp(end, ",down", 5)) {
        e->down = 1;
        end += 5;
    }
    if (!token_end(end)) return false;
    *next = end;
    return true;
}

// When a token is refused, the events read before it stay in the list.
bool MdRunLoadScript(const char* path, std::vector<MdRunPadEvent>* events, char* error, size_t errorSize) {
    FILE* f = FileOpenRegular(path, "r");
    if (!f) {
        StrFormat(error, errorSize, "cannot open %s", path);
        return false;
    }
    char line[512];
    int number = 0;
    bool ok = true;
    while (ok && fgets(line, sizeof(line), f)) {
        number++;
        char* p = line;
        while (*p == ' ' || *p == '\t') p++;
        if (*p == '#' || *p == '\n' || *p == '\r' || *p == 0) continue;
        char* end;
        unsigned long frame = strtoul(p, &end, 10);
        if (end == p) {
            StrFormat(error, errorSize, "%s:%d: frame number expected", path, number);
            ok = false;
            break;
        }
        p = end;
        for (;;) {
            while (*p == ' ' || *p == '\t') p++;
            if (*p == 0 || *p == '\n' || *p == '\r' || *p == '#') break;
            MdRunPadEvent e = {(u32)frame, 0, {0xFF, 0xFF}};
            if (!strncmp(p, "pen:", 4) || !strncmp(p, "page:", 5)) {
                // p is both the start and the place for the end: it moves only on success.
                if (!parse_pico(p, &e, &p)) {
                    StrFormat(error, errorSize,
                              "%s:%d: pen:X,Y[,down] (0-319, 0-239) or page:N (0-6) expected", path, number);
                    ok = false;
                    break;
                }
                events->push_back(e);
                continue;
            }
            unsigned long slot = strtoul(p, &end, 10);
            if (end == p || *end != ':' || slot < 1 || slot > 8) {
                StrFormat(error, errorSize, "%s:%d: SLOT:BUTTONS expected (slot 1-8)", path, number);
                ok = false;
                break;
            }
            e.slot = (u8)(slot - 1);
            p = end + 1;
            while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') {
                if (!apply_button(*p, e.state)) {
                    StrFormat(error, errorSize, "%s:%d: unknown button '%c'", path, number, *p);
                    ok = false;
                    break;
                }
                p++;
            }
            if (!ok) break;
            events->push_back(e);
        }
    }
    fclose(f);
    return ok;
}

// ---- PNG with stored (uncompressed) deflate blocks

static void put_be32(std::vector<u8>& v, u32 x) {
    u8 b[4];
    WriteBe32(b, x);
    v.insert(v.end(), b, b + 4);
}

// The length counts the data alone, while the CRC also covers the four type bytes; hence the
// joined body.
static void put_chunk(std::vector<u8>& out, const char* type, const std::vector<u8>& data) {
    put_be32(out, (u32)data.size());
    std::vector<u8> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put_be32(out, Crc32(body.data(), body.size()));
}

bool MdRunWritePng(const char* path, const u8* rgb, u32 width, u32 height) {
    std::vector<u8> raw;
    raw.reserve((size_t)(width * 3 + 1) * height);
    for (u32 y = 0; y < height; y++) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), rgb + (size_t)y * width * 3, rgb + (size_t)(y + 1) * width * 3);
    }
    std::vector<u8> z = {0x78, 0x01};
    // Adler-32 over the uncompressed rows, filter bytes included; the zlib stream ends with it.
    u32 a = 1, b = 0;
    for (u8 c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    size_t pos = 0;
    // A stored block holds at most 65535 bytes. A 320x240 picture gives 961 * 240 = 230640 bytes:
    // three full blocks and a last one of 34035. The test comes at the end so that even empty data
    // gets its final block.
    do {
        size_t n = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
        bool last = pos + n == raw.size();
        // The header byte marks the last block; the length follows low byte first, then its
        // complement: 34035 is F3 84 0C 7B.
        z.push_back(last ? 1 : 0);
        z.push_back((u8)n);
        z.push_back((u8)(n >> 8));
        z.push_back((u8)~n);
        z.push_back((u8)(~n >> 8));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    } while (pos < raw.size());
    put_be32(z, (b << 16) | a);

    std::vector<u8> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<u8> ihdr;
    put_be32(ihdr, width);
    put_be32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    put_chunk(out, "IHDR", ihdr);
    put_chunk(out, "IDAT", z);
    put_chunk(out, "IEND", {});
    FILE* f = fopen(path, "wb");
    if (!f) return false;
    bool ok = fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose stands first so that it runs even after a short write; its result counts because
    // buffered bytes may fail only then.
    return fclose(f) == 0 && ok;
}
