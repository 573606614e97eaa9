// The one cursor every block of every state file is walked with, saving or loading: a
// block's layout is one walk over its fields, so the two directions cannot drift apart.
// Saving goes to a file or a buffer, loading comes from the whole file in memory. A step
// that cannot finish (a full disk, the end of the input) stops the walk: every later step
// does nothing, a load leaves the field it would have filled alone, and Ok() stays false.
#pragma once
#include <cstddef>
#include <cstdio>

#include "common/types.h"

// This program's own fields laid over stretches of a layout's zero padding, which other
// readers skip: a zero step that starts where the next stretch does carries the next bytes
// of the fields instead. The stretches are met in order and whole, or the walk did not keep
// to the layout.
struct StateOverlay {
    struct Area {
        u32 offset, size;
    };
    const Area* areas = nullptr;
    u32 count = 0;
    u8* bytes = nullptr;  // the areas' bytes end to end
    u32 next = 0, used = 0;
    bool Complete() const { return next == count; }
};

struct StateCursor {
    FILE* file = nullptr;    // saving to a file
    u8* out = nullptr;       // saving into a buffer of `size` bytes
    const u8* in = nullptr;  // loading from `size` bytes
    size_t size = 0, at = 0;
    bool failed = false;
    u8 extension = 0;  // loading: the file carries this program's own fields
    StateOverlay* overlay = nullptr;

    static StateCursor ToFile(FILE* f);
    static StateCursor ToBuffer(u8* buffer, size_t size);
    static StateCursor FromBuffer(const u8* data, size_t size);

    bool Saving() const { return !in; }
    bool Loading() const { return in != nullptr; }
    bool Ok() const { return !failed; }
    size_t Left() const { return at <= size ? size - at : 0; }  // loading: the bytes after the cursor

    void Bytes(void* p, size_t n);  // as they lie in memory
    void Swapped(u8* p, size_t n);  // 16-bit words with their two bytes the other way round
    void Zero(size_t n);            // written as zeros, skipped when loading, unless overlaid
    // The walk must stand at this offset, where a check that reads the file without walking
    // it looks for the field that follows.
    void At(size_t offset) { failed |= at != offset; }

    // Little-endian numbers of the file's width in fields of any integer type.
    template <class T>
    void U8(T& v) {
        Number(v, 1);
    }
    template <class T>
    void Le16(T& v) {
        Number(v, 2);
    }
    template <class T>
    void Le32(T& v) {
        Number(v, 4);
    }
    template <class T>
    void Le16s(T* v, size_t n) {
        for (size_t i = 0; i < n; i++) Le16(v[i]);
    }
    template <class T>
    void Le32s(T* v, size_t n) {
        for (size_t i = 0; i < n; i++) Le32(v[i]);
    }

  private:
    template <class T>
    void Number(T& v, u32 bytes) {
        u8 b[4];
        for (u32 i = 0; i < bytes; i++) b[i] = (u8)((u32)v >> (8 * i));
        Bytes(b, bytes);
        if (Saving() || failed) return;
        u32 read = 0;
        for (u32 i = 0; i < bytes; i++) read |= (u32)b[i] << (8 * i);
        v = (T)read;
    }
};
