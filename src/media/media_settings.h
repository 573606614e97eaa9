// The recorders', save states' and cheat codes' settings (keys of Dravik.ini): their folders
// and forms. The shell's configuration file reads and writes them by name.
#pragma once
#include "common/types.h"

extern char WAVFilesPath[260];
extern char VGMFilesPath[260];
extern char AVIFilesPath[260];
extern char ScreenshotPath[260];
extern u8 ScreenshotType;
extern u8 ScreenshotMode;
extern u8 VGM_Version[2];  // 0x110 or 0x101, least significant byte first
extern char StateFiles[260];
extern char SMSStateFiles[260];
extern char SCDStateFiles[260];
extern char PatchFiles[260];
extern char SMSPatchFiles[260];
extern char GGPatchFiles[260];
