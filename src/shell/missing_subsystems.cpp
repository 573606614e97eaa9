// Stand-ins for the subsystems not built yet (see missing_subsystems.h): each answers as
// the real operation does when it saves, starts or shows nothing.
#include "shell/missing_subsystems.h"

#include <cstring>



void* WavFile = nullptr;
int WavStart() { return 0; }
void WavStop() { WavFile = nullptr; }
int VgmStart() { return 0; }
void VgmStop() {}


u8 CdSource = CdSourceTrackList;
void CdCloseImage() {}
// Only the no-drive entry until the drive layer enumerates drives.
char CdDriveList[CdDriveListMax][CdDriveNameSize] = {"X:X:X None"};
u8 CdDriveCount = 1;
void AspiSelectDrive() {}
int RamCartLoad() { return 0; }
int RamCartCreate() { return 0; }

int DlgShowSettings() { return 0; }

u64 PluginLoadedMask = 0;
const char* PluginName(int) { return nullptr; }
