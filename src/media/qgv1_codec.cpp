// The QGV1 encoder: literals, back-references into the current frame found through hash
// chains, and motion copies from the previous frame at predicted offsets.
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/endian.h"
#include "media/avi.h"

AviCodec* AviCodecInit() {
    AviCodec* c = static_cast<AviCodec*>(calloc(1, sizeof(AviCodec)));
    if (!c) return nullptr;
    c->index = static_cast<u32*>(malloc(AviIndexStart * sizeof(u32)));
    if (!c->index) {
        free(c);
        return nullptr;
    }
    c->indexCapacity = AviIndexStart;
    return c;
}

void AviCodecFree(AviCodec* c) {
    if (!c) return;
    free(c->index);
    free(c);
}

void AviCodecSetAudio(AviCodec* c, const void* bytes, u32 count) {
    if (count > AviAudioRoom) count = AviAudioRoom;
    memcpy(c->audio, bytes, count);
    c->audioBytes = count;
}

u32 AviCodecIndexEntry(const AviCodec* c, u32 i) { return i < c->indexCount ? c->index[i] : 0; }

u16* AviCodecFrame(AviCodec* c) { return c->frames[c->current]; }

// The hash key of the pixel pair at k; for the frame's last pixel the pair takes the pixel
// after it in the buffer, which only steers the search.
static inline u16 Key(const u16* f, u32 k) { return (u16)(Swap16(f[k]) ^ f[k + 1]); }

static void ComputeKeys(AviCodec* c) {
    const u16* f = c->cur;
    u16* keys = c->keys;
    const u32 pc = c->pixelCount;
    u32 k = 0;
#if defined(__SSE2__)
    for (; k + 8 <= pc; k += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + k + 1));
        const __m128i swapped = _mm_or_si128(_mm_slli_epi16(a, 8), _mm_srli_epi16(a, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(keys + k), _mm_xor_si128(swapped, b));
    }
#endif
    for (; k < pc; k++) keys[k] = Key(f, k);
}

static void AviCodecHashInsert(AviCodec* c, u32 position, u32 count) {
    const u16* __restrict keys = c->keys;
    u16* __restrict heads = c->heads;
    u16* __restrict next = c->ringNext;
    const u32 end = position + count;
    u32 k = position;
    while (k < end) {
        // Positions enter in order from 0, so the write index is the position's slot: it
        // runs up with the position to the end of the ring.
        u32 w = k & (AviRingSize - 1);
        const u32 stop = end - k < AviRingSize - w ? end : k + (AviRingSize - w);
        for (; k < stop; k++, w++) {
            const u32 key = keys[k];
            const u32 head = heads[key];
            heads[key] = (u16)w;
            // A head at the write index would make the new entry its own successor.
            next[w] = (u16)(head == w ? AviChainNone : head);
        }
    }
    c->ringWrite = (u16)(end & (AviRingSize - 1));
}

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first differing pixel is the lowest");

// Equal pixels of a and b, at most max.
static inline u32 EqualRun(const u16* a, const u16* b, u32 max) {
    u32 n = 0;
#if defined(__SSE2__)
    while (n + 8 <= max) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + n));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + n));
        const u32 differ = (u32)_mm_movemask_epi8(_mm_cmpeq_epi16(x, y)) ^ 0xFFFFu;
        if (differ) return n + (u32)(__builtin_ctz(differ) >> 1);
        n += 8;
    }
#endif
    while (n + 4 <= max) {
        u64 x, y;
        memcpy(&x, a + n, 8);
        memcpy(&y, b + n, 8);
        if (x != y) return n + (u32)(__builtin_ctzll(x ^ y) >> 4);
        n += 4;
    }
    while (n < max && a[n] == b[n]) n++;
    return n;
}

// The longest earlier run from i that is longer than floor (0: none is). Only candidates
// above the floor can change what the encoder writes, so the search skips the rest.
static void FindMatchAbove(AviCodec* c, u32 i, u32 floor) {
    c->matchLength = 0;
    const u32 pc = c->pixelCount;
    if (i == 0 || i + 2 >= pc) return;
    const u16* f = c->cur;
    u32 h = c->heads[c->keys[i]];
    if (h == AviChainNone) return;
    // A match may not take the frame's last pixel.
    const u32 limit = pc - 1 - i < AviMatchMax ? pc - 1 - i : AviMatchMax;
    if (floor >= limit) return;
    // Positions 0 to i - 1 have entered in order: entry r holds the latest of them that is
    // r modulo the ring size.
    const u32 last = i - 1, oldest = i > AviMatchWindow ? i - AviMatchWindow : 0;
    u32 p = last - ((last - h) & (AviRingSize - 1));
    if (p < oldest) return;
    u32 pair;
    memcpy(&pair, f + i, 4);
    u32 best = floor, source = 0;
    u16 atBest = f[i + best];
    for (u32 probe = 1;; probe++) {
        const u32 next = c->ringNext[h];
        // Only a run that also agrees at the best length so far can replace the best.
        u32 first;
        memcpy(&first, f + p, 4);
        if (f[p + best] == atBest && first == pair) {
            const u32 n = 2 + EqualRun(f + p + 2, f + i + 2, limit - 2);
            if (n > best) {
                best = n;
                source = p;
                // Nothing can be longer than the limit.
                if (best == limit) break;
                atBest = f[i + best];
            }
        }
        if (probe == AviMatchProbes || next == AviChainNone) break;
        // The ring wrapped over the rest of the chain when the next entry is newer; an
        // older one may lie beyond the window.
        const u32 q = last - ((last - next) & (AviRingSize - 1));
        if (q - oldest >= p - oldest) break;
        h = next;
        p = q;
    }
    if (best > floor) {
        c->matchLength = best;
        c->matchSource = source;
    }
}

