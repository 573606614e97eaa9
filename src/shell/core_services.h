// The one door of every folder below the shell into it (src/layers.txt): the settings and
// the session state they read, the running game's names, the sound output ring as a
// machine's initialisation sets it up, the on-screen messages and the program's file
// dialogs. The shell defines them; config.h, sys.h, sound_ring.h, cart_load.h and
// commands.h declare the rest, for the shell itself.
#pragma once
#include <cstddef>
#include "common/types.h"
#include "session/session.h"   // the session state the core reads
#include "session/settings.h"  // the settings the machines read
#include "session/input.h"     // the decoded player input the controller ports read
#include "session/messages.h"  // the on-screen messages

// ---- Settings (keys of Dravik.ini unless said otherwise)
// -- The recorders, save states and cheat codes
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
// -- The display
extern u8 CurrentRenderMode;  // 0 Normal, 1 Double, 2 Scanlines, 3 TV, 4 plug-in
extern u8 CurrentRenderPlugin;
extern u8 FullScreen;
extern u8 DWindowSize[4];  // u16 height, u16 width, least significant byte first
extern u8 DResolution[4];  // same form
extern u8 DRenderMode;
extern u8 DFixedAspect;
extern u8 DFixedZoom;
extern u8 DFiltered;
extern u8 DNTSCAspect;
extern u8 DNearestMultiple;
extern u8 DScanlines;
extern u8 VSyncEnabled;
extern u8 GameGearZoom;
extern u8 FPSEnabled;
extern u8 LEDEnabled;
extern u8 LightgunCursor;
extern u8 StaticDisabled;
extern u8 Brighten;
extern u8 ForceCompatibleGFX;
extern u8 CompatibleGFXOpt;
extern u8 EnhancedGFXOpt;
extern u8 ForceFullScreen32;
extern u8 VistaAeroIgnore;
extern u8 VistaNoWndVSync;
extern u8 DebugFlags[4];
extern u16 RefreshRate60Hz;
extern u16 RefreshRate50Hz;
extern u8 UseExpertModes;
extern u8 UseAutoSwitching;
extern u8 MinSwitchDelay;
// display width, display height, refresh 60 Hz, refresh 50 Hz, picture width, picture height
extern u16 Mode256x240[6];
extern u16 Mode256x480[6];
extern u16 Mode320x240[6];
extern u16 Mode320x480[6];
// -- Netplay
extern char NetplayName[13];  // 12 characters and the terminator
extern char NetplayServer[260];
extern u8 NetplayPlayers;
extern u8 NetplayLatency;
extern u8 NetplayBandwidth;
extern u8 AllowSleeping;

// Whether Direct3D presents (owned by the video output, set by the display set-up).
extern u8 D3dActive;  // 1 while the Direct3D display presents

// ---- On-screen messages (OsdMessage: session/messages.h)

// ---- The program's open and save dialogs as every command of the program fills them out:
// owned by the main window, the first filter selected, the read-only box hidden. A save
// dialog asks before replacing a file and wants an existing folder; an open dialog wants an
// existing file. Windows program only (file_dialog_win32.cpp).
struct FileDialog {
    const char* title;
    const char* filter;     // pairs of zero-terminated strings, ended by an empty one
    const char* extension;  // proposed when the name has none; nullptr for none
    const char* folder;     // where the dialog starts; nullptr leaves it to the system
};
// path holds the proposed name (size bytes) and receives the chosen path. False on cancel.
bool FileDialogSave(const FileDialog& dialog, char* path, size_t size);
bool FileDialogOpen(const FileDialog& dialog, char* path, size_t size);
