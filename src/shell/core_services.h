// The one door of every folder below the shell into it (src/layers.txt): the settings and
// the session state they read, the running game's names, the sound output ring as a
// machine's initialisation sets it up, the on-screen messages and the program's file
// dialogs. The shell defines them; config.h, sys.h, sound_ring.h, cart_load.h and
// commands.h declare the rest, for the shell itself.
#pragma once
#include <cstddef>
#include "common/types.h"
#include "shell/input.h"  // the decoded player input the controller ports read

// ---- Settings (keys of Dravik.ini unless said otherwise)
enum { CfgPathSize = 260 };  // the bytes of a path setting
// -- The machines and the chips
enum CountryValue : u8 { CountryUsa = 0, CountryJapan = 1, CountryEurope = 2 };  // Europe runs at 50 Hz
extern u8 CurrentCountry;     // one of CountryValue; the machine's init sets it
extern u8 CurrentWaveFormat;  // 0 11025 Hz, 1 22050 Hz, 2 44100 Hz; the machine's init sets it
extern u8 GenBorderDisable;
extern u8 SoundOverdrive;
extern u8 SoundSuperHQ;
extern u8 SoundFilter;
// 0 none, 1 3-button pad, 2 6-button pad, 3 mouse, 4 Menacer, 5 Justifier
extern u8 Joystick1Type;
extern u8 Joystick1bType;
extern u8 Joystick1cType;
extern u8 Joystick1dType;
extern u8 Joystick2Type;
extern u8 Joystick2bType;
extern u8 Joystick2cType;
extern u8 Joystick2dType;
extern u8 MultiTapType;  // 0 none, 1-3 TeamPlayer on port 1 / 2 / both, 4 4-Way-Play, 8 J-Cart
extern u8 InvertMouse;
// Not a key: the settings sheet's switch that makes the cartridge save-RAM handlers
// ignore save RAM (bit 0; the cartridge hardware calls it SramSupportDisabled); 0 at start-up.
extern u8 CartSramDisabled;
// -- The 32X (keys "32XM68KBIOS", "32XMSH2BIOS", "32XSSH2BIOS")
extern u8 Disable32X;
extern u8 Fast32XTiming;
extern char Mars32XM68KBIOS[260];
extern char Mars32XMSH2BIOS[260];
extern char Mars32XSSH2BIOS[260];
// -- The Mega-CD
extern char SCDUSABIOS[260];
extern char SCDJAPBIOS[260];
extern char SCDEURBIOS[260];
extern char DefaultDrive[48];
extern u8 CDReadAhead;
extern u8 CDGMode;  // key "CD+GMode"
extern u8 BRMPerGame;
extern u8 PerfectSync;
extern u8 CountryAutoDetect;
// -- The Master System family
extern char SMSUSABIOS[260];
extern char SMSJAPBIOS[260];
extern char SMSEURBIOS[260];
extern char GGBIOS[260];
extern u8 SMSSpriteLimitDisable;
extern u8 YM2413Disable;
extern u8 SMSBIOSDisable;
extern u8 SMSBorderDisable;
extern u8 Joystick1MSType;  // 0 none, 1 pad, 2 paddle, 3 Light Phaser
extern u8 Joystick2MSType;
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
extern char SysProgramFolder[CfgPathSize];  // not a key: the program folder, without trailing separator
extern u8 CurrentRenderMode;                // 0 Normal, 1 Double, 2 Scanlines, 3 TV, 4 plug-in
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

// ---- Session state (owned by the shell's machine selection)
enum Machine : u8 {
    MachineNone = 0,          // no machine: the noise screen
    MachineMegaDrive = 1,     // Mega Drive / Genesis, with the Pico, the SVP and the 32X
    MachineMegaCd = 2,        // Mega-CD (the 32X possible)
    MachineMasterSystem = 3,  // SG-1000, SC-3000, Master System, Game Gear
};

