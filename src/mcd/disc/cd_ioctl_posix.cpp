// The native build has no ASPI layer: its reads complete at once through the SCSI transport,
// in the order ASPI's thread would complete them (tests install a fake drive there).
#include "mcd/disc/cd_disc.h"
#include "mcd/disc/cd_ioctl.h"
#include "mcd/disc/cd_scsi.h"
#include "session/settings.h"

volatile u8 AspiBusy = 0;

void AspiWaitIdle() {}

static int ReadOne(s32 lba, u8* buffer) {
    CdScsiCommand c;
    CdScsiBuildReadCd(&c, lba, buffer, CDGMode);
    return CdScsiTransport(&c);
}

// Answered inside the call, as a layer that completes at once: a failure is not sent again
// (nothing could stop the drive model reading meanwhile).
int AspiReadCd(s32 lba) {
    s32 again;
    AspiReadCdComplete(ReadOne(lba, CdSectorBuffer), &again);
    return 1;
}

void AspiReadAheadRun(u32 first, u32 n, s32* tags, u8* slots, u32 slotBytes) {
    AspiRun.failures = 0;
    AspiRun.next = first;
    AspiRun.left = AspiRunMark(tags, first, n);
    int slot = AspiRunPendingSlot(tags, first);
    while (AspiRun.left && slot >= 0) {
        int ok = ReadOne((s32)AspiRun.next, slots + (size_t)slot * slotBytes);
        slot = AspiRunComplete(ok, tags, slots, slotBytes, CdScsiSectorBytes(CDGMode));
    }
}
