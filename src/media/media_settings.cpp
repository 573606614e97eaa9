/*
 * Defines the zero-initialised storage behind the settings the header declares: fixed 260-byte
 * path buffers and small numeric option bytes.
 */
#include "media/media_settings.h"

// Their defaults: CfgSetDefaults (play/config_keys.cpp).
char WAVFilesPath[260];
char VGMFilesPath[260];
char AVIFilesPath[260];
char ScreenshotPath[260];
u8 ScreenshotType;
u8 ScreenshotMode;
u8 VGM_Version[2];
char StateFiles[260];
char SMSStateFiles[260];
char SCDStateFiles[260];
char PatchFiles[260];
char SMSPatchFiles[260];
char GGPatchFiles[260];
