// The table of contents the drive model reports, built from the track list.
#include <cstdlib>

#include "mcd/disc/cd_disc.h"

// Owns one heap table at a time: each build frees the old one first, so a failed build leaves it
// null and earlier pointers are invalid.
u32* CdCurrentToc = nullptr;

void CdFreeToc() {
    free(CdCurrentToc);
    CdCurrentToc = nullptr;
}

bool CdTrackListBuildToc() {
    CdFreeToc();
    u32 n = CdTrackList.trackCount;
    if (n == 0 || n > CdMaxTracks) return false;
    u32* toc = (u32*)calloc(n + 4, sizeof(u32));
    if (!toc) return false;
    toc[0] = n;
    toc[1] = CdTrackList.totalSectors;
    for (u32 i = 0; i < n; i++) toc[2 + i] = CdTrackList.tracks[i].startLba;
    toc[n + 2] = CdTrackList.totalSectors;
    toc[n + 3] = 0xFFFFFF;
    CdCurrentToc = toc;
    return true;
}

// The top byte passes through: 0x01000200 (00:02:00) gives 0x01000000. Times under two seconds
// wrap within 24 bits.
u32 CdMsfToLba(u32 msf) {
    u32 m = (msf >> 16) & 0xFF, s = (msf >> 8) & 0xFF, f = msf & 0xFF;
    return (msf & 0xFF000000u) | ((m * 4500 + s * 75 + f - 150) & 0xFFFFFF);
}
