// Finding members in the central directory and extracting them. Every offset and
// length read from an archive is checked against the archive before it is used, and
// a member is taken only when its central and local headers agree on its size.
#include <cstdlib>
#include <cstring>

#include "common/crc32.h"
#include "common/endian.h"
#include "common/strfmt.h"
#include "common/zip/zip.h"
#include "common/zip/zip_internal.h"

namespace {

enum : u32 {
    EndSignature = 0x06054B50,
    CentralSignature = 0x02014B50,
    LocalSignature = 0x04034B50,
    EndRecordSize = 22,
    CentralHeaderSize = 46,
    LocalHeaderSize = 30,
    NameKeep = 259,
    // No DEFLATE stream yields more than 1032 bytes per input byte (a 258-byte copy in two bits).
    MaxInflateRatio = 1032,
};

// What the search found, kept for the extraction.
struct Found {
    u32 size;
    u32 localOffset;
    // Whether the member's stated size can come out of what follows its local header: a member
    // that cannot is found (so its size can be told) but never extracted.
    bool fits;
    char name[NameKeep + 1];
};

// The central directory read sequentially through the work buffer, never beyond its size.
struct DirReader {
    u8* buf;
    u32 pos, len;
    u64 left;  // bytes of the directory not yet taken into buf
    bool Fill() {
        if (pos < len) return true;
        if (!left) return false;
        u32 want = left < ZipWorkBufferSize ? (u32)left : ZipWorkBufferSize;
        len = ZipFileRead(buf, want);
        pos = 0;
        if (len != want) {
            left = 0;
            return len > 0;
        }
        left -= want;
        return true;
    }
    bool Read(void* dst, u32 n) {
        u8* d = (u8*)dst;
        while (n) {
            if (!Fill()) return false;
            u32 k = len - pos < n ? len - pos : n;
            if (d) {
                memcpy(d, buf + pos, k);
                d += k;
            }
            pos += k;
            n -= k;
        }
        return true;
    }
    bool Skip(u32 n) { return Read(nullptr, n); }
};

const char* NamePart(const char* name) {
    const char* part = name;
    for (const char* p = name; *p; p++)
        if (*p == '\\' || *p == '/') part = p + 1;
    return part;
}

// Finds the end record and positions the archive at the central directory.
bool FindCentralDirectory(u8* work, u32* entries, u64* dirSize) {
    u64 size = ZipFileSize();
    if (size < EndRecordSize) return false;
    u64 endPos = 0;
    bool found = false;
    u8 rec[EndRecordSize];
    if (ZipFileSeek((s64)(size - EndRecordSize), ZipSeekSet) &&
        ZipFileRead(rec, EndRecordSize) == EndRecordSize && ReadLe32(rec) == EndSignature) {
        endPos = size - EndRecordSize;
        found = true;
    } else {
        // An archive comment: search the last 64 KB backwards for the signature.
        u32 tail = size < ZipWorkBufferSize ? (u32)size : ZipWorkBufferSize;
        if (!ZipFileSeek((s64)(size - tail), ZipSeekSet) || ZipFileRead(work, tail) != tail) return false;
        for (s64 i = (s64)tail - 4; i >= 0; i--) {
            if (ReadLe32(work + i) == EndSignature && (u64)i + EndRecordSize <= tail) {
                memcpy(rec, work + i, EndRecordSize);
                endPos = size - tail + (u64)i;
                found = true;
                break;
            }
        }
    }
    if (!found) return false;
    *entries = ReadLe16(rec + 8);
    *dirSize = ReadLe32(rec + 12);
    u64 dirOffset = ReadLe32(rec + 16);
    // The directory lies before its end record.
    if (dirOffset + *dirSize > endPos) return false;
    return ZipFileSeek((s64)dirOffset, ZipSeekSet);
}

// Walks the central directory for the first usable member that passes the test. When given,
// *damaged tells whether the walk met an archive that is not whole: no end record, or a
// directory that does not hold what its end record and headers say.
template <typename Test>
bool WalkDirectory(const char* archive, Found* out, Test test, bool* damaged = nullptr) {
    if (damaged) *damaged = false;
    u8* work = (u8*)malloc(ZipWorkBufferSize);
    if (!work) return false;
    bool ok = false, broken = false;
    u32 entries;
    u64 dirSize;
    if (!ZipFileOpen(archive)) {
        // Nothing to judge: the caller reports a file that does not open.
    } else if (!FindCentralDirectory(work, &entries, &dirSize)) {
        broken = true;
    } else {
        u64 archiveSize = ZipFileSize();
        DirReader dir{work, 0, 0, dirSize};
        for (u32 e = 0; e < entries && !ok; e++) {
            u8 h[CentralHeaderSize];
            // Fewer headers than the end record counts: the directory is cut or overwritten.
            if (!dir.Read(h, 4) || ReadLe32(h) != CentralSignature ||
                !dir.Read(h + 4, CentralHeaderSize - 4)) {
                broken = true;
                break;
            }
            u32 flags = ReadLe16(h + 8), method = h[10];
            u32 size = ReadLe32(h + 24);
            u32 nameLen = ReadLe16(h + 28), extraLen = ReadLe16(h + 30), commentLen = ReadLe16(h + 32);
            u32 localOffset = ReadLe32(h + 42);
            bool usable = !(flags & 1) && (method == 0 || method == 8) && size != 0;
            if (localOffset + (u64)LocalHeaderSize > archiveSize) {
                usable = false;
                broken = true;
            }
            u64 room = usable ? archiveSize - localOffset - LocalHeaderSize : 0;
            bool fits = method == 0 ? size <= room : size <= room * MaxInflateRatio;
            if (!usable) {
                if (!dir.Skip(nameLen + extraLen + commentLen)) {
                    broken = true;
                    break;
                }
                continue;
            }
            u32 keep = nameLen < NameKeep ? nameLen : NameKeep;
            if (!dir.Read(out->name, keep)) {
                broken = true;
                break;
            }
            out->name[keep] = 0;
            if (!dir.Skip(nameLen - keep + extraLen + commentLen)) {
                broken = true;
                break;
            }
            if (test(NamePart(out->name))) {
                out->size = size;
                out->localOffset = localOffset;
                out->fits = fits;
                ok = true;
            }
        }
    }
    ZipFileClose();
    free(work);
    if (damaged) *damaged = broken;
    return ok;
}

bool LocateMember(const char* member, const char* archive, Found* out) {
    const char* wanted = NamePart(member);
    return WalkDirectory(archive, out, [&](const char* name) { return StrCaseCompare(name, wanted) == 0; });
}

// The archive is positioned at the local header; the central size is the destination's.
u32 ExtractMember(u32 centralSize, u8* dest) {
    u8* work = (u8*)malloc(ZipWorkBufferSize);
    if (!work) return 0;
    u32 result = 0;
    u8 h[LocalHeaderSize];
    if (ZipFileRead(h, LocalHeaderSize) == LocalHeaderSize && ReadLe32(h) == LocalSignature) {
        u32 method = h[8];
        u32 crc = ReadLe32(h + 14);
        u32 size = ReadLe32(h + 22);
        u32 skip = (u32)ReadLe16(h + 26) + ReadLe16(h + 28);
        u64 dataPos = ZipFileTell() + skip;
        // The buffer was sized from the central directory: a local header that says
        // otherwise is refused.
        if (size == centralSize && dataPos <= ZipFileSize() && ZipFileSeek((s64)dataPos, ZipSeekSet)) {
            u32 produced = 0;
            if (method == 8) {
                produced = InflateRun(dest, size, crc, work);
            } else if (method == 0) {
                if (ZipFileRead(dest, size) == size && Crc32(dest, size) == crc) produced = size;
            }
            if (produced == size) result = size;
        }
    }
    free(work);
    return result;
}

u32 ExtractFound(const Found& f, const char* archive, u8* dest) {
    if (!f.fits || !ZipFileOpen(archive)) return 0;
    u32 n = ZipFileSeek(f.localOffset, ZipSeekSet) ? ExtractMember(f.size, dest) : 0;
    ZipFileClose();
    return n;
}

}  // namespace