void AviCodecFindMatch(AviCodec* c, u32 i) { FindMatchAbove(c, i, 0); }

static void AviCodecFindMotion(AviCodec* c, u32 i) {
    c->motionLength = 0;
    const u32 pc = c->pixelCount;
    if (i >= pc) return;
    const u32 limit = pc - i < AviMotionMax ? pc - i : AviMotionMax;
    u32 best = 0;
    u8 slot = 0;
    for (u8 s = 0; s < AviPredictorCount; s++) {
        if (s && c->predictors[s] == 0) continue;
        u32 off = c->predictors[s];
        if (off >= pc) off %= pc;  // an offset kept from a frame of another size
        u32 src = i + off;
        if (src >= pc) src -= pc;
        // The source wraps to the frame's start once.
        const u32 first = pc - src < limit ? pc - src : limit;
        u32 n = EqualRun(c->cur + i, c->prev + src, first);
        if (n == first && first < limit) n += EqualRun(c->cur + i + first, c->prev, limit - first);
        if (n > best) {
            best = n;
            slot = s;
        }
        if (best >= AviMotionGood) break;
    }
    if (best >= 3) {
        c->motionLength = best;
        c->motionSlot = slot;
    }
}

static inline void Put16(AviCodec* c, u32 v) {
    WriteLe16(c->out + c->outLength, (u16)v);
    c->outLength += 2;
}

static bool GrowIndex(AviCodec* c) {
    const u32 capacity = c->indexCapacity * 2;
    if (capacity < c->indexCapacity || capacity > 0x3FFFFFFFu) return false;
    u32* bigger = static_cast<u32*>(malloc((size_t)capacity * sizeof(u32)));
    if (!bigger) return false;
    memcpy(bigger, c->index, (size_t)c->indexCount * sizeof(u32));
    free(c->index);
    c->index = bigger;
    c->indexCapacity = capacity;
    return true;
}

bool AviCodecSizeValid(u32 width, u32 height) {
    return width >= 8 && height >= 8 && width <= 2048 && height <= 2048 && width % 8 == 0 &&
           height % 8 == 0 && width * height <= AviFramePixels;
}

u32 AviCodecEncodeInto(AviCodec* c, const u16* cur, const u16* prev, u8* output, u32 width, u32 height,
                       bool forceKey, u8* keyFrame) {
    memset(c->heads, 0xFF, sizeof c->heads);
    c->cur = const_cast<u16*>(cur);
    c->prev = const_cast<u16*>(prev);
    c->ringWrite = 0;
    c->keyFrame = 1;
    const u32 pc = width * height;
    c->pixelCount = pc;
    memset(c->sent, 0, sizeof c->sent);
    ComputeKeys(c);

    c->out = output;
    output[0] = (u8)(width / 8 - 1);
    output[1] = (u8)(height / 8 - 1);
    c->outLength = 2;
    const u16* f = c->cur;
    u32 i = 0;
    while (i < pc) {
        c->motionLength = 0;
        if (!forceKey) AviCodecFindMotion(c, i);
        c->matchLength = 0;
        // A match as long as the motion copy wins; a shorter one, or one below two
        // pixels, is never written.
        if (c->motionLength < AviMotionGood) FindMatchAbove(c, i, c->motionLength ? c->motionLength - 1 : 1);
        u32 n;
        if (c->motionLength > c->matchLength) {
            n = c->motionLength;
            const u8 s = c->motionSlot;
            Put16(c, 0xE000u + ((u32)s << 10) + (n - 3));
            c->keyFrame = 0;
            if (!c->sent[s]) {
                c->sent[s] = 1;
                const u32 o = c->predictors[s];
                c->out[c->outLength++] = (u8)o;
                c->out[c->outLength++] = (u8)(o >> 8);
                c->out[c->outLength++] = (u8)(o >> 16);
            }
        } else if (c->matchLength < 2) {
            n = 1;
            Put16(c, f[i] & 0x7FFFu);
        } else {
            n = c->matchLength;
            const u32 d = i - c->matchSource - 1;
            if (n == 2) {
                Put16(c, 0x8000u + d);
            } else if (n == 3) {
                Put16(c, 0xA000u + d);
            } else {
                Put16(c, 0xC000u + d);
                c->out[c->outLength++] = (u8)(n - 4);
            }
        }
        AviCodecHashInsert(c, i, n);
        i += n;
    }
    if (c->outLength & 1) c->out[c->outLength++] = 0;
    *keyFrame = c->keyFrame;
    return c->outLength;
}

void AviCodecAppendIndex(AviCodec* c, u32 length, bool keyFrame) {
    if (c->indexFull) return;
    c->index[c->indexCount++] = length | (keyFrame ? (u32)AviIndexKeyFrame : 0u);
    if (c->indexCount == c->indexCapacity && !GrowIndex(c)) c->indexFull = 1;
}

u32 AviCodecEncodeFrame(AviCodec* c, u8* output, u32 width, u32 height, bool forceKey) {
    if (c->indexFull || !AviCodecSizeValid(width, height)) return 0;
    const u32 pc = width * height;
    if (pc != c->prevPixelCount) forceKey = true;
    c->prevPixelCount = pc;
    u8 key = 0;
    const u32 length = AviCodecEncodeInto(c, c->frames[c->current], c->frames[c->current ^ 1], output, width,
                                          height, forceKey, &key);
    // The frame just encoded becomes the previous one.
    c->current ^= 1;
    AviCodecAppendIndex(c, length, key);
    c->outputLength = length;
    return length;
}
