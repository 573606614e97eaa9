// The standard reflected CRC-32 (polynomial 0xEDB88320, initial all ones, final inversion).
#pragma once
#include "common/types.h"

// Continues a running CRC: start with 0, feed blocks in order.
u32 Crc32Update(u32 crc, const void* data, size_t size);
static inline u32 Crc32(const void* data, size_t size) { return Crc32Update(0, data, size); }