int ZipFindByExtension(const char* extension, const char* archive, char* outName, size_t outSize) {
    Found f;
    bool ok = WalkDirectory(archive, &f, [&](const char* name) {
        const char* dot = strrchr(name, '.');
        return dot && StrCaseCompare(dot, extension) == 0;
    });
    if (!ok) return 0;
    // A name that does not fit the caller's buffer is not handed out cut.
    char name[NameKeep + 1];
    StrCopy(name, sizeof name, NamePart(f.name));
    if (!outSize || strlen(name) >= outSize) return 0;
    StrCopy(outName, outSize, name);
    return 1;
}

u32 ZipMemberSize(const char* member, const char* archive) {
    Found f;
    return LocateMember(member, archive, &f) ? f.size : 0;
}

u32 ZipExtractTo(const char* member, const char* archive, void* buffer, u32 bufferSize) {
    Found f;
    if (!buffer || !LocateMember(member, archive, &f) || f.size > bufferSize) return 0;
    return ExtractFound(f, archive, (u8*)buffer);
}

u8* ZipExtractAlloc(const char* member, const char* archive, u32* size) {
    if (size) *size = 0;
    Found f;
    // Nothing of a size the archive cannot hold is allocated.
    if (!LocateMember(member, archive, &f) || !f.fits) return nullptr;
    u8* block = (u8*)malloc(f.size);
    if (!block) return nullptr;
    if (ExtractFound(f, archive, block) != f.size) {
        free(block);
        return nullptr;
    }
    if (size) *size = f.size;
    return block;
}

bool ZipIsDamaged(const char* archive) {
    Found f;
    bool damaged;
    auto none = [](const char*) { return false; };  // every header is walked
    WalkDirectory(archive, &f, none, &damaged);
    return damaged;
}

void ZipFree(void* block) { free(block); }
