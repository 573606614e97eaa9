// Netplay's settings (keys of Dravik.ini). The shell's configuration file reads and writes
// them by name.
#pragma once
#include "common/types.h"

extern char NetplayName[13];  // 12 characters and the terminator
extern char NetplayServer[260];
extern u8 NetplayPlayers;
extern u8 NetplayLatency;
extern u8 NetplayBandwidth;
extern u8 AllowSleeping;
