// Reading members out of ZIP archives: files chosen by the user, or the archive built
// into the program (pass null as the archive). Names are compared without regard to
// case, and only the part after the last '\' or '/' counts. No operation shows a
// message: every failure is a 0 or null result for the caller to report.
#pragma once
#include "common/types.h"

// The archive built into the program: the noise, cursor, CD tray and Game Gear case pictures.
extern const u8 ZipBuiltinArchive[];
extern const u32 ZipBuiltinArchiveSize;

// Finds the first member whose extension (given with its dot, ".smd") matches and writes
// its name without folders into outName. Returns 1, or 0 when no member has it.
int ZipFindByExtension(const char* extension, const char* archive, char* outName, size_t outSize);
// The member's uncompressed size, 0 when it is absent (or empty, encrypted, of another method).
// It is the size the directory states, also when the archive is too short to hold it: such a
// member never extracts.
u32 ZipMemberSize(const char* member, const char* archive);
// Extracts the member into buffer, which holds bufferSize bytes. Returns the bytes
// extracted, 0 on any failure (also when the member does not fit).
u32 ZipExtractTo(const char* member, const char* archive, void* buffer, u32 bufferSize);
// Extracts the member into a new block of its uncompressed size (stored in *size when
// given). Returns null on any failure. Free the block with ZipFree.
u8* ZipExtractAlloc(const char* member, const char* archive, u32* size = nullptr);
void ZipFree(void* block);
// Whether the archive is not whole, so that a search that found nothing may say why: no end
// record in its last 64 KB (cut short, or no ZIP at all), a directory outside the archive or
// shorter than the entries it counts, a header that is not one, a member whose local header
// lies past the end. Members' data are not read (a damaged member fails its extraction);
// an archive that cannot be opened is not judged (false).
bool ZipIsDamaged(const char* archive);
