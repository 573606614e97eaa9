// The machine state the file readers reach, as plain variables of the machines' sizes (an
// array takes its type from its header), and the screen messages, the title and the machine
// switch of a cartridge load as nothing; no disc image reads and no Mega-CD BIOS is there.
#include <cstring>

#include "common/types.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/disc/cd_scsi.h"
#include "mcd/mcd.h"
#include "md/md.h"
#include "play/cart_load.h"
#include "play/machine.h"
#include "play/play_links.h"
#include "sms/sms.h"

u8* MdRomImage;
u8* MdWorkRam;
u8* MdZ80Ram;
u8* RomFullImage;
u32 RomSize;
u32 RomCrc32;
s32 RomGunOffsetX, RomGunOffsetY;
u8* McdCartRom;
u32 McdCartRomSize;
u8 McdCartMode;
decltype(SramBuffer) SramBuffer;
u8 SramKind;
u32 SramUsedStart, SramUsedEnd;
u8 CartSramMapping;
u8 RamCartSizeCode;
u8 CartEepromEnabled, CartEepromLines, CartEepromAddressing, CartEepromPageSize;
u32 CartEepromMask;

void OsdMessage(const char*, ...) {}
void CmdMessage(const char*) {}
static void no_refresh() {}
static void no_status(int) {}
SysHostLinks SysHost = {no_refresh, no_refresh, no_status, no_refresh, no_refresh};
int SysSelectMachine(u8, u8, u8, int) { return 1; }
void SmsApplyGameFlags(u8&) {}
CheatSmsView CheatSms;
void (*SmsRomPagedHook)();
u8 SmsSlotPage(u8) { return 0; }
void SysPowerOff() {}
void WinRebuildHistoryMenu() {}
void SysHardReset() {}
u8 CdSource, CdDiscStatus;
decltype(CdOpenError) CdOpenError;
decltype(CdOpenErrorBox) CdOpenErrorBox;
CdTrackListRecord CdTrackList;
void CdCloseImage() {}
bool CdReadImage(const char*, CdImageRecord*) { return false; }
void CdUseImage(const CdImageRecord&) {}
void CdImageHeader(const CdTrackListRecord&, u8* sector) { memset(sector, 0, 2048); }
bool PlayDiscHeaderRegion(const u8*, u8*) { return false; }
bool McdBiosReady(u8) { return false; }
u8 CdDriveHostAdapter = CdDriveNone;
