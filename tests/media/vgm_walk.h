// A VGM log read back command by command, each with the log sample it comes at: for the
// tests that check what the logger wrote.
#pragma once
#include <vector>

#include "common/endian.h"
#include "common/types.h"

// Calls each(command, sample) for every command after the header, the command's bytes in
// place, until the end of the data or until each returns false. Returns the log sample the
// walk ended at (the end of the data's, or the refused command's), or ~0u for a log cut short
// or holding a command the logger never writes.
template <class Each>
u32 VgmWalk(const std::vector<u8>& log, Each each) {
    u32 t = 0;
    for (size_t p = 0x40; p < log.size();) {
        const u8 c = log[p];
        if (c == 0x66) return t;
        size_t size = 1;
        if (c == 0x4F || c == 0x50)
            size = 2;
        else if ((c >= 0x51 && c <= 0x53) || c == 0x61)
            size = 3;
        else if (c != 0x62 && c != 0x63 && (c < 0x70 || c > 0x7F))
            return ~0u;
        if (p + size > log.size()) return ~0u;
        if (!each(&log[p], t)) return t;
        if (c == 0x61) t += ReadLe16(&log[p + 1]);
        if (c == 0x62) t += 735;
        if (c == 0x63) t += 882;
        if (c >= 0x70) t += c - 0x6F;
        p += size;
    }
    return ~0u;
}
