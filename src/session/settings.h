// The settings the machines and the chips read (keys of Dravik.ini unless said otherwise),
// with their defaults. The shell's configuration file reads and writes them by name.
#pragma once
#include "common/types.h"
#include "session/session.h"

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
extern u8 PerfectSync;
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

// Output rate of a wave-format index (11025, 22050, 44100 Hz; 16-bit stereo).
u32 SndOutputRate(u8 waveFormat);

// Gives each of these settings its default (the configuration's defaults call it; PerfectSync
// keeps its value).
void SessionSetDefaults();
