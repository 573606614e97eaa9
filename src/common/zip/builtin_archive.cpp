// The archive built into the program, generated at build time by tools/mkarchive.
#include "common/zip/zip.h"

alignas(4) const u8 ZipBuiltinArchive[] = {
#include "builtin_archive.inc"
};
const u32 ZipBuiltinArchiveSize = sizeof ZipBuiltinArchive;
