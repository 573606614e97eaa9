// The core's one door into the shell: the settings and the session state that the
// machines and the chips read, and the sound output ring as a machine's initialisation
// sets it up. config.h, sys.h and sound_ring.h declare the rest, for the shell itself.
#pragma once
#include "common/types.h"
#include "shell/input.h"  // the decoded player input the controller ports read

// ---- Settings (keys of Dravik.ini unless said otherwise)
extern u8 CurrentCountry;     // 0 USA, 1 Japan, 2 Europe (50 Hz); the machine's init sets it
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

// The display's 16-bit pixel layout (VidPixelFormatValue of video/present.h: 1 RGB555, else
// RGB565), in which the machines build their host colours.
extern u8 VidPixelFormat;

// ---- The sound output ring, as a machine's initialisation sets it up

// Output rate of a wave-format index (11025, 22050, 44100 Hz; 16-bit stereo).
u32 SndOutputRate(u8 waveFormat);
// Computes SndSamplesPerFrame and creates the silent, stopped ring. 1 ring made, 0 no sound.
int SndInit();
void SndRelease();
