// libFuzzer target: an input starting "PK" is an archive for the ZIP reader; otherwise an
// odd first byte gives a raw DEFLATE stream for the inflater and an even one an archive
// after it. Neither may crash, hang or touch memory out of bounds.
#include <cstring>
#include <vector>

#include "common/zip/zip.h"
#include "common/zip/zip_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    static std::vector<u8> work(ZipWorkBufferSize);
    bool archive = size >= 2 && data[0] == 'P' && data[1] == 'K';
    if (!archive && (data[0] & 1)) {
        // Raw stream: the next two bytes choose the destination size (at most 64 KB).
        if (size < 3) return 0;
        u32 outSize = (u32)data[1] | ((u32)data[2] << 8);
        std::vector<u8> out(outSize);
        ZipSetMemorySource(data + 3, (u32)(size - 3));
        ZipFileOpen(nullptr);
        InflateRun(out.data(), outSize, 0, work.data());
        ZipFileClose();
        ZipSetMemorySource(nullptr, 0);
        return 0;
    }
    if (archive)
        ZipSetMemorySource(data, (u32)size);
    else
        ZipSetMemorySource(data + 1, (u32)(size - 1));
    static const char* const extensions[] = {".bin", ".raw", ".all", ".smd", ".gg", ".md"};
    for (const char* ext : extensions) {
        char name[260];
        if (!ZipFindByExtension(ext, nullptr, name, sizeof name)) continue;
        u32 n = 0;
        u8* block = ZipExtractAlloc(name, nullptr, &n);
        if (block && n != ZipMemberSize(name, nullptr)) __builtin_trap();
        ZipFree(block);
        u8 small[64];
        ZipExtractTo(name, nullptr, small, sizeof small);
    }
    ZipIsDamaged(nullptr);
    ZipSetMemorySource(nullptr, 0);
    return 0;
}