extern u8 SysMachine;     // one of Machine
extern u32 SysFrameRate;  // 60, or 50 for Europe
extern u8 SysSkipRender;  // bit 0: the frame about to run is emulated without being drawn

// Add-on flags: bit 0 from the cartridge header, bit 1 once the game uses the add-on.
extern u8 SvpPresence;
extern u8 PicoPresence;
// MarsState: bit 0 once the 32X started, bit 1 once the 68000 enabled the adapter.
enum MarsStateValue : u8 {
    MarsStateOff = 0,
    MarsStateStarted = 1,
    MarsStateEnabled = 2,
    MarsStateRunning = 3,  // both: the 32X runs
};
extern u8 MarsState;  // MarsStateValue bits
enum SmsModelValue : u8 { SmsModelMasterSystem = 0, SmsModelGameGear = 1, SmsModelUnset = 0xFF };
extern u8 SmsModel;  // which Z80 console: one of SmsModelValue

extern u32 NetActive;  // a netplay session runs (the resets then start alike on both sides)

// Main-loop state read outside the loop.
// WinPauseState: the pause command sets Requested (or Running to resume); each presented
// frame steps Requested to LastFrame and LastFrame to Paused, at which no frame runs.
enum WinPauseStateValue : u8 {
    WinPauseRunning = 0,
    WinPauseRequested = 1,
    WinPauseLastFrame = 2,  // one more frame to run
    WinPausePaused = 3,     // no frames run; the last picture is shown again
};
extern u8 WinPauseState;           // one of WinPauseStateValue
extern u8 WinStepFrame;            // 1: run and draw one frame although paused
extern u8 WinFastForward;          // the fast-forward toggle
extern u8 WinNoFrameSkip;          // bit 0 the user's choice to draw every frame, bit 1 while recording AVI
extern u8 WinFullScreenTemporary;  // at exit put back the start-up FullScreen instead of the current one
// The program's handles (Windows program; null elsewhere and until made), as plain pointers.
extern void* WinMainWindow;  // the main window
extern void* WinInstance;    // the program's module, which holds the dialogs' resources

// The display (owned by the video output, set by the display set-up): the 16-bit pixel layout
// in which every colour converter and the machines build their host colours, and whether
// Direct3D presents.
enum VidPixelFormatValue : u8 {
    VidPixelFormatRgb565 = 0,
    VidPixelFormatRgb555 = 1,
    VidPixelFormatRgb32 = 2,
    VidPixelFormatUnsupported = 0xFF,
};
extern u8 VidPixelFormat;  // VidPixelFormatRgb565 or VidPixelFormatRgb555
extern u8 D3dActive;       // 1 while the Direct3D display presents

// ---- The running game's names (owned by the cartridge loader)
enum { RomPathSize = 260, RomGameNameSize = 48 };
extern char RomFilePath[RomPathSize];      // the file to load; dialogs edit it in place
extern char RomLoadedPath[RomPathSize];    // the running game's file, once a loader opened it
extern char RomGameName[RomGameNameSize];  // space-padded, 0x20..0x7F, no terminator

// ---- The sound output ring, as a machine's initialisation sets it up

// Output rate of a wave-format index (11025, 22050, 44100 Hz; 16-bit stereo).
u32 SndOutputRate(u8 waveFormat);
// Computes SndSamplesPerFrame and creates the silent, stopped ring. 1 ring made, 0 no sound.
int SndInit();
void SndRelease();
// Stops the ring and fills it with silence (before menus, dialogs, moves, display switches).
void SndSilence();

// ---- On-screen messages: how the machines, the recorders and netplay tell the player
enum { OsdMaxChars = 64 };  // a message is cut after this many characters
// printf-style; cut to 64 characters. Callable any time on the main thread, also with no display.
void OsdMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Shows an on-screen message and remembers it in CmdLastMessage (commands.h).
void CmdMessage(const char* text);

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
