#include "net/net_settings.h"

// Their defaults: CfgSetDefaults (play/config_keys.cpp).
char NetplayName[13];
char NetplayServer[260];
u8 NetplayPlayers;
u8 NetplayLatency;
u8 NetplayBandwidth;
u8 AllowSleeping;
