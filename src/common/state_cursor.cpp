// The state files' cursor: every byte of every state file goes through here.
#include "common/state_cursor.h"

#include <cstring>

StateCursor StateCursor::ToFile(FILE* f) {
    StateCursor k;
    k.file = f;
    return k;
}

StateCursor StateCursor::ToBuffer(u8* buffer, size_t size) {
    StateCursor k;
    k.out = buffer;
    k.size = size;
    return k;
}

StateCursor StateCursor::FromBuffer(const u8* data, size_t size) {
    StateCursor k;
    k.in = data;
    k.size = size;
    return k;
}

namespace {

void put(StateCursor& k, const void* p, size_t n) {
    if (k.failed) return;
    // A buffer must have room for the whole step, or nothing of it is copied. A cursor with
    // neither a buffer nor a file fails here too.
    if (k.out ? k.Left() < n : !k.file || fwrite(p, 1, n, k.file) != n) {
        k.failed = true;
        return;
    }
    if (k.out) memcpy(k.out + k.at, p, n);
    k.at += n;
}

void get(StateCursor& k, void* p, size_t n) {
    if (k.failed) return;
    if (k.Left() < n) {
        k.failed = true;
        return;
    }
    memcpy(p, k.in + k.at, n);
    k.at += n;
}

}  // namespace

void StateCursor::Bytes(void* p, size_t n) {
    if (in)
        get(*this, p, n);
    else
        put(*this, p, n);
}

void StateCursor::Swapped(u8* p, size_t n) {
    if (in) {
        get(*this, p, n);
        // After a failed read p still holds the caller's old bytes, which must not be swapped.
        if (failed) return;
        for (size_t i = 0; i + 1 < n; i += 2) {
            u8 t = p[i];
            p[i] = p[i + 1];
            p[i + 1] = t;
        }
        return;
    }
    // Saving swaps in a copy, so the caller's memory stays as it is. The even chunk size keeps
    // both bytes of a word together: 600 bytes go out as 256, 256 and 88.
    u8 chunk[256];
    for (size_t done = 0; done < n; done += sizeof chunk) {
        size_t c = n - done < sizeof chunk ? n - done : sizeof chunk;
        for (size_t i = 0; i + 1 < c; i += 2) chunk[i] = p[done + i + 1], chunk[i + 1] = p[done + i];
        put(*this, chunk, c);
    }
}

void StateCursor::Zero(size_t n) {
    // Only a step that starts exactly at the next area's offset takes the overlay; Bytes then
    // saves or loads the fields, depending on the cursor's direction.
    if (overlay && overlay->next < overlay->count && at == overlay->areas[overlay->next].offset) {
        const StateOverlay::Area& area = overlay->areas[overlay->next++];
        // A step of another length means that the walk and the area list disagree on the layout.
        if (n != area.size) {
            failed = true;
            return;
        }
        Bytes(overlay->bytes + overlay->used, n);
        overlay->used += (u32)n;
        return;
    }
    if (in) {
        if (!failed && Left() < n) failed = true;
        if (!failed) at += n;
        return;
    }
    static const u8 zeros[256] = {};
    for (size_t done = 0; done < n; done += sizeof zeros)
        put(*this, zeros, n - done < sizeof zeros ? n - done : sizeof zeros);
}
