// A fake drive behind the SCSI transport: it answers TEST UNIT READY, INQUIRY, READ TOC and
// READ CD from a small disc description, and records every command block sent to it.
#pragma once
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/types.h"
#include "mcd/disc/cd_scsi.h"

// A disc of tracks (start LBA, data flag) and a lead-out; sector n holds bytes n + i.
struct FakeDrive {
    struct Track {
        u32 lba;
        bool data;
    };
    std::vector<Track> tracks;
    u32 leadOut = 0;
    int notReady = 0;  // TEST UNIT READY fails this many times
    int readFailures = 0;
    s64 failLba = -1;  // READ CD of this sector always fails
    // 2048-byte user sectors from the start of the disc; READ CD answers them, zero-padded.
    std::vector<u8> image;
    std::vector<std::vector<u8>> sent;
    std::vector<u8> lengths;
    // Devices by address for INQUIRY: adapter * 16 + target -> peripheral type
    int types[4][8];
    FakeDrive() { memset(types, -1, sizeof types); }
};
inline FakeDrive* drive;
inline std::vector<u32> sleeps;

inline void PutMsf(u8* p, u32 lba) {
    lba += 150;
    p[0] = (u8)(lba / 4500);
    p[1] = (u8)(lba / 75 % 60);
    p[2] = (u8)(lba % 75);
}

inline int FakeTransport(CdScsiCommand* c) {
    FakeDrive& d = *drive;
    d.sent.emplace_back(c->cdb, c->cdb + 16);
    d.lengths.push_back(c->cdbLength);
    switch (c->cdb[0]) {
        case 0x00: return d.notReady-- <= 0;
        case 0x12: {
            if (c->adapter >= 4 || c->target >= 8 || d.types[c->adapter][c->target] < 0) return 0;
            memset(c->buffer, 0, c->length);
            c->buffer[0] = (u8)d.types[c->adapter][c->target];
            char id[29];
            snprintf(id, sizeof id, "VEND%u%u  PRODUCT %u:%u     R%u%u", c->adapter, c->target, c->adapter,
                     c->target, c->adapter, c->target);
            memcpy(c->buffer + 8, id, 28);
            return 1;
        }
        case 0x43: {
            u32 n = (u32)d.tracks.size();
            u32 bytes = 2 + 8 * (n + 1);
            c->buffer[0] = (u8)(bytes >> 8);
            c->buffer[1] = (u8)bytes;
            c->buffer[2] = 1;
            c->buffer[3] = (u8)n;
            for (u32 k = 0; k <= n; k++) {
                u8* e = c->buffer + 4 + 8 * k;
                e[1] = k < n && d.tracks[k].data ? 0x14 : 0x10;
                e[2] = k < n ? (u8)(k + 1) : 0xAA;
                PutMsf(e + 5, k < n ? d.tracks[k].lba : d.leadOut);
            }
            return 1;
        }
        case 0xBE: {
            u32 lba = (u32)c->cdb[2] << 24 | c->cdb[3] << 16 | c->cdb[4] << 8 | c->cdb[5];
            if ((s64)lba == d.failLba || d.readFailures-- > 0) return 0;
            if (!d.image.empty()) {
                memset(c->buffer, 0, c->length);
                size_t at = (size_t)lba * 2048;
                if (at < d.image.size())
                    memcpy(c->buffer, &d.image[at], std::min<size_t>(2048, d.image.size() - at));
                return 1;
            }
            for (u32 i = 0; i < c->length; i++) c->buffer[i] = (u8)(lba + i);
            return 1;
        }
    }
    return 0;
}
